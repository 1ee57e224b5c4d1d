#pragma once
// Surface response of a collider: friction and bounciness, each in [0, 1].
#include <memory>

#include "engine/core/FieldCodec.h"

namespace eng {

struct PhysicsMaterial {
  float dynamicFriction = 0.6f;  // [0, 1]; also used as the static friction
  float bounciness = 0.0f;       // [0, 1]; 1 keeps all of the speed on a bounce
};

// Scene data gives a material as {"dynamicFriction": 0.2, "bounciness": 0.8} or null (none).
template <>
struct FieldCodec<std::shared_ptr<PhysicsMaterial>> {
  static void Load(std::shared_ptr<PhysicsMaterial>& v, const nlohmann::json& j, LoadContext& ctx);
  static nlohmann::json Save(const std::shared_ptr<PhysicsMaterial>& v);
  static void Copy(std::shared_ptr<PhysicsMaterial>& d, const std::shared_ptr<PhysicsMaterial>& s, CopyContext&) {
    d = s;
  }
};

}  // namespace eng
