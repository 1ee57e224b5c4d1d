#pragma once
// Turns SDL's keyboard, mouse and touch events into the engine's input queue.
#include <SDL.h>

namespace app {

// Feeds one SDL event to eng::Input; `windowW/H` scale touch positions (SDL gives 0..1).
void FeedSdlEvent(const SDL_Event& e, int windowW, int windowH);

}  // namespace app
