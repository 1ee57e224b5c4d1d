// Browsers start sound only from a user's gesture. SDL resumes its audio context on the first
// touchstart, mousedown or keydown, but a touchstart is no gesture to the browser (a finger
// lifted is), so on a phone the sound would never start: the context is also resumed on the
// gestures that count, until it runs.
(function () {
  function resume() {
    var sdl = Module["SDL2"];
    var context = sdl && sdl.audioContext;
    if (context && context.state === "suspended") context.resume();
  }
  ["touchend", "pointerup", "mousedown", "keydown"].forEach(function (name) {
    document.addEventListener(name, resume, true);
  });
})();
