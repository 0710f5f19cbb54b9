#!/usr/bin/python3
"""The web build played in a real browser: headless Chromium as a 768 x 1024 touch tablet opens the built site,
and touches play from the title through the room selection into the doctor's room, past its card, and through
one tool step (the thermometer into the mouth). Each moment's frame is compared with the native headless
program's screenshot of the same touches at the same game times: the drawing code is the same, so the pixels
match closely. Also checked: a two-finger touch reaches the game as two fingers, the photo panel's save is a
download named as on the desktop and its mail a mail link, a hidden tab is the background, Escape is the back
key, the sound runs after the first touch, and the console has no error. Writes its screenshots and figures (time to
the title, animation frames a second while a tool is dragged around the room, the site's size) to --out.

  browser_test.py --site build-web/site --velmora build/host/desktop/velmora --out DIR
"""
import argparse
import base64
import functools
import http.server
import json
import os
import re
import shutil
import subprocess
import sys
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from devtools import Chromium, ProtocolError  # noqa: E402

WIDTH, HEIGHT = 768, 1024
SEED = 7
# The host's banner strip along the top (120 of 1024 points) is drawn by the window host only; the headless
# program's screenshots leave it out.
BANNER_ROWS = 120
# A pixel counts as different when a channel is off by more than this; the browser draws through WebGL with
# smoothed textures, the headless program with its own rasteriser, so edges differ by a little.
PIXEL_TOLERANCE = 48
MAX_DIFFERENT_SHARE = 0.03
MAX_MEAN_DIFFERENCE = 4.0
# The thermometer, its read-out and the magnifier cover more than this share of the room.
MIN_STEP_SHARE = 0.01

# The play, in game seconds since launch: taps and a drag in window points (origin bottom left), and the
# moments to compare. The doctor's house on the selection, the card's close button, the thermometer in the
# tray and a point beside the patient's mouth where it is dropped.
PLAY = [
    (4.5, "shot", "title"),
    (5.0, "tap", (384, 512)),
    (8.5, "shot", "selection"),
    (9.0, "tap", (200, 420)),
    (10.8, "shot", "card"),
    (11.0, "tap", (626, 850)),
    (12.8, "shot", "room"),
    (13.0, "drag", ((220, 120), (474, 435))),
    (15.2, "shot", "tool"),
]


class Failure(Exception):
    pass


def serve(site):
    handler = functools.partial(QuietHandler, directory=site)
    server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
    threading.Thread(target=server.serve_forever, daemon=True).start()
    return server


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *args):
        pass


def page_point(point):
    return point[0], HEIGHT - point[1]


class Game:
    """The page's game, driven at its own game times: the page's main loop is held while a touch is sent or a
    frame is captured, so each lands at a known game time, which the native run then uses."""

    def __init__(self, page):
        self.page = page
        self.script = []  # (time, "down"/"move"/"up", x, y) for the native run
        self.shots = []   # (time, name, path)

    def state(self):
        return json.loads(self.page.evaluate("JSON.stringify(Module.state())"))

    def wait_until(self, game_time, limit=60):
        deadline = time.monotonic() + limit
        while True:
            state = self.state()
            if not state.get("running"):
                raise Failure("the game stopped: %s" % state)
            if state["time"] >= game_time:
                return
            if time.monotonic() > deadline:
                raise Failure("game time %.2f not reached in %d s (at %.2f)" % (game_time, limit, state["time"]))
            time.sleep(0.004)

    def hold(self):
        return json.loads(self.page.evaluate("Module.pauseMainLoop(), JSON.stringify(Module.state())"))["time"]

    def release(self):
        self.page.evaluate("Module.resumeMainLoop(), 0")

    def touch(self, kind, point, finger=0):
        at = self.hold()
        x, y = page_point(point)
        self.page.touch({"down": "touchStart", "move": "touchMove", "up": "touchEnd"}[kind],
                        [] if kind == "up" else [(x, y, finger)])
        self.script.append((at, kind, point[0], point[1]))
        self.release()

    def shot(self, name, folder):
        at = self.hold()
        path = os.path.join(folder, "browser-%s.png" % name)
        self.page.screenshot(path)
        self.shots.append((at, name, path))
        self.release()


def play(game, folder):
    for at, kind, what in PLAY:
        game.wait_until(at)
        if kind == "shot":
            game.shot(what, folder)
        elif kind == "tap":
            game.touch("down", what)
            game.wait_until(at + 0.1)
            game.touch("up", what)
        elif kind == "drag":
            # Held still until the tool comes to the finger, slid over, let go.
            start, end = what
            game.touch("down", start)
            steps = 12
            for i in range(1, steps + 1):
                game.wait_until(at + 0.6 + 0.04 * i)
                point = (start[0] + (end[0] - start[0]) * i / steps, start[1] + (end[1] - start[1]) * i / steps)
                game.touch("move", point)
            game.wait_until(at + 1.3)
            game.touch("up", end)


def two_fingers(game):
    """Two fingers on the room at once reach the game as two touches in flight, with their own ids."""
    page = game.page
    first, second = page_point((300, 700)), page_point((500, 650))
    page.touch("touchStart", [(first[0], first[1], 1)])
    page.touch("touchStart", [(first[0], first[1], 1), (second[0], second[1], 2)])
    deadline = time.monotonic() + 5
    state = game.state()
    while (state["fingers"] < 2 or state["touches"] < 2) and time.monotonic() < deadline:
        time.sleep(0.02)
        state = game.state()
    page.touch("touchMove", [(first[0] + 10, first[1], 1), (second[0] - 10, second[1], 2)])
    page.touch("touchEnd", [(second[0] - 10, second[1], 2)])
    page.touch("touchEnd", [])
    if state["fingers"] != 2 or state["touches"] != 2:
        raise Failure("two fingers down reached the game as %d finger(s), %d touch(es) in flight" %
                      (state["fingers"], state["touches"]))
    time.sleep(0.3)
    state = game.state()
    if state["fingers"] != 0 or state["touches"] != 0:
        raise Failure("after both fingers lifted the game still had %s" % state)


def tap(game, point, settle):
    page, (x, y) = game.page, page_point(point)
    page.touch("touchStart", [(x, y, 0)])
    time.sleep(0.05)
    page.touch("touchEnd", [])
    game.wait_until(game.state()["time"] + settle)


def photo_panel(game, downloads, folder):
    """The menu's photo button opens the panel; its save button hands the picture to the browser as a download
    named as on the desktop, its mail button opens a mail link (with the picture downloaded beside it)."""
    page = game.page
    page.call("Page.setDownloadBehavior", behavior="allow", downloadPath=downloads)
    tap(game, (50, 854), 1.0)   # the menu opens
    tap(game, (52, 571), 1.5)   # its photo button: the panel
    deadline = time.monotonic() + 10
    while game.state().get("top") != "PrintScreen":
        if time.monotonic() > deadline:
            raise Failure("the menu's photo button opened no photo panel: %s" % game.state())
        time.sleep(0.05)
    page.screenshot(os.path.join(folder, "browser-photo-panel.png"))
    tap(game, (603, 70), 1.0)   # save
    page.screenshot(os.path.join(folder, "browser-photo-saved.png"))
    deadline = time.monotonic() + 10
    saved = []
    while time.monotonic() < deadline and not saved:
        saved = [f for f in os.listdir(downloads) if re.fullmatch(r"Velmora Tales \d{4}-\d\d-\d\d \d\d-\d\d-\d\d\.png", f)]
        time.sleep(0.1)
    if not saved:
        raise Failure("saving a picture downloaded nothing named like a desktop picture: %s" % os.listdir(downloads))
    with open(os.path.join(downloads, saved[0]), "rb") as f:
        if f.read(8) != b"\x89PNG\r\n\x1a\n":
            raise Failure("the downloaded picture %s is no PNG" % saved[0])
    tap(game, (165, 70), 1.0)   # mail
    link = page.evaluate("Module.lastMailLink || ''")
    if not link.startswith("mailto:?subject=A%20picture%20from%20Velmora%20Tales"):
        raise Failure("mailing a picture opened no mail link (%r)" % link)
    tap(game, (738, 994), 1.0)  # close the panel
    return saved[0]


HIDE_SCRIPT = """
Object.defineProperty(document, 'hidden', {value: %s, configurable: true});
Object.defineProperty(document, 'visibilityState', {value: '%s', configurable: true});
document.dispatchEvent(new Event('visibilitychange'));
0
"""


def background(game):
    """A hidden tab is the game in the background: the director stops at once; shown again, it goes on."""
    page = game.page
    page.evaluate(HIDE_SCRIPT % ("true", "hidden"))
    hidden = game.state()
    page.evaluate(HIDE_SCRIPT % ("false", "visible"))
    time.sleep(0.3)
    shown = game.state()
    if hidden.get("animating") is not False or shown.get("animating") is not True:
        raise Failure("hiding and showing the tab: animating %s then %s" % (hidden.get("animating"), shown.get("animating")))


FPS_SCRIPT = """
new Promise((done) => {
  let frames = 0;
  const start = performance.now();
  function count(now) {
    frames++;
    if (now - start < %d) requestAnimationFrame(count);
    else done(frames * 1000 / (now - start));
  }
  requestAnimationFrame(count);
})
"""


def frames_per_second(game, seconds=3.0):
    """The page's animation frame rate while a tray tool (the bandage) is dragged round the room, the drop icon
    following the finger and the patient animating: the busiest moment a child makes in this room."""
    page = game.page
    page.evaluate("window.__fps = null, (%s).then((v) => window.__fps = v), 0" % (FPS_SCRIPT % int(seconds * 1000)))
    start = page_point((330, 120))
    page.touch("touchStart", [(start[0], start[1], 0)])
    begun = time.monotonic()
    i = 0
    while time.monotonic() - begun < seconds + 0.3:
        i += 1
        x = 330 + 200 * ((i % 120) / 120.0)
        y = 300 + 250 * abs(((i % 60) / 30.0) - 1)
        px, py = page_point((x, y))
        page.touch("touchMove", [(px, py, 0)])
        time.sleep(0.016)
    page.touch("touchEnd", [])
    deadline = time.monotonic() + 5
    while time.monotonic() < deadline:
        fps = page.evaluate("window.__fps")
        if fps:
            return fps
        time.sleep(0.05)
    raise Failure("the frame counter never finished")


def native_run(velmora, game, folder, work, scale=1):
    """The browser's touches replayed by the headless program; at a scale above 1 its window is that many
    times the page's points, as a canvas of that many device pixels a point is."""
    script = os.path.join(work, "native.script")
    with open(script, "w") as f:
        f.write("# the browser's touches at the game times they reached the game\n")
        for at, kind, x, y in game.script:
            f.write("%.4f %s %.1f %.1f\n" % (at, kind, x * scale, y * scale))
    args = [velmora, "--headless", "--seed", str(SEED), "--script", script]
    if scale != 1:
        args += ["--size", "%dx%d" % (WIDTH * scale, HEIGHT * scale)]
    for at, name, _ in game.shots:
        args += ["--screenshot", "%.4f:%s" % (at, os.path.join(folder, "native-%s.png" % name))]
    args += ["--seconds", "%.3f" % (max(at for at, _, _ in game.shots) + 0.1)]
    result = subprocess.run(args, capture_output=True, text=True, timeout=300)
    if result.returncode != 0:
        raise Failure("the native program failed (%d): %s" % (result.returncode, result.stderr[-2000:]))


COMPARE_SCRIPT = """
(async () => {
  async function pixels(data) {
    const image = await createImageBitmap(await (await fetch('data:image/png;base64,' + data)).blob());
    const canvas = new OffscreenCanvas(image.width, image.height);
    const context = canvas.getContext('2d');
    context.drawImage(image, 0, 0);
    return context.getImageData(0, 0, image.width, image.height);
  }
  const a = await pixels(%s), b = await pixels(%s);
  if (a.width !== b.width || a.height !== b.height)
    return {error: 'sizes ' + a.width + 'x' + a.height + ' and ' + b.width + 'x' + b.height};
  let different = 0, sum = 0, count = 0;
  for (let y = %d; y < a.height; y++) {
    for (let x = 0; x < a.width; x++) {
      const i = 4 * (y * a.width + x);
      const d = Math.max(Math.abs(a.data[i] - b.data[i]), Math.abs(a.data[i + 1] - b.data[i + 1]),
                         Math.abs(a.data[i + 2] - b.data[i + 2]));
      if (d > %d) different++;
      sum += d;
      count++;
    }
  }
  return {different: different / count, mean: sum / count};
})()
"""


def compare_pair(page, first, second, skipped_rows=BANNER_ROWS):
    """The share of pixels below the banner strip that differ, and the mean difference, of two PNG files."""
    encoded = [json.dumps(base64.b64encode(open(p, "rb").read()).decode()) for p in (first, second)]
    result = page.evaluate(COMPARE_SCRIPT % (encoded[0], encoded[1], skipped_rows, PIXEL_TOLERANCE))
    if "error" in result:
        raise Failure("%s and %s: %s" % (first, second, result["error"]))
    return result


def compare(page, game, folder):
    return {name: compare_pair(page, path, os.path.join(folder, "native-%s.png" % name)) for _, name, path in game.shots}


def check_console(page, figures, failures):
    """No error on the page's console; its first warnings kept as a figure."""
    errors = [text for level, text in page.console if level == "error"] + page.exceptions
    if errors:
        failures.append("the console has errors: %s" % errors[:5])
    figures["consoleWarnings"] = [text for level, text in page.console if level == "warning"][:10]


def report(out, figures, failures, what):
    """Writes the figures beside the screenshots, prints them and the failures; the exit status."""
    with open(os.path.join(out, "figures.json"), "w") as f:
        json.dump(figures, f, indent=1)
    print(json.dumps(figures, indent=1))
    for failure in failures:
        print("FAILED: " + failure)
    if not failures:
        print(what + " passed")
    return 1 if failures else 0


def site_size(site):
    return sum(os.path.getsize(os.path.join(site, f)) for f in os.listdir(site))


def test_options(what, site_files, extra=()):
    """The command line of a browser test (--site, --velmora, --out, --chromium and `extra`), or None with the
    reason printed when the site lacks one of `site_files`."""
    parser = argparse.ArgumentParser()
    for name in ("--site", "--velmora", "--out") + tuple(extra):
        parser.add_argument(name, required=True)
    parser.add_argument("--chromium", default="chromium")
    options = parser.parse_args()
    for name in site_files:
        if not os.path.isfile(os.path.join(options.site, name)):
            print("%s: %s is not built (%s missing); run ./scripts/web.sh build" % (what, options.site, name))
            return None
    os.makedirs(options.out, exist_ok=True)
    return options


def main():
    options = test_options("browser test", ("index.html", "velmora.js", "velmora.wasm", "velmora.data"))
    if not options:
        return 1
    shutil.rmtree(os.path.join(options.out, "downloads"), ignore_errors=True)
    os.makedirs(os.path.join(options.out, "downloads"))
    figures = {"siteBytes": site_size(options.site)}
    server = serve(options.site)
    chromium = Chromium(options.chromium)
    failures = []
    try:
        page = chromium.tablet_page(WIDTH, HEIGHT)
        opened = time.monotonic()
        page.call("Page.navigate", url="http://127.0.0.1:%d/?seed=%d" % (server.server_address[1], SEED))
        game = Game(page)
        deadline = opened + 60
        while True:
            ready = page.evaluate("typeof Module === 'object' && Module.calledRun ? 1 : 0")
            if ready and "secondsToLogo" not in figures:
                figures["secondsToLogo"] = round(time.monotonic() - opened, 3)
            if ready and game.state().get("layer") == "StartScene":
                figures["secondsToTitle"] = round(time.monotonic() - opened, 3)
                break
            if time.monotonic() > deadline:
                raise Failure("the title did not show within 60 s")
            time.sleep(0.01)

        play(game, options.out)
        # The tool step shows: the thermometer in the mouth and its read-out, against the room before it.
        step = compare_pair(page, os.path.join(options.out, "browser-room.png"),
                            os.path.join(options.out, "browser-tool.png"))
        if step["different"] < MIN_STEP_SHARE:
            failures.append("the thermometer step changed %.2f%% of the room's pixels" % (100 * step["different"]))
        state = game.state()
        if state["house"] != 2:
            failures.append("the play did not reach the doctor's room: %s" % state)
        audio = page.evaluate("Module.SDL2 && Module.SDL2.audioContext ? Module.SDL2.audioContext.state : 'none'")
        if audio != "running":
            failures.append("the sound is not running after the first touches (audio context: %s)" % audio)
        try:
            two_fingers(game)
        except Failure as e:
            failures.append(str(e))
        game.wait_until(game.state()["time"] + 4)  # the thermometer back in its tray
        for check in (lambda: photo_panel(game, os.path.join(options.out, "downloads"), options.out), lambda: background(game)):
            try:
                check()
            except Failure as e:
                failures.append(str(e))
        figures["framesPerSecondDragging"] = round(frames_per_second(game), 1)

        page.call("Input.dispatchKeyEvent", type="keyDown", key="Escape", code="Escape", windowsVirtualKeyCode=27)
        page.call("Input.dispatchKeyEvent", type="keyUp", key="Escape", code="Escape", windowsVirtualKeyCode=27)
        deadline = time.monotonic() + 5
        while game.state()["house"] != 4 and time.monotonic() < deadline:
            time.sleep(0.05)
        if game.state()["house"] != 4:
            failures.append("Escape did not lead from the room back to the selection: %s" % game.state())

        native_run(options.velmora, game, options.out, options.out)
        figures["comparison"] = compare(page, game, options.out)
        for name, result in figures["comparison"].items():
            if result["different"] > MAX_DIFFERENT_SHARE or result["mean"] > MAX_MEAN_DIFFERENCE:
                failures.append("%s: the browser's frame differs from the native one (%.2f%% of pixels, mean %.2f)" %
                                (name, 100 * result["different"], result["mean"]))
        check_console(page, figures, failures)
        page.close()
    except (Failure, ProtocolError) as e:
        failures.append(str(e))
    finally:
        chromium.close()
        server.shutdown()
    return report(options.out, figures, failures, "browser test")


if __name__ == "__main__":
    sys.exit(main())
