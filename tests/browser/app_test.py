#!/usr/bin/python3
"""The web build as an app on a tablet, in headless Chromium: a 768 x 1024 touch tablet of two device pixels a
point visits the site once; then, with the server stopped and the network off, a reload still shows the title
from the service worker's cache, and touches play into the doctor's room and through the thermometer step,
each moment's frame, drawn on a 1536 x 2048 canvas, compared with the native headless program's screenshot of a
1536 x 2048 window on the same touches. Back online: the manifest parses with its icons (which load, at their
sizes) and the page is installable; a server caught half-way through uploading a second build changes nothing;
the whole second build is cached beside the first, taken when the page next starts, and then alone remains, the
page running only the second build's files. A screen of three device pixels a point gets a canvas capped at a
tablet's 2048 x 2732 pixels. Writes its screenshots and figures (cache size, time to the title from the cache)
to --out.

  app_test.py --site build-web/site --velmora build/host/desktop/velmora --stamp host/web/StampSite.cmake --out DIR
"""
import functools
import http.server
import json
import os
import shutil
import subprocess
import sys
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from browser_test import (BANNER_ROWS, FPS_SCRIPT, HEIGHT, MAX_DIFFERENT_SHARE, MAX_MEAN_DIFFERENCE,  # noqa: E402
                          MIN_STEP_SHARE, SEED, WIDTH, Failure, Game, QuietHandler, check_console, compare_pair, native_run, play, report,
                          test_options)
from devtools import Chromium, ProtocolError  # noqa: E402

SECOND_BUILD_MARK = "\n;window.velmoraSecondBuild = true;\n"


class QuietServer(http.server.ThreadingHTTPServer):
    def handle_error(self, request, client_address):
        # The browser drops connections it no longer needs (a page starting again, a worker's update).
        if not isinstance(sys.exc_info()[1], ConnectionError):
            super().handle_error(request, client_address)


class Server:
    """A static server of one folder on one port, which can be stopped and started again on that port (the
    service worker belongs to the origin, port included)."""

    def __init__(self, folder):
        self.folder = folder
        self.port = 0
        self.httpd = None
        self.start()

    def start(self):
        handler = functools.partial(QuietHandler, directory=self.folder)
        self.httpd = QuietServer(("127.0.0.1", self.port), handler)
        self.port = self.httpd.server_address[1]
        threading.Thread(target=self.httpd.serve_forever, daemon=True).start()

    def stop(self):
        self.httpd.shutdown()
        self.httpd.server_close()

    def url(self, screen_ratio=True):
        """The page; with screen_ratio its canvas keeps the screen's ratio however slow the frames."""
        return "http://127.0.0.1:%d/?seed=%d%s" % (self.port, SEED, "&ratio=screen" if screen_ratio else "")


def copy_site(source, target):
    shutil.rmtree(target, ignore_errors=True)
    shutil.copytree(source, target)


def second_build(site, stamp, target):
    """The site with its program changed by one statement and stamped again: a build of its own id."""
    copy_site(site, target)
    with open(os.path.join(target, "velmora.js"), "a") as f:
        f.write(SECOND_BUILD_MARK)
    source = os.path.dirname(os.path.abspath(stamp))
    subprocess.run(["cmake", "-DSITE_DIR=" + target, "-DSOURCE_DIR=" + source, "-P", stamp], check=True,
                   capture_output=True, timeout=60)


def wait_for(page, expression, what, limit=30):
    deadline = time.monotonic() + limit
    while True:
        try:
            value = page.evaluate(expression)
        except ProtocolError:
            value = None  # the page was between two documents (a navigation, or the page starting again)
        if value:
            return value
        if time.monotonic() > deadline:
            raise Failure("%s: not within %d s" % (what, limit))
        time.sleep(0.05)


def open_title(page, url, limit=60):
    """Navigates and waits for the title scene (after the logo's 1.5 s); the seconds to the game's first frame
    (the logo) and to the title."""
    opened = time.monotonic()
    page.call("Page.navigate", url=url)
    wait_for(page, "typeof Module === 'object' && Module.calledRun", "the game after opening " + url, limit)
    running = time.monotonic() - opened
    wait_for(page, "Module.state().layer === 'StartScene'", "the title after opening " + url, limit)
    return round(running, 3), round(time.monotonic() - opened, 3)


CACHE_SCRIPT = """
(async () => {
  const out = {};
  for (const name of await caches.keys()) {
    const cache = await caches.open(name);
    const files = {};
    for (const request of await cache.keys())
      files[new URL(request.url).pathname.slice(1)] = (await (await cache.match(request)).arrayBuffer()).byteLength;
    out[name] = files;
  }
  return JSON.stringify(out);
})()
"""

WORKER_SCRIPT = """
navigator.serviceWorker.getRegistration().then((r) => JSON.stringify(r ? {
  active: r.active && r.active.state, waiting: r.waiting && r.waiting.state, installing: r.installing && r.installing.state
} : {}))
"""


def caches_now(page):
    return json.loads(page.evaluate(CACHE_SCRIPT))


def worker(page):
    return json.loads(page.evaluate(WORKER_SCRIPT))


def page_build(page):
    """The build the page says it is, and whether its program is the second build's."""
    return json.loads(page.evaluate("JSON.stringify([document.getElementById('build').textContent, Module.build, "
                                    "window.velmoraSecondBuild === true])"))


def stamped_build(site):
    with open(os.path.join(site, "sw.js")) as f:
        for line in f:
            if line.startswith("const BUILD = "):
                return line.split("'")[1]
    raise Failure("%s/sw.js carries no build id" % site)


def site_files(site):
    return sorted(f for f in os.listdir(site) if f != "sw.js")


def check_cache(page, build, site, failures):
    """Exactly one cache, the build's, holding every file of the site byte for byte in size."""
    held = caches_now(page)
    if list(held) != ["velmora-" + build]:
        failures.append("caches %s where only velmora-%s should be" % (list(held), build))
        return held
    files = held["velmora-" + build]
    expected = {f: os.path.getsize(os.path.join(site, f)) for f in site_files(site)}
    if files != expected:
        failures.append("the cache of %s holds %s, the site %s" % (build, files, expected))
    return held


def tablet(page, scale):
    page.call("Emulation.setDeviceMetricsOverride", width=WIDTH, height=HEIGHT, deviceScaleFactor=scale, mobile=True)


def canvas_size(page):
    return page.evaluate("JSON.stringify([Module.canvas.width, Module.canvas.height])")


def offline_play(page, server, options, figures, failures):
    """Server stopped, network off: the reload comes from the cache and plays on a canvas of two device pixels
    a point, frame for frame as the native program draws a window of that size."""
    server.stop()
    page.call("Network.enable")
    page.call("Network.emulateNetworkConditions", offline=True, latency=0, downloadThroughput=-1, uploadThroughput=-1)
    figures["secondsToLogoAndTitleFromCache"] = open_title(page, server.url())
    if canvas_size(page) != "[1536,2048]":
        failures.append("at two device pixels a point the canvas is %s, not 1536x2048" % canvas_size(page))
    game = Game(page)
    play(game, options.out)
    state = game.state()
    if state["house"] != 2:
        failures.append("offline, the play did not reach the doctor's room: %s" % state)
    step = compare_pair(page, os.path.join(options.out, "browser-room.png"), os.path.join(options.out, "browser-tool.png"),
                        2 * BANNER_ROWS)
    if step["different"] < MIN_STEP_SHARE:
        failures.append("offline, the thermometer step changed %.2f%% of the room" % (100 * step["different"]))
    shutil.copy(os.path.join(options.out, "browser-title.png"), os.path.join(options.out, "app-dsf2.png"))
    native_run(options.velmora, game, options.out, options.out, scale=2)
    figures["comparison1536x2048"] = {}
    for _, name, path in game.shots:
        result = compare_pair(page, path, os.path.join(options.out, "native-%s.png" % name), 2 * BANNER_ROWS)
        figures["comparison1536x2048"][name] = result
        if result["different"] > MAX_DIFFERENT_SHARE or result["mean"] > MAX_MEAN_DIFFERENCE:
            failures.append("%s at 1536x2048: the browser's frame differs from the native one (%.2f%% of pixels, "
                            "mean %.2f)" % (name, 100 * result["different"], result["mean"]))
    page.call("Network.emulateNetworkConditions", offline=False, latency=0, downloadThroughput=-1, uploadThroughput=-1)
    server.start()


# An icon as the page decodes it: its size, whether it is opaque, and the shares of its pixels in the fox's
# orange and the girl's dress pink of the title art (each within 40 a channel).
ICON_SCRIPT = """
fetch(%s).then((r) => r.blob()).then(createImageBitmap).then((image) => {
  const context = new OffscreenCanvas(image.width, image.height).getContext('2d');
  context.drawImage(image, 0, 0);
  const data = context.getImageData(0, 0, image.width, image.height).data;
  const near = (i, rgb) => Math.max(...rgb.map((v, c) => Math.abs(data[i + c] - v))) <= 40;
  let fox = 0, dress = 0, opaque = true;
  for (let i = 0; i < data.length; i += 4) {
    fox += near(i, [0xf0, 0x8a, 0x3c]);
    dress += near(i, [0xff, 0x8f, 0xb8]);
    opaque = opaque && data[i + 3] === 255;
  }
  const count = image.width * image.height;
  return JSON.stringify({size: image.width + 'x' + image.height, opaque, fox: fox / count, dress: dress / count});
})
"""
MIN_ICON_SHARE = 0.02


def installable(page, failures):
    """The manifest as the browser reads it: no errors, the app's fields, icons that load at their sizes."""
    manifest = page.call("Page.getAppManifest")
    if manifest.get("errors"):
        failures.append("the manifest has errors: %s" % manifest["errors"])
    try:
        data = json.loads(manifest.get("data") or "")
    except ValueError:
        failures.append("the page's manifest does not parse: %r" % manifest.get("data"))
        return
    for key, value in (("name", "Velmora Tales"), ("display", "fullscreen"), ("orientation", "portrait")):
        if data.get(key) != value:
            failures.append("the manifest's %s is %r, not %r" % (key, data.get(key), value))
    if not data.get("short_name") or not data.get("background_color") or not data.get("theme_color"):
        failures.append("the manifest lacks a short name or colours: %s" % data)
    sizes = {icon.get("sizes"): icon.get("src") for icon in data.get("icons", [])}
    for size in (192, 512):
        src = sizes.get("%dx%d" % (size, size))
        if not src:
            failures.append("the manifest has no %d px icon: %s" % (size, data.get("icons")))
            continue
        icon = json.loads(page.evaluate(ICON_SCRIPT % json.dumps(src)))
        if (icon["size"] != "%dx%d" % (size, size) or not icon["opaque"] or icon["fox"] < MIN_ICON_SHARE
                or icon["dress"] < MIN_ICON_SHARE):
            failures.append("the icon %s is not the %d px picture of the title's fox and girl: %s" % (src, size, icon))
    errors = page.call("Page.getInstallabilityErrors").get("installabilityErrors", [])
    if errors:
        failures.append("the page is not installable: %s" % errors)


def update(page, server, options, figures, failures):
    """A half-uploaded second build is refused whole; the complete one is cached beside the first and taken at
    the next start, and then alone remains."""
    first = stamped_build(server.folder)
    second = os.path.join(options.out, "second-build")
    second_build(options.site, options.stamp, second)
    new = stamped_build(second)
    if new == first:
        raise Failure("the second build has the first one's id %s" % first)
    # Half-way: the new page and worker are up, the program not yet.
    for name in ("index.html", "sw.js"):
        shutil.copy(os.path.join(second, name), os.path.join(server.folder, name))
    page.evaluate("navigator.serviceWorker.getRegistration().then((r) => r.update()).catch(() => 0).then(() => 0)")
    wait_for(page, "(%s).then((w) => !JSON.parse(w).installing)" % WORKER_SCRIPT.strip(), "the half build's install to end")
    if worker(page).get("waiting") or list(caches_now(page)) != ["velmora-" + first]:
        failures.append("a half-uploaded build was taken in: %s, caches %s" % (worker(page), list(caches_now(page))))
    # The whole second build on the server.
    copy_site(second, server.folder)
    page.evaluate("navigator.serviceWorker.getRegistration().then((r) => r.update()).then(() => 0)")
    wait_for(page, "(%s).then((w) => JSON.parse(w).waiting === 'installed')" % WORKER_SCRIPT.strip(), "the second build cached")
    held = caches_now(page)
    if sorted(held) != sorted(["velmora-" + first, "velmora-" + new]):
        failures.append("while the second build waits the caches are %s" % list(held))
    expected = ["build " + first, first, False]
    if page_build(page) != expected:
        failures.append("the running page is %s, not the first build %s" % (page_build(page), expected))
    # The next start takes it; a browser busy with its own check for a newer build as the page opens may leave
    # it to the start after. Every start runs one build whole: its id and its program agree.
    figures["buildsShown"] = [first]
    for _ in range(3):
        open_title(page, server.url())
        shown = page_build(page)
        figures["buildsShown"].append(shown[1])
        if shown not in (["build " + first, first, False], ["build " + new, new, True]):
            failures.append("a start after the second build was cached runs a mixed site: %s" % shown)
        if shown[1] == new:
            break
    if shown != ["build " + new, new, True]:
        failures.append("after the second build was cached three starts show %s, not the second build %s" % (shown, new))
    # The old cache goes in the new worker's activation, which ends just after it has taken this page over.
    try:
        wait_for(page, "(%s).then((w) => JSON.parse(w).active === 'activated')" % WORKER_SCRIPT.strip(),
                 "the second build's worker activated", 15)
    except Failure as failure:
        failures.append(str(failure))
    check_cache(page, new, second, failures)


# The ratio's two rules as the page runs them: (screen ratio, CSS width, height, frames' limit so far) -> ratio,
# and (ratio, frame intervals in ms, the game's step in ms) -> the lower limit, or None.
CHOOSE_CASES = [
    ((2, 768, 1024, 0), 2),              # a tablet of two: as the screen
    ((3, 768, 1024, 0), 2.6673),         # three would be 2304 x 3072: down to 2048 x 2732's pixels
    ((3, 1024, 768, 0), 2.6673),         # turned sideways, the same pixels
    ((2, 2560, 1440, 0), 1.2320),        # a large monitor at two: only the tablet's pixels
    ((4, 3840, 2160, 0), 1),             # a larger one: the cap is under 1, the ratio stays 1
    ((0.5, 768, 1024, 0), 0.5),          # a screen of fewer device pixels than CSS pixels keeps its own
    ((2, 768, 1024, 1.5), 1.5),          # the frames have lowered it
]
WINDOW_CASES = [
    ((2, [16.7] * 90, 1), None),               # frames in time
    ((2, [33.3] * 90, 1), 1.5),                # half the frames a second, the game's step light: three quarters
    ((2, [33.3] * 90, 12), None),              # the game's own step is what is slow: pixels would not help
    ((1, [33.3] * 90, 1), None),               # already at one device pixel a point
    ((1.2, [40] * 90, 1), 1),                  # never below 1
    ((2, [16.7] * 80 + [250] * 10, 1), None),  # a few long frames (a room being built) do not count
]


def ratio_rule(page, failures):
    for args, expected in CHOOSE_CASES:
        got = page.evaluate("Module.pixelRatio.choose(%s)" % ", ".join(map(json.dumps, args)))
        if abs(got - expected) > 1e-3:
            failures.append("the pixel ratio for %s is %s, not %s" % (args, got, expected))
    for args, expected in WINDOW_CASES:
        got = page.evaluate("Module.pixelRatio.afterWindow(%s)" % ", ".join(map(json.dumps, args)))
        if got != expected:
            failures.append("after frames %s... the limit is %s, not %s" % (str(args)[:40], got, expected))


def pixel_cap(page, server, options, figures, failures):
    """Three device pixels a point would be 2304 x 3072; the canvas stops at a tablet's 2048 x 2732. There the
    browser's frames are timed: clearly too slow, and the page without ?ratio=screen steps its ratio down
    within seconds; clearly in time, and it keeps it. At one device pixel a point the canvas is the page's size."""
    tablet(page, 3)
    open_title(page, server.url())
    if canvas_size(page) != "[2048,2731]":
        failures.append("at 3 device pixels a point the canvas is %s, not 2048x2731" % canvas_size(page))
    fps = figures["framesPerSecondAt2048x2731"] = round(page.evaluate(FPS_SCRIPT % 3000), 1)
    step = figures["stepMsAt2048x2731"] = round(page.evaluate("Module.state().stepMs.mean"), 2)
    # Only where the rule's answer is plain: far from its 40 frames a second, and the game's step (which a
    # loaded machine lengthens) well under its 8 ms.
    if (fps < 30 or fps > 50) and step < 4:
        open_title(page, server.url(screen_ratio=False))
        time.sleep(12 if fps < 30 else 8)
        shrunk = json.loads(canvas_size(page))[0] < 2048
        figures["canvasAfterSlowFrames"] = canvas_size(page)
        if shrunk != (fps < 30):
            failures.append("at %.1f frames a second the canvas went to %s" % (fps, canvas_size(page)))
    tablet(page, 1)
    open_title(page, server.url())
    if canvas_size(page) != "[768,1024]":
        failures.append("at 1 device pixel a point the canvas is %s, not 768x1024" % canvas_size(page))
    Game(page).wait_until(4.5)  # the title's start button in, as in the offline play's title frame
    page.screenshot(os.path.join(options.out, "app-dsf1.png"))
    ratio_rule(page, failures)


def main():
    options = test_options("app test", ("index.html", "sw.js", "manifest.webmanifest", "velmora.wasm"), ("--stamp",))
    if not options:
        return 1
    served = os.path.join(options.out, "served")
    copy_site(options.site, served)
    server = Server(served)
    chromium = Chromium(options.chromium)
    figures = {}
    failures = []
    try:
        page = chromium.tablet_page(WIDTH, HEIGHT)
        tablet(page, 2)
        figures["secondsToLogoAndTitleFirstVisit"] = open_title(page, server.url())
        build = stamped_build(served)
        wait_for(page, "(%s).then((w) => JSON.parse(w).active === 'activated')" % WORKER_SCRIPT.strip(),
                 "the service worker active after the first visit")
        held = check_cache(page, build, served, failures)
        figures["cacheBytes"] = sum(sum(files.values()) for files in held.values())
        figures["storageEstimate"] = page.evaluate("navigator.storage.estimate().then((e) => e.usage)")
        offline_play(page, server, options, figures, failures)
        installable(page, failures)
        update(page, server, options, figures, failures)
        pixel_cap(page, server, options, figures, failures)
        check_console(page, figures, failures)
        page.close()
    except (Failure, ProtocolError, subprocess.CalledProcessError) as e:
        failures.append(str(e))
    finally:
        chromium.close()
        server.stop()
    return report(options.out, figures, failures, "app test")


if __name__ == "__main__":
    sys.exit(main())
