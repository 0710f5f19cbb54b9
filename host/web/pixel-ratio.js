// The canvas's device pixels per CSS pixel, which SDL asks for whenever it sizes the canvas (at start, and on
// every resize or rotation). Two rules cap the screen's own ratio:
// - Pixels: the canvas holds no more than the largest tablet screen, 2048 x 2732 device pixels, the size at
//   which the game's frames are measured to fit their 16.7 ms. A desktop monitor or a phone held sideways at a
//   high ratio would otherwise ask for more pixels every frame than anyone sees.
// - Frames: where the browser still cannot draw that many pixels in time (a weak graphics chip, or none and
//   software drawing), the ratio steps down. The page's animation frames are watched in windows of 1.5 s (90
//   frames at 60 a second, at least 10); when their median interval is over 25 ms (below 40 a second) while
//   the game's own step takes under 8 ms, the drawing of pixels is what is slow, and the ratio is lowered to
//   three quarters (never below 1), the canvas resized, and the next window watched after a second of
//   settling. A slow frame that a lower ratio would
//   not cure (the game's own work, a hidden tab, a room being built) lowers nothing. The ratio is never
//   raised again in the run, so the picture does not flicker between sharpnesses; each visit starts from the
//   screen's own ratio (nothing is stored). The page's ?ratio=screen keeps the first rule only (for tests
//   that compare frames at a known canvas size).
// Never below 1 device pixel per CSS pixel unless the screen itself has fewer.
mergeInto(LibraryManager.library, {
  $velmoraPixelRatio: {
    MAX_PIXELS: 2048 * 2732,
    WINDOW_MS: 1500,
    MIN_FRAMES: 10,
    SLOW_FRAME_MS: 25,
    LIGHT_STEP_MS: 8,
    STEP_DOWN: 0.75,
    SETTLE_MS: 1000,
    limit: 0,
    current: 0,
    watching: false,

    // The ratio for a screen of `screen` device pixels a CSS pixel, a canvas of width x height CSS pixels and
    // the limit the frames have set so far (0: none yet).
    choose: function (screen, width, height, limit) {
      var fitting = Math.sqrt(velmoraPixelRatio.MAX_PIXELS / Math.max(1, width * height));
      if (limit > 0) fitting = Math.min(fitting, limit);
      return Math.min(screen, Math.max(1, fitting));
    },

    // After a window of frame intervals (ms) at `ratio`, with the game's mean step time (ms): the lower
    // limit, or null when the frames fit or a lower ratio would not help.
    afterWindow: function (ratio, intervals, stepMs) {
      if (ratio <= 1 || stepMs >= velmoraPixelRatio.LIGHT_STEP_MS || intervals.length === 0) return null;
      var sorted = intervals.slice().sort(function (a, b) { return a - b; });
      if (sorted[sorted.length >> 1] <= velmoraPixelRatio.SLOW_FRAME_MS) return null;
      return Math.max(1, ratio * velmoraPixelRatio.STEP_DOWN);
    },

    watch: function () {
      var self = velmoraPixelRatio;
      var frames = [], last = 0, settledAt = performance.now() + 2 * self.SETTLE_MS, windowFrom = settledAt;
      document.addEventListener('visibilitychange', function () { frames = []; last = 0; windowFrom = performance.now(); });
      function frame(now) {
        requestAnimationFrame(frame);
        if (document.hidden || !Module['calledRun']) {
          last = 0;
          return;
        }
        if (last && now >= settledAt) frames.push(now - last);
        last = now;
        if (now - windowFrom < self.WINDOW_MS || frames.length < self.MIN_FRAMES) return;
        var state = Module['state']();
        var lower = state.running ? self.afterWindow(self.current, frames, state.stepMs.mean) : null;
        frames = [];
        windowFrom = now;
        if (lower === null) return;
        console.log('velmora: frames too slow at ' + self.current.toFixed(2) + ' device pixels a point; drawing at ' +
                    lower.toFixed(2));
        self.limit = lower;
        settledAt = windowFrom = now + self.SETTLE_MS;
        // SDL asks for the ratio again on a resize and sizes the canvas to it.
        window.dispatchEvent(new Event('resize'));
      }
      requestAnimationFrame(frame);
    },
  },

  emscripten_get_device_pixel_ratio__deps: ['$velmoraPixelRatio'],
  emscripten_get_device_pixel_ratio: function () {
    var self = velmoraPixelRatio;
    Module['pixelRatio'] = self;
    var canvas = Module['canvas'];
    var width = (canvas && canvas.clientWidth) || window.innerWidth || 1;
    var height = (canvas && canvas.clientHeight) || window.innerHeight || 1;
    self.current = self.choose(window.devicePixelRatio || 1, width, height, self.limit);
    if (!self.watching && !Module['screenPixelRatio']) {
      self.watching = true;
      self.watch();
    }
    return self.current;
  },
});
