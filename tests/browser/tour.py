#!/usr/bin/python3
"""A tour of the web build in headless Chromium (on demand, not part of the test run): each scene of the
frame-timing table (bench/frame_scenes.txt: the title, the selection, each room once its card has gone and
each room's busiest moment, reached by that scene's own touches) is played by touch events on a fresh page,
with a screenshot at the end of the scene's window. The page runs frames of exactly 1/60 s (?frames=fixed) and
pauses just before each frame that has touches due up to the scene's window, so they land on the frames a
headless run delivers them; over the window itself it runs unpaused (its touches sent as its frames pass) and
the page's animation frames a second are counted. The main thread's time per frame is reported too.

  tests/browser/tour.py [--site build-web/site] [--out build-web/tour] [--only NAME ...]
"""
import argparse
import json
import os
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from browser_test import HEIGHT, SEED, WIDTH, Failure, page_point, serve  # noqa: E402
from devtools import Chromium  # noqa: E402

HERE = os.path.dirname(os.path.abspath(__file__))
SCENES = os.path.join(HERE, "..", "..", "bench", "frame_scenes.txt")
START = "4.5 down 384 512; 4.55 up 384 512"

COUNTER = """
window.__tour = {frames: 0, start: performance.now(), running: true};
(function count() {
  if (!window.__tour.running) return;
  window.__tour.frames++;
  requestAnimationFrame(count);
})();
0
"""


def parse_event(text):
    """One touch-script event, "T kind args...", as (time, kind, args); None for a blank or comment line."""
    parts = text.split()
    if not parts or parts[0].startswith("#"):
        return None
    return float(parts[0]), parts[1], parts[2:]


def scenes(only):
    for line in open(SCENES):
        line = line.strip()
        if not line or line.startswith("#"):
            continue
        name, start, end, script = line.split(None, 3)
        if only and name not in only:
            continue
        events = []
        if script != "-":
            for event in script.replace("$START", START).split(";"):
                parsed = parse_event(event)
                if parsed:
                    events.append(parsed)
        yield name, float(start), float(end), events


def state(page):
    return json.loads(page.evaluate("JSON.stringify(Module.state())"))


def send(page, kind, args, fingers):
    if kind == "key":
        page.call("Input.dispatchKeyEvent", type="keyDown", key="Escape", code="Escape", windowsVirtualKeyCode=27)
        page.call("Input.dispatchKeyEvent", type="keyUp", key="Escape", code="Escape", windowsVirtualKeyCode=27)
        return
    if kind not in ("down", "move", "up"):
        return  # pause and resume: the tour leaves the tab shown
    x, y = page_point((float(args[0]), float(args[1])))
    finger = int(args[2]) if len(args) > 2 else 0
    if kind == "down":
        fingers[finger] = (x, y)
    elif finger not in fingers:
        return
    elif kind == "move":
        fingers[finger] = (x, y)
    else:
        del fingers[finger]
    points = [(fx, fy, f) for f, (fx, fy) in sorted(fingers.items())]
    page.touch({"down": "touchStart", "move": "touchMove", "up": "touchEnd"}[kind], points)


def wait_paused(page, limit=60):
    deadline = time.monotonic() + limit
    while True:
        now = state(page)
        if now.get("paused") or not now.get("running"):
            return now
        if time.monotonic() > deadline:
            raise Failure("the game did not reach its pause: %s" % now)
        time.sleep(0.003)


def open_fresh(page, server, seed=SEED):
    """A fresh page on exact 1/60 s frames, its console emptied, once its runtime has started."""
    page.console.clear()
    page.call("Page.navigate", url="http://127.0.0.1:%d/?seed=%d&frames=fixed" % (server.server_address[1], seed))
    deadline = time.monotonic() + 60
    while not page.evaluate("typeof Module === 'object' && Module.calledRun ? 1 : 0"):
        if time.monotonic() > deadline:
            raise Failure("the page did not start")
        time.sleep(0.02)


def play(page, name, start, end, events, folder):
    """Sends each event on the frame a headless run delivers it (the page paused just before that frame);
    counts animation frames from START to END when no event falls between them."""
    fingers = {}
    quiet = not any(start <= at <= end for at, _, _ in events)
    pending = list(events)
    counting = False
    while not quiet:
        # Exact up to START; from there the touches are sent as the frames pass, unpaused, while they are
        # counted (a touch may land a frame late there, which a busy moment does not mind).
        target = pending[0][0] if pending else end
        if target >= start:
            page.evaluate("Module._velmora_pause_at(%r), 0" % (start - 1e-6))
            wait_paused(page)
            page.evaluate(COUNTER)
            page.evaluate("Module._velmora_resume(), 0")
            while True:
                now = state(page)["time"]
                while pending and pending[0][0] <= now + 1e-6:
                    _, kind, args = pending.pop(0)
                    send(page, kind, args, fingers)
                if now >= end:
                    fps = round(page.evaluate("window.__tour.running = false, window.__tour.frames * 1000 / "
                                              "(performance.now() - window.__tour.start)"), 1)
                    page.screenshot(os.path.join(folder, "tour-%s.png" % name))
                    if fingers:
                        page.touch("touchEnd", [])
                    return fps
                time.sleep(0.004)
        page.evaluate("Module._velmora_pause_at(%r), 0" % (target - 1e-6))
        now = wait_paused(page)["time"]
        while pending and pending[0][0] <= now + 1e-6:
            _, kind, args = pending.pop(0)
            send(page, kind, args, fingers)
        page.evaluate("Module._velmora_resume(), 0")
    while True:
        target = min(pending[0][0] if pending else end, end)
        if quiet and not counting and target > start:
            # Nothing to send before START: run up to it, then count the frames to END untouched.
            page.evaluate("Module._velmora_pause_at(%r), 0" % start)
            wait_paused(page)
            page.evaluate(COUNTER)
            counting = True
            page.evaluate("Module._velmora_resume(), 0")
            continue
        page.evaluate("Module._velmora_pause_at(%r), 0" % (target - 1e-6))
        now = wait_paused(page)["time"]
        while pending and pending[0][0] <= now + 1e-6:
            _, kind, args = pending.pop(0)
            send(page, kind, args, fingers)
        if now >= end - 1e-6:
            fps = None
            if counting:
                fps = round(page.evaluate("window.__tour.running = false, "
                                          "window.__tour.frames * 1000 / (performance.now() - window.__tour.start)"), 1)
            page.screenshot(os.path.join(folder, "tour-%s.png" % name))
            # A finger the scene leaves down is lifted, or the browser would keep it for the next page.
            if fingers:
                page.touch("touchEnd", [])
            page.evaluate("Module._velmora_resume(), 0")
            return fps
        page.evaluate("Module._velmora_resume(), 0")


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--site", default=os.path.join(HERE, "..", "..", "build-web", "site"))
    parser.add_argument("--out", default=os.path.join(HERE, "..", "..", "build-web", "tour"))
    parser.add_argument("--only", nargs="*")
    options = parser.parse_args()
    os.makedirs(options.out, exist_ok=True)
    server = serve(options.site)
    chromium = Chromium()
    table = []
    try:
        page = chromium.tablet_page(WIDTH, HEIGHT)
        for name, start, end, events in scenes(options.only):
            open_fresh(page, server)
            fps = play(page, name, start, end, events, options.out)
            after = state(page)
            errors = [text for level, text in page.console if level == "error"]
            step = after.get("stepMs", {})
            table.append({"scene": name, "fps": fps, "house": after.get("house"), "layer": after.get("layer"),
                          "stepMs": step, "errors": errors})
            print("%-16s %8s  step mean %5.2f ms worst %6.2f ms  house %s%s" % (
                name, "%.1f fps" % fps if fps else "touched", step.get("mean", 0), step.get("worst", 0), after.get("house"),
                ("  ERRORS: %s" % errors) if errors else ""), flush=True)
    finally:
        chromium.close()
        server.shutdown()
    with open(os.path.join(options.out, "tour.json"), "w") as f:
        json.dump(table, f, indent=1)
    return 1 if any(row["errors"] for row in table) else 0


if __name__ == "__main__":
    sys.exit(main())
