#pragma once
// The drawing service of a scene. Each frame it works out which renderers an enabled camera
// sees (and tells their objects' components when that changes), then draws every enabled
// camera in depth order into its target and calls the after-render callbacks of the camera's
// object. Static objects are merged into batches by material and area. Without a drawing
// device (RenderMode::None) visibility and the after-render callbacks still run; only the
// pixels are skipped.
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/core/SceneIndex.h"
#include "engine/core/SceneSystem.h"
#include "engine/render/Camera.h"
#include "engine/render/PointLightPick.h"
#include "engine/render/Renderer.h"
#include "engine/render/VisibilityGrid.h"

namespace eng {

class MeshRenderer;
class DrawGroup;
struct BatchKey;
struct ShadowMap;  // the sun's depth map, shared by the cameras

// One opaque surface to draw: a mesh with its material and colour, placed by one model matrix
// or, for a part-merged mesh (PartMesh), by `partCount` of the list's matrices from `partsAt`.
struct DrawItem {
  Mesh* mesh = nullptr;
  Mat4 model;
  int partsAt = -1, partCount = 0;
  const Material* material = nullptr;
  Color color = Color::White();
  float distance = 0;  // world units from the eye to its box
  // What it draws: a renderer of its own, a static batch or a draw group.
  const Renderer* renderer = nullptr;
  int batch = -1;
  const DrawGroup* group = nullptr;
};

// What a pass draws from: its view volume, the eye its distances are measured from, how far
// from the eye the volume reaches (its far corners), and whether only the renderers that a
// camera saw in this frame's visibility pass qualify (a camera's view) or all (the sun's shadow).
struct DrawView {
  Frustum frustum;
  Vec3 eye;
  float reach = 1e30f;
  bool seenOnly = true;
};

struct DrawList {
  std::vector<DrawItem> items;
  std::vector<Mat4> matrices;
};

struct RenderStats {
  int drawCalls = 0;  // draw calls submitted in the last frame (all cameras)
  int triangles = 0;
  int staticBatches = 0;     // merged batches that exist
  int visibleRenderers = 0;  // renderers seen by at least one camera
  int cameras = 0;
};

class RenderSystem : public SceneSystem, private ComponentWatcher {
 public:
  RenderSystem();
  ~RenderSystem() override;

  void OnSceneStarted() override;
  void UpdateVisibility() override;
  void Render() override;
  void EndOfFrame() override;

  // Whether any enabled camera sees `r` now (no notifications).
  bool ComputeVisible(const Renderer& r);
  // Before this frame's visibility pass: false when `b`, grown by a centimetre, is outside the
  // view of every enabled camera, so that no renderer inside `b` can be seen (a quick answer
  // for a group of parts). True otherwise, and always once the pass has run.
  bool MaySeeBeforePass(const Bounds& b);
  // Calls `told(now)` at each visibility pass that finds `r` coming into some camera's view
  // (true) or leaving every camera's (false), as its own object's components hear it: a car
  // asleep listens to its parts this way instead of asking every frame. Kept while `r` lives;
  // a call must not destroy `r`.
  void WatchVisibility(Renderer& r, std::function<void(bool)> told);
  static const RenderStats& stats();
  // The frame whose visibility pass has run last (-1 before any).
  static long long LastPassFrame();
  // Counts a draw call made outside the 3D pass (the interface) in this frame's figures.
  static void CountDrawCall(int triangles);

  // Writes the screen, as drawn in the current frame (3D and interface), to `file` as PNG at
  // the end of the frame; `done` learns whether it worked. Without a device it fails.
  static void RequestScreenCapture(std::string file, std::function<void(bool)> done = {});

  // The opaque surfaces inside the view: the static batches it touches, and of the other
  // renderers those that this frame's visibility pass found seen (a camera's view) or all whose
  // box it touches (the sun's shadow). Beyond the quality level's detail distance from the eye
  // round shapes come in their simpler copies.
  void CollectOpaque(const DrawView& view, DrawList& out);
  // Renderers that an enabled camera saw in the last visibility pass, in no order.
  const std::vector<Renderer*>& seenRenderers() const { return seen_; }
  // The static batch that draws `r`, -1 for none.
  static int BatchOf(const Renderer& r) { return r.batch_; }

  // Rebuilds the merged batches of static objects (after static objects were added or moved).
  void RebuildStaticBatches();
  // Brings the batches up to date before drawing: members that moved, lost their static mark or
  // were switched off leave their batch; once static, on and still again they rejoin it. Only
  // the batches with a member that the scene reported changed are looked at, and only those
  // that lost or gained a member are merged again.
  void RefreshStaticBatches();
  // Batches merged again by RefreshStaticBatches since the scene started.
  long long rebatchCount() const { return rebatches_; }
  int staticBatchCount() const { return static_cast<int>(batches_.size()); }

 private:
  struct Batch;
  struct CameraPass;
  void JoinBatch(MeshRenderer& r);
  void CollectCameras(std::vector<Camera*>& out) const;
  // One camera's passes, each a function below in drawing order.
  void DrawCamera(Camera& cam);
  void GatherLights(CameraPass& pass);
  void PickNearestPointLights(CameraPass& pass);
  void ClearTarget(const CameraPass& pass);
  void DrawSky(const CameraPass& pass);
  void UseLitProgram(const CameraPass& pass);
  void BindSunShadows(const CameraPass& pass);
  void DrawShadowMap(const CameraPass& pass, ShadowMap& sm);
  void Take(Renderer& r, const DrawView& view, DrawList& out);
  bool TakeGroup(DrawGroup& g, const Renderer& member, const Vec3& eye, DrawList& out);
  void CheckBatch(int batch);
  Mesh& BatchMesh(Batch& b, bool simpler);
  void DrawLines(const CameraPass& pass);
  void DrawSeeThrough(const CameraPass& pass);
  void OnWatchedComponentChanged(Component& c) override;
  void TrackNewRenderers();
  bool SeenByAnyCamera(const Renderer& r) const;
  bool AskedCamerasMaySee(const Bounds& b);
  void SetPassVisible(Renderer& r, bool now);
  void SetSeen(Renderer& r, bool seen);

  // Visibility bookkeeping: every renderer of the scene is either in the grid (static-marked
  // ones, and meshes that have not moved for a while: parked and sleeping cars) or in the list
  // of moving ones, tested one by one each pass. A resting mesh that moves comes back to the list.
  struct Moving {
    Renderer* renderer;
    uint32_t change;  // its transform's change count when last looked at
    int stillPasses;  // passes since it last moved
    bool mayRest;     // a plain mesh: its box only changes when it moves
  };
  static constexpr int kRestPasses = 30;
  void StartMoving(Renderer& r);
  void StopMoving(const Renderer& r);
  VisibilityGrid grid_;
  std::vector<Moving> moving_;
  std::vector<PointLightSource> pointLights_;  // this pass: every point light that shines
  std::unordered_map<const Renderer*, size_t> movingSlot_;
  std::vector<Renderer*> regrid_;   // grid members that changed since the last pass
  std::vector<Renderer*> changed_;  // this pass: renderers whose seen state changes
  uint64_t trackedBefore_ = 0;      // creation order up to which renderers are tracked
  long long passFrame_ = -1;
  std::vector<Renderer*> seen_;  // renderers whose objects were last told they are visible
  std::unordered_map<const Renderer*, std::vector<std::function<void(bool)>>> visibilityWatchers_;
  long long listStamp_ = 0;      // counts the draw lists collected, so a group is listed once
  DrawList drawList_;            // reused by every pass

  std::vector<std::unique_ptr<Batch>> batches_;
  // Members that left their batch and may rejoin it, with their transform's change count.
  std::vector<std::pair<Ref<MeshRenderer>, uint32_t>> left_;
  std::vector<int> checkBatches_;  // batches with a member the scene reported changed
  long long rebatches_ = 0;
  std::vector<Camera*> cameras_;
  std::vector<Frustum> frusta_;
  long long frustaFrame_ = -1;
  // Every camera of the scene (switched off ones too) as of a component order, for visibility
  // asked for before a pass.
  std::vector<Ref<Camera>> askedCameras_;
  uint64_t askedCamerasOrder_ = ~uint64_t{0};
  long long shadowFrame_ = -1;  // frame whose sun depth map is drawn
  Mat4 shadowMat_;
};

}  // namespace eng
