// The browser's side of the platform (the emscripten build): the page's animation frame drives
// the windowed frames, the page's clock, one thread, and the page always has its canvas to draw on.
#include <emscripten.h>
#include <emscripten/html5.h>

#include "engine/platform/Platform.h"

#include <vector>

namespace eng::platform {
namespace {

struct FrameLoop {
  std::function<bool()> frame;
  std::function<int()> done;
};

bool gContextRestored = false;

// The sound output: web/runtime/sound_output.js pulls the mixer through citygame_web_mix.
AudioFill gFill = nullptr;
void* gFillUser = nullptr;
std::vector<float> gMixed;  // interleaved stereo frames of the last pull

// A lost context can come back only if its loss is accepted (the event's default prevented).
EM_BOOL ContextLost(int, const void*, void*) {
  EM_ASM({ out("citygame: the WebGL context was lost; drawing resumes when the browser gives it back"); });
  return EM_TRUE;
}

EM_BOOL ContextRestored(int, const void*, void*) {
  // emscripten's GL layer turns its default extensions on again for the new context's life.
  EM_ASM({
    if (GL.currentContext) {
      GL.currentContext.initExtensionsDone = false;
      GL.initExtensions(GL.currentContext);
    }
    out("citygame: the WebGL context is back; every GL resource is made again");
  });
  gContextRestored = true;
  return EM_TRUE;
}

void OneFrame(void* arg) {
  auto* loop = static_cast<FrameLoop*>(arg);
  if (loop->frame()) return;
  emscripten_cancel_main_loop();
  ReportExit(loop->done());
}

}  // namespace

// The page's sound timer asks for `frames` stereo frames; where they are (silence when closed).
extern "C" EMSCRIPTEN_KEEPALIVE float* citygame_web_mix(int frames) {
  gMixed.assign(static_cast<size_t>(frames) * 2, 0.0f);
  if (gFill) gFill(gFillUser, gMixed.data(), frames);
  return gMixed.data();
}

void Start() {}

bool OpenAudio(const char* driver, int rate, AudioFill fill, void* user, std::string& opened, std::string& error) {
  if (driver && std::string(driver) == "dummy") {
    error = "the page has no dummy sound driver (it would need a thread)";
    return false;
  }
  gFill = fill;
  gFillUser = user;
  EM_ASM({ Module["citygameSound"].open($0); }, rate);
  opened = "web audio";
  return true;
}

void CloseAudio() {
  EM_ASM({ Module["citygameSound"].close(); });
  gFill = nullptr;
}

std::string NamedAudioDriver() { return ""; }

double Now() { return emscripten_get_now() / 1000.0; }

// Kept in IndexedDB: web/runtime/data_folder.js mounts it before the game starts.
std::string DefaultDataDir() { return "/citygame-data"; }

void DataDirChanged() {
  EM_ASM({ Module["citygameStoreData"](); });
}

void OfferDownload(const std::string& path) {
  EM_ASM(
      {
        var path = UTF8ToString($0);
        var bytes = FS.readFile(path);
        var link = document.createElement("a");
        link.href = URL.createObjectURL(new Blob([bytes], {type: "image/png"}));
        link.download = path.substring(path.lastIndexOf("/") + 1);
        document.body.appendChild(link);
        link.click();
        link.remove();
        setTimeout(function() { URL.revokeObjectURL(link.href); }, 10000);
      },
      path.c_str());
}

void ReportExit(int code) {
  // Module.citygameExit for a test to read; the console line for a person reading the console.
  EM_ASM(
      {
        Module["citygameExit"] = $0;
        out("citygame: exit status " + $0);
      },
      code);
}

std::string RendererName() {
  // The current WebGL context's unmasked renderer ("... SwiftShader ..." for software), if told.
  char name[256] = "";
  EM_ASM(
      {
        var gl = GL.currentContext && GL.currentContext.GLctx;
        var info = gl && gl.getExtension("WEBGL_debug_renderer_info");
        stringToUTF8(info ? String(gl.getParameter(info.UNMASKED_RENDERER_WEBGL)) : "", $0, $1);
      },
      name, sizeof name);
  return name;
}

bool DisplayAvailable() { return true; }

void LimitPixelDensity(float most) {
  // web/runtime/pixel_ratio.js reads the cap; SDL reads the ratio again on the window's resize
  // event and sizes the canvas and the drawable anew before the next frame draws.
  EM_ASM(
      {
        Module["citygamePixelDensityCap"] = $0;
        window.dispatchEvent(new Event("resize"));
      },
      most);
}

bool TakeContextRestored() {
  static bool watching = false;
  if (!watching) {
    watching = true;
    emscripten_set_webglcontextlost_callback("#canvas", nullptr, EM_FALSE, ContextLost);
    emscripten_set_webglcontextrestored_callback("#canvas", nullptr, EM_FALSE, ContextRestored);
  }
  bool restored = gContextRestored;
  gContextRestored = false;
  return restored;
}

// The page is built without threads (they would need a cross-origin isolated page).
bool ThreadsAvailable() { return false; }

int RunFrames(const std::function<bool()>& frame, const std::function<int()>& done, double) {
  // Lives as long as the page: the browser calls OneFrame after this function has been left.
  static FrameLoop loop;
  loop = {frame, done};
  // 0 frames a second: the browser's animation frame; simulating the infinite loop keeps the
  // caller's stack (and so the engine it holds) as it is.
  emscripten_set_main_loop_arg(OneFrame, &loop, 0, 1);
  return 0;  // not reached
}

}  // namespace eng::platform
