#include "engine/render/RenderSystem.h"

#include <GLES3/gl3.h>

#include <algorithm>
#include <map>
#include <tuple>

#include "engine/core/Log.h"
#include "engine/core/Scene.h"
#include "engine/core/Time.h"
#include "engine/render/DrawGroup.h"
#include "engine/render/GlDevice.h"
#include "engine/render/GlShaders.h"
#include "engine/render/Light.h"
#include "engine/render/LineRenderer.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/RenderSettings.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/SkinnedMeshRenderer.h"

namespace eng {

namespace {
RenderStats gStats;
long long gLastPassFrame = -1;  // frame whose visibility pass has run, in the running scene
RenderStats gCounting;

struct CaptureRequest {
  std::string file;
  std::function<void(bool)> done;
};
std::vector<CaptureRequest>& Captures() {
  static std::vector<CaptureRequest> c;
  return c;
}

[[maybe_unused]] const bool kRegistered =
    RegisterSceneSystem(SceneStage::Render, [] { return std::make_unique<RenderSystem>(); });

constexpr float kBatchCell = 30.0f;  // world units: static batches are split on this grid for culling
// World units: the street's surface and what lies on it stay below this; the undersides there are
// never seen, so static batches leave them out.
constexpr float kGroundHeight = 0.06f;

// Lighting for one camera pass.
struct LightSetup {
  Vec3 sunDir{0.3f, 0.8f, -0.5f};  // towards the sun
  Color sunColor{0, 0, 0, 1};
  Vec3 pointPos[kMaxPointLights];
  Color pointColor[kMaxPointLights];
  float pointRange[kMaxPointLights] = {};
  int pointCount = 0;
  RenderSettings defaults;
  const RenderSettings* settings = &defaults;
};

void Rgb(int loc, const Color& c, float k = 1) { glUniform3f(loc, c.r * k, c.g * k, c.b * k); }

// Upper 3x3 of the inverse transpose, for normals under non-uniform scale.
void NormalMatrix(const Mat4& model, float out[9]) {
  Mat4 inv = model.Inverse();
  for (int c = 0; c < 3; ++c)
    for (int r = 0; r < 3; ++r) out[c * 3 + r] = inv.at(c, r);
}
}  // namespace

// The sun's depth map: one per device, reused by every camera.
// Its side follows the quality level; a change of level makes a new one.
struct ShadowMap {
  int size = 0;
  unsigned fbo = 0, depth = 0;
};
ShadowMap& SunShadowMap() {
  ShadowMap& m = GlDevice::Get()->Resource<ShadowMap>();
  int size = QualitySettings::shadowMapSize;
  if (!m.fbo || m.size != size) {
    if (m.fbo) {
      glDeleteFramebuffers(1, &m.fbo);
      glDeleteTextures(1, &m.depth);
    }
    m.size = size;
    glGenTextures(1, &m.depth);
    glBindTexture(GL_TEXTURE_2D, m.depth);
    glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, m.size, m.size, 0, GL_DEPTH_COMPONENT, GL_UNSIGNED_INT,
                 nullptr);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
    glGenFramebuffers(1, &m.fbo);
    glBindFramebuffer(GL_FRAMEBUFFER, m.fbo);
    glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, m.depth, 0);
    GLenum none = GL_NONE;
    glDrawBuffers(1, &none);
    glReadBuffer(GL_NONE);
    if (glCheckFramebufferStatus(GL_FRAMEBUFFER) != GL_FRAMEBUFFER_COMPLETE)
      Log::Error("the sun's shadow map is incomplete");
  }
  return m;
}

Mat4 Ortho(float halfW, float halfH, float n, float f) {
  Mat4 r;
  r.at(0, 0) = 1 / halfW;
  r.at(1, 1) = 1 / halfH;
  r.at(2, 2) = -2 / (f - n);
  r.at(2, 3) = -(f + n) / (f - n);
  return r;
}

struct BatchKey {
  Texture2D* texture;
  bool lit;
  int cellX, cellZ;
  bool operator==(const BatchKey&) const = default;
};

struct RenderSystem::Batch {
  std::shared_ptr<Material> material;  // the members' shared material (colour baked into vertices)
  Mesh mesh;
  Mesh coarse;  // the same in the members' simpler shapes, made when first drawn
  bool coarseStale = true;
  bool check = false;                                           // listed in checkBatches_
  std::vector<std::pair<Ref<MeshRenderer>, uint32_t>> members;  // with the transform change count
  BatchKey key;
};

namespace {
// What a static renderer is merged by: texture, lighting and its cell of the batch grid.
BatchKey KeyOf(MeshRenderer& r) {
  const MaterialRef& m = r.sharedMaterial();
  Vec3 c = r.worldBounds().center();
  return {m ? m->mainTexture.get() : nullptr, m ? m->lit : true, GridCell(c.x, kBatchCell), GridCell(c.z, kBatchCell)};
}

const Material& DefaultMaterial() {
  static const Material m;
  return m;
}

bool Batchable(MeshRenderer& r) {
  if (!r.gameObject().isStatic() || !r.sharedMesh() || !r.isActiveAndEnabled()) return false;
  const MaterialRef& m = r.sharedMaterial();
  return !(m && m->color.a < 1);  // see-through surfaces are drawn one by one, sorted
}

void AppendMember(Mesh& mesh, MeshRenderer& r, bool simpler = false) {
  const MaterialRef& m = r.sharedMaterial();
  const Mesh& shape = simpler && r.sharedMesh()->simpler ? *r.sharedMesh()->simpler : *r.sharedMesh();
  const Material& look = m ? *m : DefaultMaterial();
  size_t first = mesh.indices.size();
  mesh.Append(shape, r.transform().localToWorldMatrix(),
              {look.color, look.tiling, look.glossiness, look.offset, look.emission});
  mesh.DropUndersides(first, kGroundHeight);
}

// Distance from `eye` to the nearest point of `b` (0 inside).
float DistanceTo(const Vec3& eye, const Bounds& b) {
  Vec3 nearest = Min(Max(eye, b.min), b.max);
  return Distance(eye, nearest);
}
}  // namespace

RenderSystem::RenderSystem() = default;
RenderSystem::~RenderSystem() = default;

const RenderStats& RenderSystem::stats() { return gStats; }
long long RenderSystem::LastPassFrame() { return gLastPassFrame; }

void RenderSystem::CountDrawCall(int triangles) {
  ++gCounting.drawCalls;
  gCounting.triangles += triangles;
}

void RenderSystem::RequestScreenCapture(std::string file, std::function<void(bool)> done) {
  Captures().push_back({std::move(file), std::move(done)});
}

void RenderSystem::OnSceneStarted() { RebuildStaticBatches(); }

void RenderSystem::RebuildStaticBatches() {
  for (auto& b : batches_)
    for (auto& [r, count] : b->members)
      if (MeshRenderer* m = r.Get()) m->batch_ = -1;
  batches_.clear();
  left_.clear();
  checkBatches_.clear();
  for (MeshRenderer* r : scene().FindObjectsOfType<MeshRenderer>()) {
    if (!r->gameObject().isStatic() || !r->sharedMesh()) continue;
    const MaterialRef& m = r->sharedMaterial();
    if (m && m->color.a < 1) continue;  // see-through surfaces are drawn one by one, sorted
    JoinBatch(*r);
  }
  // The first refresh looks at every batch once: members that are off leave it until they are on.
  for (size_t i = 0; i < batches_.size(); ++i) CheckBatch(static_cast<int>(i));
}

void RenderSystem::CheckBatch(int batch) {
  Batch& b = *batches_[static_cast<size_t>(batch)];
  if (b.check) return;
  b.check = true;
  checkBatches_.push_back(batch);
}

void RenderSystem::JoinBatch(MeshRenderer& r) {
  BatchKey key = KeyOf(r);
  size_t i = 0;
  while (i < batches_.size() && !(batches_[i]->key == key)) ++i;
  if (i == batches_.size()) {
    batches_.push_back(std::make_unique<Batch>());
    const MaterialRef& m = r.sharedMaterial();
    // The batch's own material: colour, tiling and gloss are baked into the merged vertices.
    batches_.back()->material = m ? m->Clone() : std::make_shared<Material>();
    batches_.back()->material->color = Color::White();
    batches_.back()->material->tiling = {1, 1};
    batches_.back()->material->glossiness = 1;
    batches_.back()->material->offset = {0, 0};
    batches_.back()->material->emission = 1;
    batches_.back()->key = key;
  }
  Batch& batch = *batches_[i];
  AppendMember(batch.mesh, r);
  batch.coarseStale = true;
  batch.members.push_back({Ref<MeshRenderer>(&r), r.transform().changeCount()});
  r.batch_ = static_cast<int>(i);
  scene().Watch(r, this);  // a move, a switch or a destroy marks its batch for a look
}

Mesh& RenderSystem::BatchMesh(Batch& b, bool simpler) {
  if (!simpler) return b.mesh;
  if (b.coarseStale) {
    b.coarse.Clear();
    for (auto& [ref, count] : b.members)
      if (MeshRenderer* m = ref.Get()) AppendMember(b.coarse, *m, true);
    b.coarseStale = false;
  }
  return b.coarse;
}

// Keeps the batches current one batch at a time. A member that moves, loses its static mark or
// is switched off leaves its batch and is drawn on its own, like any moving object (a knocked
// street prop); it rejoins its batch once it is static and on again and has held still for a
// frame. Only the batches that lost or gained a member are merged again.
void RenderSystem::RefreshStaticBatches() {
  std::vector<size_t> dirty;
  std::vector<int> check;
  check.swap(checkBatches_);
  for (int c : check) {
    size_t i = static_cast<size_t>(c);
    Batch& b = *batches_[i];
    b.check = false;
    bool changed = false;
    for (size_t k = 0; k < b.members.size();) {
      auto& [ref, count] = b.members[k];
      MeshRenderer* m = ref.Get();
      if (m && Batchable(*m) && m->transform().changeCount() == count) {
        ++k;
        continue;
      }
      if (m) {
        m->batch_ = -1;
        left_.push_back({ref, m->transform().changeCount()});
      }
      b.members.erase(b.members.begin() + static_cast<long>(k));
      changed = true;
    }
    if (changed) dirty.push_back(i);
  }
  for (size_t k = 0; k < left_.size();) {
    auto& [ref, count] = left_[k];
    MeshRenderer* m = ref.Get();
    if (m && m->batch_ < 0 && !(Batchable(*m) && m->transform().changeCount() == count)) {
      count = m->transform().changeCount();
      ++k;
      continue;
    }
    if (m && m->batch_ < 0) {
      size_t before = batches_.size();
      BatchKey key = KeyOf(*m);
      size_t i = 0;
      while (i < before && !(batches_[i]->key == key)) ++i;
      if (i < before) {
        batches_[i]->members.push_back({ref, m->transform().changeCount()});
        m->batch_ = static_cast<int>(i);
        dirty.push_back(i);
      } else {
        JoinBatch(*m);
      }
    }
    left_.erase(left_.begin() + static_cast<long>(k));
  }
  std::sort(dirty.begin(), dirty.end());
  dirty.erase(std::unique(dirty.begin(), dirty.end()), dirty.end());
  for (size_t i : dirty) {
    Batch& b = *batches_[i];
    b.mesh.Clear();
    for (auto& [ref, count] : b.members)
      if (MeshRenderer* m = ref.Get()) AppendMember(b.mesh, *m);
    b.coarseStale = true;
    ++rebatches_;
  }
}

void RenderSystem::CollectCameras(std::vector<Camera*>& out) const {
  out = scene().FindObjectsOfType<Camera>();
  std::stable_sort(out.begin(), out.end(), [](Camera* a, Camera* b) { return a->depth < b->depth; });
}

bool RenderSystem::ComputeVisible(const Renderer& r) {
  bool passDone = passFrame_ == Time::frameCount();
  if (passDone && (grid_.Contains(r) || movingSlot_.count(&r))) return r.notifiedVisible_;  // this frame's pass
  if (!r.isActiveAndEnabled()) return false;
  Bounds b = r.worldBounds();
  if (passDone) {
    for (const Frustum& f : frusta_)
      if (f.Test(b) != FrustumTest::Outside) return true;
    return false;
  }
  return AskedCamerasMaySee(b);
}

void RenderSystem::WatchVisibility(Renderer& r, std::function<void(bool)> told) {
  scene().Watch(r, this);  // so that its end drops the calls
  visibilityWatchers_[&r].push_back(std::move(told));
}

bool RenderSystem::MaySeeBeforePass(const Bounds& b) {
  if (passFrame_ == Time::frameCount()) return true;
  Vec3 grow{0.01f, 0.01f, 0.01f};
  return AskedCamerasMaySee({b.min - grow, b.max + grow});
}

// Before this frame's pass cameras may have moved, or been switched, since the last one; the
// view volumes are asked for again (each camera keeps its own while it stays as it was). The
// scene's cameras are looked up again only once a component was added since.
bool RenderSystem::AskedCamerasMaySee(const Bounds& b) {
  if (askedCamerasOrder_ != scene().nextComponentOrder()) {
    askedCameras_.clear();
    for (Camera* c : scene().FindObjectsOfType<Camera>(true)) askedCameras_.emplace_back(c);
    askedCamerasOrder_ = scene().nextComponentOrder();
  }
  for (const Ref<Camera>& ref : askedCameras_) {
    Camera* c = ref.Get();
    if (!c || c->IsDestroyed() || !c->isActiveAndEnabled()) continue;
    if (c->frustum().Test(b) != FrustumTest::Outside) return true;
  }
  return false;
}

// Still renderers (a mesh on an object marked static) go into the grid; the others are tested
// one by one. All are watched, so that a still one that is switched, moved or destroyed is
// looked at again.
void RenderSystem::TrackNewRenderers() {
  std::vector<Renderer*> fresh;
  scene().ForEachObjectOfTypeSince<Renderer>(trackedBefore_, [&](Component& c) {
    fresh.push_back(static_cast<Renderer*>(&c));
    return true;
  });
  trackedBefore_ = scene().nextComponentOrder();
  std::vector<DrawGroup*> joined;  // groups that a new renderer was made under
  for (Renderer* r : fresh) {
    for (Transform* t = &r->transform(); t; t = t->parent())
      if (auto* g = t->gameObject().GetComponent<DrawGroup>(); g && g->isActiveAndEnabled() && r->group_ != g) {
        if (std::find(joined.begin(), joined.end(), g) == joined.end()) joined.push_back(g);
        break;
      }
    scene().Watch(*r, this);
    r->drawKind_ = dynamic_cast<MeshRenderer*>(r)          ? Renderer::DrawKind::Mesh
                   : dynamic_cast<SkinnedMeshRenderer*>(r) ? Renderer::DrawKind::Skinned
                   : dynamic_cast<LineRenderer*>(r)        ? Renderer::DrawKind::Line
                                                           : Renderer::DrawKind::Other;
    if (r->gameObject().isStatic() && r->drawKind_ == Renderer::DrawKind::Mesh) {
      grid_.Insert(*r, r->worldBounds());
    } else {
      StartMoving(*r);
    }
  }
  for (DrawGroup* g : joined) g->Refresh();
}

void RenderSystem::StartMoving(Renderer& r) {
  movingSlot_[&r] = moving_.size();
  moving_.push_back({&r, r.transform().changeCount(), 0, dynamic_cast<MeshRenderer*>(&r) != nullptr});
}

void RenderSystem::StopMoving(const Renderer& r) {
  auto it = movingSlot_.find(&r);
  if (it == movingSlot_.end()) return;
  size_t i = it->second;
  movingSlot_.erase(it);
  if (i + 1 < moving_.size()) {
    moving_[i] = moving_.back();
    movingSlot_[moving_[i].renderer] = i;
  }
  moving_.pop_back();
}

void RenderSystem::OnWatchedComponentChanged(Component& c) {
  auto* r = static_cast<Renderer*>(&c);
  if (c.IsDestroyed()) visibilityWatchers_.erase(r);
  if (r->batch_ >= 0) CheckBatch(r->batch_);
  bool inGrid = grid_.Contains(*r);
  if (!inGrid && !movingSlot_.count(r)) return;
  if (!c.IsDestroyed()) {
    if (inGrid && !r->gameObject().isStatic()) {  // a resting mesh stirs
      grid_.Erase(*r);
      std::erase(regrid_, r);
      StartMoving(*r);
    } else if (inGrid) {
      grid_.Touch(*r);
      regrid_.push_back(r);
    }
    return;
  }
  // Gone: forget it now, while it still exists. A destroyed renderer is no longer counted
  // and tells nobody.
  SetSeen(*r, false);
  grid_.Erase(*r);
  std::erase(regrid_, r);
  std::erase(changed_, r);
  StopMoving(*r);
}

bool RenderSystem::SeenByAnyCamera(const Renderer& r) const {
  if (!r.isActiveAndEnabled()) return false;
  return TestAgainstAll(frusta_, r.worldBounds()) != FrustumTest::Outside;
}

void RenderSystem::SetPassVisible(Renderer& r, bool now) {
  if (now != r.notifiedVisible_) changed_.push_back(&r);
}

void RenderSystem::SetSeen(Renderer& r, bool seen) {
  r.notifiedVisible_ = seen;
  if (seen && r.seenSlot_ < 0) {
    r.seenSlot_ = static_cast<int>(seen_.size());
    seen_.push_back(&r);
  } else if (!seen && r.seenSlot_ >= 0) {
    seen_[static_cast<size_t>(r.seenSlot_)] = seen_.back();
    seen_[static_cast<size_t>(r.seenSlot_)]->seenSlot_ = r.seenSlot_;
    seen_.pop_back();
    r.seenSlot_ = -1;
  }
}

void RenderSystem::UpdateVisibility() {
  CollectCameras(cameras_);
  frusta_.clear();
  for (Camera* c : cameras_) frusta_.push_back(c->frustum());
  frustaFrame_ = Time::frameCount();

  TrackNewRenderers();
  std::vector<Renderer*> regrid;
  regrid.swap(regrid_);
  std::sort(regrid.begin(), regrid.end());
  regrid.erase(std::unique(regrid.begin(), regrid.end()), regrid.end());
  for (Renderer* r : regrid) grid_.Insert(*r, r->worldBounds());  // moved or switched

  changed_.clear();
  grid_.Sweep(frusta_, [&](Renderer& r, const Bounds& b, FrustumTest cell) {
    // The box first: it sits in the grid's own memory, the renderer's state does not.
    bool now = cell != FrustumTest::Outside &&
               (cell == FrustumTest::Inside || TestAgainstAll(frusta_, b) != FrustumTest::Outside) &&
               r.isActiveAndEnabled();
    SetPassVisible(r, now);
  });
  for (size_t i = 0; i < moving_.size();) {
    Moving& m = moving_[i];
    Renderer& r = *m.renderer;
    SetPassVisible(r, SeenByAnyCamera(r));
    uint32_t change = r.transform().changeCount();
    if (change != m.change) {
      m.change = change;
      m.stillPasses = 0;
    } else if (m.mayRest && ++m.stillPasses >= kRestPasses) {
      StopMoving(r);  // the last one takes its place, and is looked at next
      grid_.Insert(r, r.worldBounds());
      continue;
    }
    ++i;
  }

  // Changes are told in creation order, each worked out again as it is told (a callback may
  // have switched or moved what follows it).
  std::vector<Renderer*> changed;
  changed.swap(changed_);
  std::sort(changed.begin(), changed.end(),
            [](const Renderer* a, const Renderer* b) { return a->creationOrder() < b->creationOrder(); });
  passFrame_ = Time::frameCount();
  gLastPassFrame = passFrame_;
  for (Renderer* r : changed) {
    if (!grid_.Contains(*r) && !movingSlot_.count(r)) continue;  // destroyed by a callback
    bool now = SeenByAnyCamera(*r);
    if (now == r->notifiedVisible_) continue;
    SetSeen(*r, now);
    if (r->gameObject().listensForVisibility()) {
      // Copy the list: a callback may add components to the object.
      std::vector<Component*> targets;
      for (const auto& c : r->gameObject().components()) targets.push_back(c.get());
      for (Component* c : targets) {
        if (c->IsDestroyed() || !c->isActiveAndEnabled()) continue;
        if (now) Scene::Call(*c, "OnBecameVisible", [c] { c->OnBecameVisible(); });
        else Scene::Call(*c, "OnBecameInvisible", [c] { c->OnBecameInvisible(); });
      }
    }
    // Looked up again: a component's callback may have destroyed the renderer.
    if (auto it = visibilityWatchers_.find(r); it != visibilityWatchers_.end()) {
      std::vector<std::function<void(bool)>> told = it->second;
      for (const auto& f : told) f(now);
    }
  }
  gCounting.visibleRenderers = static_cast<int>(seen_.size());
}

void RenderSystem::Render() {
  gCounting.drawCalls = 0;
  gCounting.triangles = 0;
  gCounting.cameras = 0;
  GlDevice* device = GlDevice::Get();
  if (device && Programs()) {
    RefreshStaticBatches();
    device->BeginSceneDrawing();
    int w, h;
    device->SceneSize(w, h);
    RenderTexture::Bind(nullptr);
    glViewport(0, 0, w, h);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  }
  gCounting.staticBatches = static_cast<int>(batches_.size());
  std::vector<Camera*> cams = cameras_;  // from this frame's visibility pass
  for (Camera* cam : cams) {
    if (cam->IsDestroyed() || !cam->isActiveAndEnabled()) continue;
    ++gCounting.cameras;
    if (device && Programs()) DrawCamera(*cam);
    RenderTexture::active = cam->targetTexture;
    if (device) RenderTexture::Bind(cam->targetTexture);
    std::vector<Component*> targets;
    for (const auto& c : cam->gameObject().components()) targets.push_back(c.get());
    for (Component* c : targets)
      if (!c->IsDestroyed() && c->isActiveAndEnabled())
        Scene::Call(*c, "OnPostRender", [c, cam] { c->OnPostRender(*cam); });
  }
  if (device) device->EndSceneDrawing();
  RenderTexture::Bind(nullptr);
  if (device) {
    int w, h;
    device->DrawableSize(w, h);
    glViewport(0, 0, w, h);
  }
}

// What the passes of one camera share: its target, matrices and the scene's lights.
struct RenderSystem::CameraPass {
  explicit CameraPass(Camera& c) : cam(c), gp(*Programs()), w(c.pixelWidth()), h(c.pixelHeight()) {}
  Camera& cam;
  GlPrograms& gp;
  int w, h;
  LightSetup ls;  // holds a pointer into itself: built in place, never copied
  bool haveSun = false, sunShadows = false;
  Mat4 viewProj;
  Frustum frustum;
  float reach = 0;  // world units from the camera to the far corners of its view
  Vec3 camPos;
  bool fog = false;  // the settings' fog, or fog forced on by a pulled-in far plane
  float fogStart = 0, fogEnd = 0;
  const RenderSettings& settings() const { return *ls.settings; }
};

namespace {

// Hands a program the placement of one surface: its part matrices, or its model matrix.
void SetPlacement(int partsLoc, int partCountLoc, int modelLoc, const DrawList& list, const DrawItem& d) {
  glUniform1i(partCountLoc, d.partCount);
  if (d.partCount > 0)
    glUniformMatrix4fv(partsLoc, d.partCount, GL_FALSE, list.matrices[static_cast<size_t>(d.partsAt)].m);
  else glUniformMatrix4fv(modelLoc, 1, GL_FALSE, d.model.m);
}

// Whether a surface is drawn through a mirroring matrix (its triangles turn round on screen).
bool Mirrored(const DrawList& list, const DrawItem& d) {
  if (d.partCount == 0) return d.model.Determinant3() < 0;
  for (int k = 0; k < d.partCount; ++k)
    if (list.matrices[static_cast<size_t>(d.partsAt + k)].Determinant3() < 0) return true;
  return false;
}

// One surface with the lit program (already in use).
void DrawLit(const LitProgram& L, const DrawList& list, const DrawItem& d) {
  Mesh& mesh = *d.mesh;
  const Material& m = *d.material;
  const Color& color = d.color;
  if (mesh.indices.empty()) return;
  SetPlacement(L.parts, L.partCount, L.model, list, d);
  if (d.partCount == 0) {
    float nm[9];
    NormalMatrix(d.model, nm);
    glUniformMatrix3fv(L.normalMat, 1, GL_FALSE, nm);
  }
  glUniform4f(L.color, color.r, color.g, color.b, color.a);
  glUniform2f(L.tiling, m.tiling.x, m.tiling.y);
  glUniform2f(L.offset, m.offset.x, m.offset.y);
  glUniform1f(L.emission, m.emission);
  glUniform1f(L.lit, m.lit ? 1.0f : 0.0f);
  glUniform1f(L.gloss, m.glossiness);
  Texture2D* tex = m.mainTexture ? m.mainTexture.get() : Texture2D::White().get();
  glBindTexture(GL_TEXTURE_2D, tex->glHandle());
  mesh.Bind();
  glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(mesh.indices.size()), GL_UNSIGNED_INT, nullptr);
  ++gCounting.drawCalls;
  gCounting.triangles += static_cast<int>(mesh.triangleCount());
}

// The line as a ribbon of quads facing the camera at `camPos`, in world coordinates.
void BuildRibbon(const LineRenderer& r, const Vec3& camPos, Mesh& ribbon) {
  ribbon.vertices.clear();
  ribbon.indices.clear();
  float half = r.width * 0.5f;
  for (size_t i = 0; i < r.positions.size(); ++i) {
    Vec3 p = r.WorldPoint(i);
    Vec3 a = r.WorldPoint(i == 0 ? 0 : i - 1), b = r.WorldPoint(std::min(i + 1, r.positions.size() - 1));
    Vec3 dir = (b - a).Normalized();
    Vec3 side = Cross(dir, (camPos - p).Normalized()).Normalized() * half;
    float u = static_cast<float>(i) / static_cast<float>(r.positions.size() - 1);
    ribbon.vertices.push_back({p - side, {0, 1, 0}, {u, 0}});
    ribbon.vertices.push_back({p + side, {0, 1, 0}, {u, 1}});
    if (i > 0) {
      uint32_t k = static_cast<uint32_t>(i * 2);
      ribbon.indices.insert(ribbon.indices.end(), {k - 2, k - 1, k, k - 1, k + 1, k});
    }
  }
  ribbon.MarkChanged();
}
}  // namespace

// The passes in drawing order: clear, sky, opaque surfaces (with the sun's shadows), lines,
// then see-through surfaces from far to near.
void RenderSystem::DrawCamera(Camera& cam) {
  RenderTexture::Bind(cam.targetTexture);
  CameraPass pass(cam);
  if (!cam.targetTexture) GlDevice::Get()->SceneSize(pass.w, pass.h);
  glViewport(0, 0, pass.w, pass.h);
  GatherLights(pass);
  const RenderSettings& s = pass.settings();
  pass.fog = s.fog;
  pass.fogStart = s.fogStartDistance;
  pass.fogEnd = s.fogEndDistance;
  Mat4 projection = cam.projectionMatrix();
  // Screen cameras see no farther than the quality level's draw distance; fog fades the world
  // out before that edge.
  float drawDistance = std::max(cam.nearClipPlane * 2, QualitySettings::drawDistance);
  if (!cam.targetTexture && drawDistance < cam.farClipPlane) {
    projection = Mat4::Perspective(cam.fieldOfView, cam.aspect(), cam.nearClipPlane, drawDistance);
    float end = drawDistance * 0.95f;
    if (!pass.fog || pass.fogEnd > end) {
      pass.fogEnd = pass.fog ? std::min(pass.fogEnd, end) : end;
      pass.fogStart = pass.fog ? std::min(pass.fogStart, pass.fogEnd * 0.5f) : pass.fogEnd * 0.5f;
      pass.fog = true;
    }
  }
  pass.viewProj = projection * cam.worldToCameraMatrix();
  pass.frustum = Frustum::FromMatrix(pass.viewProj);
  float tanV = std::tan(cam.fieldOfView * 0.5f * kPi / 180.0f), tanH = tanV * cam.aspect();
  pass.reach = std::min(drawDistance, cam.farClipPlane) * std::sqrt(1 + tanV * tanV + tanH * tanH);
  pass.camPos = cam.transform().position();
  PickNearestPointLights(pass);

  ClearTarget(pass);
  UseLitProgram(pass);
  BindSunShadows(pass);
  // Near to far, so that the depth test spares the shading of what nearer surfaces hide; the
  // sky then fills only what is left.
  CollectOpaque({pass.frustum, pass.camPos, pass.reach, true}, drawList_);
  std::stable_sort(drawList_.items.begin(), drawList_.items.end(),
                   [](const DrawItem& a, const DrawItem& b) { return a.distance < b.distance; });
  for (const DrawItem& d : drawList_.items) {
    // Closed shapes show only their front faces: the back ones are skipped (unless mirrored).
    if (d.mesh->closed && !Mirrored(drawList_, d)) glEnable(GL_CULL_FACE);
    else glDisable(GL_CULL_FACE);
    DrawLit(pass.gp.lit, drawList_, d);
  }
  glDisable(GL_CULL_FACE);
  if (cam.clearFlags == CameraClear::Sky) {
    DrawSky(pass);
    glUseProgram(pass.gp.lit.id);
  }
  DrawLines(pass);
  DrawSeeThrough(pass);
  glBindVertexArray(0);
}

// The render settings, the first directional light (the sun) and every point light that shines.
void RenderSystem::GatherLights(CameraPass& pass) {
  LightSetup& ls = pass.ls;
  if (RenderSettings* rs = scene().FindObjectOfType<RenderSettings>()) ls.settings = rs;
  pointLights_.clear();
  for (Light* l : scene().FindObjectsOfType<Light>()) {
    if (l->nightOnly && !ls.settings->lightsOn) continue;
    Color c(l->color.r * l->intensity, l->color.g * l->intensity, l->color.b * l->intensity, 1);
    if (l->type == LightType::Directional && !pass.haveSun) {
      ls.sunDir = -l->transform().forward();
      ls.sunColor = c;
      pass.haveSun = true;
      pass.sunShadows = l->shadows;
    } else if (l->type == LightType::Point) {
      pointLights_.push_back({l->transform().position(), std::max(0.01f, l->range), c});
    }
  }
}

// The few point lights the lit program takes: those whose pools reach into this camera's view,
// nearest first (a car's headlights in front of the camera, not the first cars of the scene).
void RenderSystem::PickNearestPointLights(CameraPass& pass) {
  LightSetup& ls = pass.ls;
  PointLightPick pick = PickPointLights(pointLights_, pass.camPos, pass.frustum, pass.reach);
  ls.pointCount = pick.count;
  for (int i = 0; i < pick.count; ++i) {
    const PointLightSource& l = pointLights_[static_cast<size_t>(pick.index[i])];
    ls.pointPos[i] = l.position;
    ls.pointColor[i] = l.color;
    ls.pointRange[i] = l.range;
  }
}

void RenderSystem::ClearTarget(const CameraPass& pass) {
  const Camera& cam = pass.cam;
  Color clear = cam.clearFlags == CameraClear::SolidColor ? cam.backgroundColor : pass.settings().fogColor;
  glClearColor(clear.r, clear.g, clear.b, 1);
  glDepthMask(GL_TRUE);
  glClear(cam.clearFlags == CameraClear::DepthOnly ? GL_DEPTH_BUFFER_BIT : (GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT));
  glDisable(GL_CULL_FACE);
  glDisable(GL_BLEND);
}

// A full-screen triangle behind everything: zenith to horizon gradient, ground, sun glow.
void RenderSystem::DrawSky(const CameraPass& pass) {
  const RenderSettings& s = pass.settings();
  const GlPrograms& gp = pass.gp;
  glDepthMask(GL_FALSE);  // it lies on the far plane: drawn where nothing else is
  glUseProgram(gp.sky.id);
  Mat4 inv = pass.viewProj.Inverse();
  glUniformMatrix4fv(gp.sky.invViewProj, 1, GL_FALSE, inv.m);
  Rgb(gp.sky.zenith, s.skyZenithColor);
  Rgb(gp.sky.horizon, s.skyHorizonColor);
  Rgb(gp.sky.ground, pass.fog ? s.fogColor : s.ambientGroundColor);
  glUniform3f(gp.sky.sunDir, pass.ls.sunDir.x, pass.ls.sunDir.y, pass.ls.sunDir.z);
  Rgb(gp.sky.sunColor, pass.ls.sunColor);
  glBindVertexArray(gp.emptyVao);
  glDrawArrays(GL_TRIANGLES, 0, 3);
  glDepthMask(GL_TRUE);
  ++gCounting.drawCalls;
}

// The lit program with this camera's matrices, lights and fog.
void RenderSystem::UseLitProgram(const CameraPass& pass) {
  const RenderSettings& s = pass.settings();
  const LightSetup& ls = pass.ls;
  const LitProgram& L = pass.gp.lit;
  glEnable(GL_DEPTH_TEST);
  glDepthFunc(GL_LEQUAL);
  glUseProgram(L.id);
  glUniformMatrix4fv(L.viewProj, 1, GL_FALSE, pass.viewProj.m);
  glUniform3f(L.sunDir, ls.sunDir.x, ls.sunDir.y, ls.sunDir.z);
  Rgb(L.sunColor, ls.sunColor);
  Rgb(L.ambSky, s.ambientSkyColor);
  Rgb(L.ambGround, s.ambientGroundColor);
  Rgb(L.fogColor, s.fogColor);
  glUniform1f(L.lightsOn, s.lightsOn ? 1.0f : 0.0f);
  Rgb(L.windowLight, s.windowLightColor);
  glUniform3f(L.fogRange, pass.fogStart, pass.fogEnd, pass.fog ? 1.0f : 0.0f);
  glUniform3f(L.camPos, pass.camPos.x, pass.camPos.y, pass.camPos.z);
  float pp[kMaxPointLights * 3], pc[kMaxPointLights * 3];
  for (int i = 0; i < kMaxPointLights; ++i) {
    pp[i * 3] = ls.pointPos[i].x;
    pp[i * 3 + 1] = ls.pointPos[i].y;
    pp[i * 3 + 2] = ls.pointPos[i].z;
    pc[i * 3] = ls.pointColor[i].r;
    pc[i * 3 + 1] = ls.pointColor[i].g;
    pc[i * 3 + 2] = ls.pointColor[i].b;
  }
  glUniform3fv(L.pointPos, kMaxPointLights, pp);
  glUniform3fv(L.pointColor, kMaxPointLights, pc);
  glUniform1fv(L.pointRange, kMaxPointLights, ls.pointRange);
  glUniform1i(L.pointCount, ls.pointCount);
  glUniform1i(L.tex, 0);
  glActiveTexture(GL_TEXTURE0);
}

void RenderSystem::CollectOpaque(const DrawView& view, DrawList& out) {
  out.items.clear();
  out.matrices.clear();
  ++listStamp_;
  for (size_t i = 0; i < batches_.size(); ++i) {
    Batch& b = *batches_[i];
    if (b.members.empty()) continue;
    DrawItem d;
    d.distance = DistanceTo(view.eye, b.mesh.bounds());
    if (d.distance > view.reach || view.frustum.Test(b.mesh.bounds()) == FrustumTest::Outside) continue;
    d.mesh = &BatchMesh(b, d.distance > QualitySettings::lodDistance);
    d.material = b.material.get();
    d.batch = static_cast<int>(i);
    out.items.push_back(d);
  }
  if (view.seenOnly) {
    for (Renderer* r : seen_) Take(*r, view, out);
    return;
  }
  for (const Moving& m : moving_) Take(*m.renderer, view, out);
  grid_.ForEachTouching(view.frustum, [&](Renderer& r) { Take(r, view, out); });
}

// Lists `r` in `out` when it is an opaque surface inside `f` that no batch draws: on its own,
// or its draw group's merged draws.
void RenderSystem::Take(Renderer& r, const DrawView& view, DrawList& out) {
  if (r.drawKind_ != Renderer::DrawKind::Mesh && r.drawKind_ != Renderer::DrawKind::Skinned) return;
  if (r.batch_ >= 0 || !r.isActiveAndEnabled()) return;
  const Material& m = r.sharedMaterial() ? *r.sharedMaterial() : DefaultMaterial();
  if (r.drawKind_ == Renderer::DrawKind::Mesh && m.color.a < 1) return;
  Bounds box = r.worldBounds();
  DrawItem d;
  d.distance = DistanceTo(view.eye, box);
  if (d.distance > view.reach || view.frustum.Test(box) == FrustumTest::Outside) return;
  if (r.group_ && TakeGroup(*r.group_, r, view.eye, out)) return;
  bool simpler = d.distance > QualitySettings::lodDistance;
  d.material = &m;
  d.color = m.color;
  d.renderer = &r;
  if (r.drawKind_ == Renderer::DrawKind::Mesh) {
    auto& mr = static_cast<MeshRenderer&>(r);
    const std::shared_ptr<Mesh>& mesh = mr.sharedMesh();
    if (!mesh) return;
    d.mesh = simpler && mesh->simpler ? mesh->simpler.get() : mesh.get();
    d.model = r.transform().localToWorldMatrix();
    out.items.push_back(d);
    return;
  }
  auto& sr = static_cast<SkinnedMeshRenderer&>(r);
  const std::vector<std::unique_ptr<PartMesh>>& merged = sr.MergedParts();
  for (size_t i = 0; i < merged.size(); ++i) {
    d.mesh = &merged[i]->mesh(simpler);
    d.partsAt = static_cast<int>(out.matrices.size());
    d.partCount = merged[i]->partCount();
    for (int k = 0; k < d.partCount; ++k)
      out.matrices.push_back(sr.PartMatrix(sr.parts[i * PartMesh::kMaxParts + static_cast<size_t>(k)]));
    out.items.push_back(d);
  }
}

// Lists the merged draws of the group that `member` belongs to, once a list; false when the
// group, brought up to date (once a frame), no longer draws `member`.
bool RenderSystem::TakeGroup(DrawGroup& g, const Renderer& member, const Vec3& eye, DrawList& out) {
  if (g.refreshedFrame != Time::frameCount()) {
    g.Refresh();
    g.refreshedFrame = Time::frameCount();
  }
  if (member.group_ != &g) return false;
  if (g.drawnStamp == listStamp_) return true;
  g.drawnStamp = listStamp_;
  float distance = Distance(eye, g.transform().position());
  bool simpler = distance > QualitySettings::lodDistance;
  static const Mat4 kHidden = Mat4::Scale({0, 0, 0});  // a part destroyed since the refresh
  for (const std::unique_ptr<DrawGroup::Draw>& draw : g.draws()) {
    DrawItem d;
    d.distance = distance;
    d.mesh = &draw->mesh.mesh(simpler);
    d.material = draw->material.get();
    d.group = &g;
    d.partsAt = static_cast<int>(out.matrices.size());
    d.partCount = draw->mesh.partCount();
    for (const Ref<MeshRenderer>& part : draw->parts) {
      MeshRenderer* p = part.Get();
      out.matrices.push_back(p ? p->transform().localToWorldMatrix() : kHidden);
    }
    out.items.push_back(d);
  }
  return true;
}

// Sun shadows: hands the lit program the sun's depth map (drawn once a frame) and its matrix,
// or turns shadows off when the sun casts none.
void RenderSystem::BindSunShadows(const CameraPass& pass) {
  const LitProgram& L = pass.gp.lit;
  Mat4 shadowMat;
  bool shadows = pass.haveSun && pass.sunShadows && QualitySettings::shadowMapSize > 0;
  if (shadows) {
    ShadowMap& sm = SunShadowMap();
    if (shadowFrame_ != Time::frameCount()) {
      shadowFrame_ = Time::frameCount();
      DrawShadowMap(pass, sm);
    }
    shadowMat = shadowMat_;
    glActiveTexture(GL_TEXTURE1);
    glBindTexture(GL_TEXTURE_2D, sm.depth);
    glActiveTexture(GL_TEXTURE0);
  }
  glUniform1i(L.shadowMap, 1);
  glUniform1f(L.shadowOn, shadows ? 1.0f : 0.0f);
  glUniformMatrix4fv(L.shadowMat, 1, GL_FALSE, shadowMat.m);
}

// Depth from the sun over the area in front of the main camera (every camera reuses it); then
// back to this camera's target and the lit program.
void RenderSystem::DrawShadowMap(const CameraPass& pass, ShadowMap& sm) {
  const GlPrograms& gp = pass.gp;
  Camera* main = Camera::main();
  const Transform& eye = (main ? *main : pass.cam).transform();
  Vec3 lightFwd = -pass.ls.sunDir;
  float radius = QualitySettings::shadowDistance;
  Vec3 focus = eye.position() + eye.forward() * (radius * 0.6f);
  Mat4 lightView =
      Mat4::Scale({1, 1, -1}) * Mat4::TRS(focus - lightFwd * 200.0f, Quat::LookRotation(lightFwd), {1, 1, 1}).Inverse();
  shadowMat_ = Ortho(radius, radius, 1, 400) * lightView;
  glBindFramebuffer(GL_FRAMEBUFFER, sm.fbo);
  glViewport(0, 0, sm.size, sm.size);
  glClear(GL_DEPTH_BUFFER_BIT);
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(2.0f, 4.0f);
  glUseProgram(gp.depth.id);
  glUniformMatrix4fv(gp.depth.viewProj, 1, GL_FALSE, shadowMat_.m);
  CollectOpaque({Frustum::FromMatrix(shadowMat_), eye.position(), 1e30f, false}, drawList_);
  for (const DrawItem& d : drawList_.items) {
    if (d.mesh->indices.empty()) continue;
    SetPlacement(gp.depth.parts, gp.depth.partCount, gp.depth.model, drawList_, d);
    d.mesh->Bind();
    glDrawElements(GL_TRIANGLES, static_cast<GLsizei>(d.mesh->indices.size()), GL_UNSIGNED_INT, nullptr);
    ++gCounting.drawCalls;
  }
  glDisable(GL_POLYGON_OFFSET_FILL);
  RenderTexture::Bind(pass.cam.targetTexture);
  glViewport(0, 0, pass.w, pass.h);
  glUseProgram(gp.lit.id);
}

// Lines: ribbons facing the camera, rebuilt each frame; unlit in the line colour.
void RenderSystem::DrawLines(const CameraPass& pass) {
  struct Ribbon {
    Mesh mesh;
  };
  Mesh& ribbon = GlDevice::Get()->Resource<Ribbon>().mesh;
  Material lineMat;
  lineMat.lit = false;
  for (Renderer* seen : seen_) {
    if (seen->drawKind_ != Renderer::DrawKind::Line || !seen->isActiveAndEnabled()) continue;
    auto* r = static_cast<LineRenderer*>(seen);
    if (r->positions.size() < 2 || pass.frustum.Test(r->worldBounds()) == FrustumTest::Outside) continue;
    if (r->sharedMaterial()) lineMat.mainTexture = r->sharedMaterial()->mainTexture;
    BuildRibbon(*r, pass.camPos, ribbon);
    if (r->color.a < 1) {
      glEnable(GL_BLEND);
      glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    }
    DrawItem d;
    d.mesh = &ribbon;
    d.material = &lineMat;
    d.color = r->color;
    DrawLit(pass.gp.lit, drawList_, d);
    glDisable(GL_BLEND);
  }
}

// Surfaces whose material colour is see-through, blended from the farthest to the nearest,
// without writing depth.
void RenderSystem::DrawSeeThrough(const CameraPass& pass) {
  struct SeeThrough {
    float dist;
    std::shared_ptr<Mesh> mesh;
    Mat4 model;
    const Material* material;
  };
  std::vector<SeeThrough> later;
  for (Renderer* seen : seen_) {
    if (seen->drawKind_ != Renderer::DrawKind::Mesh || seen->batch_ >= 0 || !seen->isActiveAndEnabled()) continue;
    auto* r = static_cast<MeshRenderer*>(seen);
    std::shared_ptr<Mesh> mesh = r->sharedMesh();
    const Material& m = r->sharedMaterial() ? *r->sharedMaterial() : DefaultMaterial();
    if (!mesh || m.color.a >= 1 || pass.frustum.Test(r->worldBounds()) == FrustumTest::Outside) continue;
    later.push_back({Distance(pass.camPos, r->transform().position()), mesh, r->transform().localToWorldMatrix(), &m});
  }
  if (later.empty()) return;
  std::sort(later.begin(), later.end(), [](const SeeThrough& a, const SeeThrough& b) { return a.dist > b.dist; });
  glEnable(GL_BLEND);
  glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
  glDepthMask(GL_FALSE);
  for (SeeThrough& t : later) {
    DrawItem d;
    d.mesh = t.mesh.get();
    d.model = t.model;
    d.material = t.material;
    d.color = t.material->color;
    DrawLit(pass.gp.lit, drawList_, d);
  }
  glDepthMask(GL_TRUE);
  glDisable(GL_BLEND);
}

void RenderSystem::EndOfFrame() {
  gStats = gCounting;
  GlDevice* device = GlDevice::Get();
  std::vector<CaptureRequest> requests;
  requests.swap(Captures());
  for (CaptureRequest& c : requests) {
    bool ok = device && device->CaptureScreen(c.file);
    if (!device) Log::Warning("no screenshot " + c.file + ": nothing is drawn in this run");
    else if (ok) Log::Info("Saved screenshot " + c.file);
    if (c.done) c.done(ok);
  }
  if (device) device->Present();
}

}  // namespace eng
