#!/usr/bin/python3
"""Every room played in headless Chromium by touch from the launch to its end (on demand, not part of the test
run). Each room's play is a touch script recorded from the room's whole-play scenario test (tests/browser/rooms/,
written by VELMORA_RECORD_TOUCHES): the page runs exact 1/60 s frames (?frames=fixed) and each touch is sent
on the frame a headless run delivers it, as the tour does. A screenshot half-way (a moment with no finger down)
and one at the room's end are compared with the native headless program's screenshots of the same script at
the same times.

  tests/browser/rooms_to_end.py [--site build-web/site] [--velmora build-tests/host/desktop/velmora]
                                [--out build-web/rooms] [--only dressup queen doctor music fox]
"""
import argparse
import json
import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from browser_test import HEIGHT, SEED, WIDTH, Failure, compare_pair, serve  # noqa: E402
from devtools import Chromium  # noqa: E402
from tour import open_fresh, parse_event, play, state  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
ROOT = os.path.join(HERE, "..", "..")
# Each room and how long after its script's last touch its end has settled (the doctor's drip ends 5.5 s after
# the pillow reaches the foot and its stand has slid away 5 s later).
ROOMS = [("dressup", 3.0), ("queen", 4.0), ("doctor", 12.0), ("music", 3.0), ("fox", 4.0)]


def read_script(path):
    return [event for event in map(parse_event, open(path)) if event]


def on_frame(t):
    """Just past a frame boundary, so the page's pause and the native screenshot pick the same frame."""
    return round(t * 60) / 60 + 1e-4


def half_way(events):
    """A moment near the middle of the play between two touches with no finger down."""
    middle = events[-1][0] / 2
    down = set()
    for i, (at, kind, args) in enumerate(events[:-1]):
        finger = args[2] if len(args) > 2 else "0"
        if kind == "down":
            down.add(finger)
        elif kind == "up":
            down.discard(finger)
        following = events[i + 1][0]
        if at >= middle and not down and following - at > 0.1:
            return on_frame((at + following) / 2)
    return on_frame(middle)


def native(velmora, script, shots, trace):
    args = [velmora, "--headless", "--seed", str(SEED), "--script", script, "--trace", trace]
    for at, path in shots:
        args += ["--screenshot", "%.4f:%s" % (at, path)]
    args += ["--seconds", "%.3f" % (max(at for at, _ in shots) + 0.1)]
    result = subprocess.run(args, capture_output=True, text=True, timeout=300)
    if result.returncode != 0:
        raise Failure("the native program failed (%d): %s" % (result.returncode, result.stderr[-2000:]))
    rooms = [json.loads(line)["house"] for line in open(trace) if '"ev":"room"' in line]
    if not rooms:
        raise Failure("the native run of %s entered no room" % script)
    return rooms[-1]


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--site", default=os.path.join(ROOT, "build-web", "site"))
    parser.add_argument("--velmora", default=os.path.join(ROOT, "build-tests", "host", "desktop", "velmora"))
    parser.add_argument("--out", default=os.path.join(ROOT, "build-web", "rooms"))
    parser.add_argument("--only", nargs="*")
    options = parser.parse_args()
    os.makedirs(options.out, exist_ok=True)
    server = serve(options.site)
    chromium = Chromium()
    table = []
    try:
        page = chromium.tablet_page(WIDTH, HEIGHT)
        for room, settle in ROOMS:
            if options.only and room not in options.only:
                continue
            script = os.path.join(HERE, "rooms", room + ".script")
            events = read_script(script)
            half, end = half_way(events), on_frame(events[-1][0] + settle)
            house = native(options.velmora, script, [(half, os.path.join(options.out, "native-%s-half.png" % room)),
                                             (end, os.path.join(options.out, "native-%s-end.png" % room))],
                   os.path.join(options.out, "native-%s.trace" % room))
            open_fresh(page, server)
            before = [e for e in events if e[0] < half - 1e-6]
            play(page, room + "-half", half, half, before, options.out)
            play(page, room + "-end", end, end, events[len(before):], options.out)
            after = state(page)
            row = {"room": room, "half": round(half, 4), "end": round(end, 4), "house": after.get("house"),
                   "layer": after.get("layer"), "reached": after.get("house") == house,
                   "errors": [text for level, text in page.console if level == "error"]}
            for moment in ("half", "end"):
                row[moment + "Diff"] = compare_pair(page, os.path.join(options.out, "tour-%s-%s.png" % (room, moment)),
                                                    os.path.join(options.out, "native-%s-%s.png" % (room, moment)))
            table.append(row)
            print("%-8s house %s (%s)  half %.2f s: %.2f %% / %.2f   end %.2f s: %.2f %% / %.2f%s" % (
                room, row["house"], "reached" if row["reached"] else "NOT REACHED", half,
                100 * row["halfDiff"]["different"], row["halfDiff"]["mean"], end,
                100 * row["endDiff"]["different"], row["endDiff"]["mean"],
                ("  ERRORS: %s" % row["errors"]) if row["errors"] else ""), flush=True)
    finally:
        chromium.close()
        server.shutdown()
    with open(os.path.join(options.out, "rooms.json"), "w") as f:
        json.dump(table, f, indent=1)
    return 0 if all(row["reached"] and not row["errors"] for row in table) else 1


if __name__ == "__main__":
    sys.exit(main())
