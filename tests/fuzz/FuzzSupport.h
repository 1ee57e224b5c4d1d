#pragma once
// Shared by the loader fuzz targets: one engine for the whole run (content from the committed
// content folder, nothing drawn, preferences in memory), and the input as text.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "engine/core/Engine.h"
#include "engine/core/Log.h"

namespace fuzzsupport {

inline eng::Engine& FuzzEngine() {
  static std::unique_ptr<eng::Engine> engine = [] {
    eng::Log::SetEcho(false);
    eng::EngineConfig config;
    config.contentDirs = {CITYGAME_CONTENT_DIR};
    config.renderMode = eng::RenderMode::None;
    return std::make_unique<eng::Engine>(config);
  }();
  eng::Log::Clear();  // the log of one input never grows into the next
  return *engine;
}

inline std::string AsText(const uint8_t* data, size_t size) {
  return std::string(reinterpret_cast<const char*>(data), size);
}

}  // namespace fuzzsupport
