// The browser's side of the platform (the emscripten build): the page's animation frame drives
// the windowed frames, the page's clock, one thread, and the page always has its canvas to draw on.
#include <emscripten.h>

#include "engine/platform/Platform.h"

namespace eng::platform {
namespace {

struct FrameLoop {
  std::function<bool()> frame;
  std::function<void()> done;
};

void OneFrame(void* arg) {
  auto* loop = static_cast<FrameLoop*>(arg);
  if (loop->frame()) return;
  emscripten_cancel_main_loop();
  loop->done();
}

}  // namespace

void Start() {}

double Now() { return emscripten_get_now() / 1000.0; }

// The page's file system; nothing in it outlives the page yet.
std::string DefaultDataDir() { return "/citygame-data"; }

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

// The page is built without threads (they would need a cross-origin isolated page).
bool ThreadsAvailable() { return false; }

void RunFrames(const std::function<bool()>& frame, const std::function<void()>& done) {
  // Lives as long as the page: the browser calls OneFrame after this function has been left.
  static FrameLoop loop;
  loop = {frame, done};
  // 0 frames a second: the browser's animation frame; simulating the infinite loop keeps the
  // caller's stack (and so the engine it holds) as it is.
  emscripten_set_main_loop_arg(OneFrame, &loop, 0, 1);
}

}  // namespace eng::platform
