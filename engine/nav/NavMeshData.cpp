/*
 * Ties one mesh to the component's lifetime: Awake loads it, keeps a shared reference and gives
 * the same pointer to the scene's NavMeshSystem, and OnDestroy takes it back.
 */
#include "engine/nav/NavMeshData.h"

#include "engine/core/Content.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/GameObject.h"
#include "engine/core/Log.h"
#include "engine/core/Registry.h"
#include "engine/core/Scene.h"
#include "engine/nav/NavMeshAsset.h"
#include "engine/nav/NavMeshSystem.h"

namespace eng {

void NavMeshData::Awake() {
  Scene* s = gameObject().scene();
  NavMeshSystem* nav = s ? s->GetSystem<NavMeshSystem>() : nullptr;
  if (!nav) return;
  std::string where = DataFilePrefix("file") + "NavMeshData on object '" + gameObject().name + "'";
  if (file.empty()) {
    Log::Error(where + ": no navigation mesh file is named; the scene has no navigation mesh");
    return;
  }
  std::string error;
  // A SceneDataError thrown here leaves asset_ null, so it is reported by the same branch as a
  // load that returns null.
  try {
    asset_ = NavMeshAsset::Load(Content::PathOf(file), error);
  } catch (const SceneDataError& e) { error = e.what(); }
  if (!asset_) {
    Log::Error(where + ": cannot load navigation mesh '" + file + "': " + error);
    return;
  }
  nav->SetNavMesh(asset_);
}

void NavMeshData::OnDestroy() {
  Scene* s = gameObject().scene();
  NavMeshSystem* nav = s ? s->GetSystem<NavMeshSystem>() : nullptr;
  // The system may hold a different mesh by now, so it is cleared only while it still has this
  // one.
  if (nav && asset_ && nav->navMesh() == asset_) nav->SetNavMesh(nullptr);
  asset_.reset();
}

ENG_REGISTER_COMPONENT(NavMeshData, "NavMeshData") { c.Field("file", &NavMeshData::file); }

}  // namespace eng
