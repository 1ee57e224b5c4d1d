/*
 * Sets the point count of a holder's line renderer to two or to none, and throws an error naming
 * the holder when it has no such component.
 */
#include "game/traversal/Rope.h"

#include <string>

#include "engine/core/GameObject.h"
#include "engine/render/LineRenderer.h"

namespace game::rope {
namespace {

eng::LineRenderer& LineOf(const eng::GameObject& holder) {
  auto* line = holder.GetComponent<eng::LineRenderer>();
  if (!line) throw eng::MissingReferenceError("object '" + holder.name + "' has no LineRenderer for the rope");
  return *line;
}

}  // namespace

void Draw(const eng::GameObject& holder, const eng::Vec3& from, const eng::Vec3& to) {
  eng::LineRenderer& line = LineOf(holder);
  // The count comes first: after Clear there are no slots for the two points.
  line.SetPositionCount(2);
  line.SetPosition(0, from);
  line.SetPosition(1, to);
}

void Clear(const eng::GameObject& holder) { LineOf(holder).SetPositionCount(0); }

std::vector<eng::Vec3> Points(const eng::GameObject& holder) { return LineOf(holder).positions; }

}  // namespace game::rope
