#pragma once
// Shared by the loader fuzz targets: one engine for the whole run (content from the committed
// content folder, nothing drawn, preferences in memory), and the input as text.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace fuzzsupport {

// The engine is never destroyed: libFuzzer ends the process with exit(), and an engine torn down
// among the static destructors would reach class-wide lists (the minimap's icons) already gone.
inline eng::Engine& FuzzEngine() {
  static eng::Engine* engine = [] {
    eng::Log::SetEcho(false);
    eng::EngineConfig config;
    config.contentDirs = {CITYGAME_CONTENT_DIR};
    config.renderMode = eng::RenderMode::None;
    return new eng::Engine(config);
  }();
  eng::Log::Clear();  // the log of one input never grows into the next
  return *engine;
}

inline std::string AsText(const uint8_t* data, size_t size) {
  return std::string(reinterpret_cast<const char*>(data), size);
}

}  // namespace fuzzsupport
