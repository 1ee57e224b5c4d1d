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
#include "engine/render/Renderer.h"
#include "engine/render/VisibilityGrid.h"

namespace eng {

class MeshRenderer;
struct BatchKey;
struct ShadowMap;  // the sun's depth map, shared by the cameras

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
  static const RenderStats& stats();
  // The frame whose visibility pass has run last (-1 before any).
  static long long LastPassFrame();
  // Counts a draw call made outside the 3D pass (the interface) in this frame's figures.
  static void CountDrawCall(int triangles);

  // Writes the screen, as drawn in the current frame (3D and interface), to `file` as PNG at
  // the end of the frame; `done` learns whether it worked. Without a device it fails.
  static void RequestScreenCapture(std::string file, std::function<void(bool)> done = {});

  // Rebuilds the merged batches of static objects (after static objects were added or moved).
  void RebuildStaticBatches();
  // Brings the batches up to date before drawing: members that moved, lost their static mark or
  // were switched off leave their batch; once static, on and still again they rejoin it. Only
  // the batches that changed are merged again.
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
  void ClearTarget(const CameraPass& pass);
  void DrawSky(const CameraPass& pass);
  void UseLitProgram(const CameraPass& pass);
  void BindSunShadows(const CameraPass& pass);
  void DrawShadowMap(const CameraPass& pass, ShadowMap& sm);
  template <class Fn>
  void ForEachOpaque(const Frustum& f, const Fn& fn);
  void DrawLines(const CameraPass& pass);
  void DrawSeeThrough(const CameraPass& pass);
  void OnWatchedComponentChanged(Component& c) override;
  void TrackNewRenderers();
  bool SeenByAnyCamera(const Renderer& r) const;
  bool AskedCamerasMaySee(const Bounds& b);
  void SetPassVisible(Renderer& r, bool now);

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
  std::unordered_map<const Renderer*, size_t> movingSlot_;
  std::vector<Renderer*> regrid_;   // grid members that changed since the last pass
  std::vector<Renderer*> changed_;  // this pass: renderers whose seen state changes
  uint64_t trackedBefore_ = 0;      // creation order up to which renderers are tracked
  long long passFrame_ = -1;
  int visibleCount_ = 0;

  std::vector<std::unique_ptr<Batch>> batches_;
  // Members that left their batch and may rejoin it, with their transform's change count.
  std::vector<std::pair<Ref<MeshRenderer>, uint32_t>> left_;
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
