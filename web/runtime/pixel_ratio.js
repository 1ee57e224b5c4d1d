// The canvas's pixels per CSS pixel. SDL's browser back end sizes the canvas at the device's
// pixel ratio (3 on many phones) and asks for it here; the game may hold it lower
// (engine/platform's LimitPixelDensity: at Low quality a phone's browser fills one canvas pixel
// per CSS pixel), and the browser scales the canvas up to fill the screen. Taking the place of
// emscripten's own function keeps SDL's canvas size, its drawable size and its pointer positions
// in step.
mergeInto(LibraryManager.library, {
  emscripten_get_device_pixel_ratio: function () {
    var ratio = (typeof devicePixelRatio == "number" && devicePixelRatio) || 1.0;
    var most = Module["citygamePixelDensityCap"];
    return most > 0 ? Math.min(ratio, most) : ratio;
  },
});
