// The canvas's device pixels per CSS pixel, which SDL asks for whenever it sizes the canvas (at start and on
// every resize or rotation). The screen's own ratio, so a tablet's canvas is as sharp as its screen, but never
// more than keeps the canvas within the pixels of the largest tablet screen, 2048 x 2732: the size at which the
// game's frames are measured to fit their 16.7 ms. A desktop monitor or a phone held sideways at a high ratio
// would otherwise ask for more pixels than that every frame, sharper than anyone sees and slower than the
// frame allows. Never below 1 device pixel per CSS pixel unless the screen itself has fewer.
mergeInto(LibraryManager.library, {
  emscripten_get_device_pixel_ratio: function () {
    var MAX_PIXELS = 2048 * 2732;
    var screenRatio = window.devicePixelRatio || 1;
    var canvas = Module['canvas'];
    var width = (canvas && canvas.clientWidth) || window.innerWidth || 1;
    var height = (canvas && canvas.clientHeight) || window.innerHeight || 1;
    var fitting = Math.sqrt(MAX_PIXELS / (width * height));
    return Math.min(screenRatio, Math.max(1, fitting));
  }
});
