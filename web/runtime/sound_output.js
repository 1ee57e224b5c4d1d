// The game's sound in the page: an AudioWorklet plays what the game's mixer makes. The page has
// one thread, so a timer on it asks the mixer (engine/platform/WebPlatform.cpp's
// citygame_web_mix) for the frames that keep a quarter of a second queued, and posts them to the
// worklet, which plays them in order. Browsers start sound only from a user's gesture (a finger
// lifted, a click, a key): the audio context is made on the first one. Until then, and whenever
// the context is not running, the mixer is still pulled at the real rate and its frames dropped,
// so sounds play and end in time as on a machine with no sound card.
Module["citygameSound"] = (function () {
  var AHEAD = 0.25;        // seconds of sound queued ahead of what plays
  var MAX_FRAMES = 16384;  // frames mixed at most per call (a long stall restarts the queue)
  var PLAYER = [
    "class CitygameOutput extends AudioWorkletProcessor {",
    "  constructor() { super(); this.chunks = []; this.at = 0;",
    "    this.port.onmessage = (e) => this.chunks.push(e.data); }",
    "  process(inputs, outputs) {",
    "    var left = outputs[0][0], right = outputs[0][1];",
    "    for (var i = 0; i < left.length; i++) {",
    "      while (this.chunks.length && this.at * 2 >= this.chunks[0].length) { this.chunks.shift(); this.at = 0; }",
    "      if (!this.chunks.length) { left[i] = right[i] = 0; continue; }",
    "      var c = this.chunks[0]; left[i] = c[this.at * 2]; right[i] = c[this.at * 2 + 1]; this.at++;",
    "    }",
    "    return true;",
    "  }",
    "}",
    "registerProcessor('citygame-output', CitygameOutput);"].join("\n");
  var rate = 0, timer = 0, context = null, node = null, clock = null, queuedUntil = 0;

  function playing() { return node && context.state === "running"; }

  function pump() {
    var nowClock = playing() ? "context" : "page";
    var now = nowClock === "context" ? context.currentTime : performance.now() / 1000;
    if (nowClock !== clock || queuedUntil < now) {
      clock = nowClock;
      queuedUntil = now;
    }
    var frames = Math.min(MAX_FRAMES, Math.floor((now + AHEAD - queuedUntil) * rate));
    if (frames <= 0) return;
    var at = Module["_citygame_web_mix"](frames) >> 2;
    if (nowClock === "context") {
      var chunk = HEAPF32.slice(at, at + frames * 2);
      // How much and how loud went out: figures for the page's test.
      var peak = Module["citygameSoundPeak"] || 0;
      for (var i = 0; i < chunk.length; i++) peak = Math.max(peak, Math.abs(chunk[i]));
      Module["citygameSoundPeak"] = peak;
      Module["citygameSoundFrames"] = (Module["citygameSoundFrames"] || 0) + frames;
      node.port.postMessage(chunk, [chunk.buffer]);
    }
    queuedUntil += frames / rate;
  }

  function start() {
    if (context || !rate) return;
    var Context = window.AudioContext || window.webkitAudioContext;
    if (!Context || !window.AudioWorkletNode) return;
    context = new Context({ sampleRate: rate });
    var url = URL.createObjectURL(new Blob([PLAYER], { type: "application/javascript" }));
    context.audioWorklet.addModule(url).then(function () {
      node = new AudioWorkletNode(context, "citygame-output", { outputChannelCount: [2] });
      node.connect(context.destination);
    }).catch(function (e) { err("citygame: no sound (" + e + ")"); });
  }

  function resume() {
    start();
    if (context && context.state === "suspended") context.resume();
  }
  ["touchend", "pointerup", "mousedown", "keydown"].forEach(function (name) {
    document.addEventListener(name, resume, true);
  });

  return {
    open: function (frameRate) {
      rate = frameRate;
      clock = null;
      if (!timer) timer = setInterval(pump, 20);
      if (navigator.userActivation && navigator.userActivation.hasBeenActive) start();
    },
    close: function () {
      clearInterval(timer);
      timer = 0;
      rate = 0;
    },
    // The audio context's state ("running" once a gesture has started it), "none" before one is made.
    state: function () {
      return context ? context.state : "none";
    },
  };
})();
