/*
 * Writes the renderer's figures into the Text on the same object at each update.
 */
#include "engine/ui/RenderStatsText.h"

#include <cstdio>

#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/Text.h"

namespace eng {

ENG_REGISTER_COMPONENT(RenderStatsText, "RenderStatsText") {}

void RenderStatsText::Update() {
  Text* t = gameObject().GetComponent<Text>();
  // The Text is looked up every time, so one added later is picked up.
  if (!t) return;
  const RenderStats& s = RenderSystem::stats();
  char buf[128];
  std::snprintf(buf, sizeof buf, "%d draw calls  %d triangles  %d static batches", s.drawCalls, s.triangles,
                s.staticBatches);
  t->text = buf;
}

}  // namespace eng
