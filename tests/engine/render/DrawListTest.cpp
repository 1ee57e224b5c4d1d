// What a pass draws: the list a camera's pass (or the sun's shadow) draws holds exactly what a
// walk of every renderer would draw, through a storm of moves, switches, static marks, new
// and destroyed objects; draw groups merge a car's parts and follow them; merged batches keep
// the bounds of what they hold.
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "engine/core/Scene.h"
#include "engine/render/Camera.h"
#include "engine/render/DrawGroup.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/QualitySettings.h"
#include "engine/render/RenderSystem.h"
#include "support/EngineFixture.h"

namespace {

using eng::Vec3;

// Each call makes a new material, so parts never share one by pointer; renderers that end up in
// one batch or group draw do so despite separate material objects.
eng::MaterialRef Look(eng::Color c, float gloss = 0.2f) {
  auto m = std::make_shared<eng::Material>();
  m->color = c;
  m->glossiness = gloss;
  return m;
}

class DrawListTest : public testsupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    scene = &NewScene();
    camObj = scene->CreateGameObject("Camera");
    camObj->tag = "MainCamera";
    camera = camObj->AddComponent<eng::Camera>();
    // Short enough that the storm test, which scatters objects to x = ±70 and z from -40 to 100,
    // leaves many of them beyond the view.
    camera->farClipPlane = 60;
    rs = scene->GetSystem<eng::RenderSystem>();
  }
  // The parent is set before the local position, so `local` counts in the parent's space; with a
  // null parent the part stays at the root and `local` is its world position.
  eng::MeshRenderer* Box(eng::GameObject* parent, Vec3 local, eng::MaterialRef m, const char* mesh = "box") {
    eng::GameObject* g = scene->CreateGameObject("Part");
    if (parent) g->transform().SetParent(&parent->transform(), false);
    g->transform().SetLocalPosition(local);
    auto* r = g->AddComponent<eng::MeshRenderer>();
    r->mesh = mesh;
    r->SetSharedMaterial(std::move(m));
    return r;
  }
  // Brings the batches up to date as drawing does, then lists what the view draws.
  eng::DrawList Collect(const eng::DrawView& view) {
    rs->RefreshStaticBatches();
    eng::DrawList list;
    rs->CollectOpaque(view, list);
    return list;
  }
  // Reads the frustum and position at the moment of the call, so a view taken before the camera
  // turns must not be reused afterwards.
  eng::DrawView CameraView() const { return {camera->frustum(), camObj->transform().position(), 1e30f, true}; }

  eng::Scene* scene = nullptr;
  eng::GameObject* camObj = nullptr;
  eng::Camera* camera = nullptr;
  eng::RenderSystem* rs = nullptr;
};

// Containment and not equality, because a batch's box spans all its members. The slack applies per
// side: an outer edge at 5 accepts an inner one at 5.05 and refuses 5.2.
bool Holds(const eng::Bounds& outer, const eng::Bounds& inner) {
  const float slack = 0.1f;  // a simpler round shape reaches a little less far
  return inner.min.x >= outer.min.x - slack && inner.min.y >= outer.min.y - slack && inner.min.z >= outer.min.z - slack &&
         inner.max.x <= outer.max.x + slack && inner.max.y <= outer.max.y + slack && inner.max.z <= outer.max.z + slack;
}

// Whether `list` draws `r` where it is: on its own, in a listed batch or in a listed group.
bool Draws(const eng::DrawList& list, const eng::MeshRenderer& r) {
  for (const eng::DrawItem& d : list.items) {
    if (d.renderer == &r) return true;
    // The batch number alone is not enough: the merged mesh must also cover the renderer's present
    // box, so a member that moved out of a stale batch counts as not drawn. The d.batch >= 0 check
    // keeps items without a batch from matching renderers whose BatchOf is the same negative
    // number.
    if (d.batch >= 0 && d.batch == eng::RenderSystem::BatchOf(r)) return Holds(d.mesh->bounds(), r.worldBounds());
    // A group is matched by part identity only; whether its matrices follow the parts is checked
    // in the draw group test.
    if (d.group)
      for (const auto& draw : d.group->draws())
        for (const auto& part : draw->parts)
          if (part.Get() == &r) return true;
  }
  return false;
}

// What a walk of every renderer draws inside `f`: the opaque mesh renderers that are on and
// whose box `f` touches.
std::set<const eng::MeshRenderer*> Walk(eng::Scene& s, const eng::Frustum& f) {
  std::set<const eng::MeshRenderer*> out;
  for (eng::MeshRenderer* r : s.FindObjectsOfType<eng::MeshRenderer>()) {
    if (!r->isActiveAndEnabled() || !r->sharedMesh()) continue;
    // A renderer without a material counts as opaque and stays in the walk; only an alpha below 1
    // takes it out.
    if (r->sharedMaterial() && r->sharedMaterial()->color.a < 1) continue;
    // Anything but Outside counts, so a box that merely straddles a frustum plane is expected in
    // the list.
    if (f.Test(r->worldBounds()) != eng::FrustumTest::Outside) out.insert(r);
  }
  return out;
}

// Every listed batch (drawn in full detail) spans exactly its members as they stand now: a
// member that moved has left it or the batch was merged again.
void ExpectBatchesAreCurrent(eng::Scene& s, const eng::DrawList& list, int frame) {
  for (const eng::DrawItem& d : list.items) {
    // Distant batches are skipped because a simpler mesh may fall short of its members' boxes,
    // which would break the 1e-3 comparison below.
    if (d.batch < 0 || d.distance > eng::QualitySettings::lodDistance) continue;
    bool any = false;
    eng::Bounds span;
    for (eng::MeshRenderer* r : s.FindObjectsOfType<eng::MeshRenderer>(true)) {
      if (eng::RenderSystem::BatchOf(*r) != d.batch) continue;
      // The first member replaces the span instead of growing it, since a default Bounds would
      // otherwise mix its own extent into the result.
      if (any) span.Encapsulate(r->worldBounds());
      else span = r->worldBounds();
      any = true;
    }
    // In a helper, ASSERT leaves only this function; the caller carries on, and the storm test
    // stops through its HasFailure check.
    ASSERT_TRUE(any) << "frame " << frame << ": batch " << d.batch << " has no member";
    for (int axis = 0; axis < 3; ++axis) {
      auto at = [axis](const eng::Vec3& v) { return axis == 0 ? v.x : axis == 1 ? v.y : v.z; };
      EXPECT_NEAR(at(d.mesh->bounds().min), at(span.min), 1e-3f) << "frame " << frame << ", batch " << d.batch;
      EXPECT_NEAR(at(d.mesh->bounds().max), at(span.max), 1e-3f) << "frame " << frame << ", batch " << d.batch;
    }
  }
}

// Checks both directions: each renderer of the walk must be drawn, and each item drawn on its own
// must be in the walk. Batches and groups are exempt from the second, since they may carry members
// outside the frustum along with visible ones.
void ExpectListIsTheWalk(eng::Scene& s, const eng::DrawList& list, const eng::Frustum& f, int frame) {
  ExpectBatchesAreCurrent(s, list, frame);
  std::set<const eng::MeshRenderer*> want = Walk(s, f);
  for (const eng::MeshRenderer* r : want)
    EXPECT_TRUE(Draws(list, *r)) << "frame " << frame << ": " << r->gameObject().name << " is missing";
  for (const eng::DrawItem& d : list.items)
    if (d.renderer) {
      EXPECT_TRUE(want.count(static_cast<const eng::MeshRenderer*>(d.renderer)))
          << "frame " << frame << ": " << d.renderer->gameObject().name << " is drawn but should not be";
    }
}

TEST_F(DrawListTest, EachPassListsWhatAWalkOfEveryRendererWouldDraw) {
  // The fixed seed repeats the same storm on every run of a build, so the frame number in a
  // failure message can be reproduced.
  std::mt19937 rng(11);
  auto coord = [&](float span) { return std::uniform_real_distribution<float>(-span, span)(rng); };
  std::vector<eng::GameObject*> objects;
  // About half the objects are static, one in eight is see-through and one in three is a sphere,
  // so batched, single and excluded renderers are mixed. The storm calls this again to add objects
  // midway.
  auto add = [&] {
    bool isStatic = rng() % 2 == 0;
    eng::MeshRenderer* r = Box(nullptr, {coord(70), coord(2), coord(70) + 30},
                               Look(rng() % 8 == 0 ? eng::Color(1, 1, 1, 0.5f) : eng::Color(0.8f, 0.2f, 0.2f, 1)),
                               rng() % 3 == 0 ? "sphere" : "box");
    r->gameObject().SetStatic(isStatic);
    objects.push_back(&r->gameObject());
  };
  for (int i = 0; i < 150; ++i) add();
  for (int i = 0; i < 4; ++i) {  // cars: a root with a draw group and parts
    eng::GameObject* car = scene->CreateGameObject("Car");
    car->transform().SetPosition({coord(40), 0, coord(40) + 30});
    car->AddComponent<eng::DrawGroup>();
    // The parts differ in gloss from 0 to 0.4. Only the root goes into `objects`, so a move or
    // switch of the car has to reach its parts through the hierarchy.
    for (int k = 0; k < 5; ++k) Box(car, {coord(1), coord(1), coord(2)}, Look(eng::Color(0.2f, 0.3f, 0.9f, 1), 0.1f * k));
    objects.push_back(car);
  }
  // Merging before the storm means the first moves and switches already hit members of existing
  // batches.
  rs->RebuildStaticBatches();
  // The sun's square: an upright box of space over part of the city.
  eng::Frustum sun = eng::Frustum::FromMatrix(eng::Mat4::Perspective(90, 1, 1, 30) *
                                              eng::Mat4::TRS({10, 40, 30}, eng::Quat::Euler(90, 0, 0), {1, 1, 1})
                                                  .Inverse());
  for (int frame = 0; frame < 60; ++frame) {
    // One object can be picked several times in a frame, so changes may pile up before the lists
    // are checked, such as a move followed by a switch to static.
    for (int k = 0; k < 6; ++k) {
      eng::GameObject* g = objects[rng() % objects.size()];
      if (!g || g->IsDestroyed()) continue;
      switch (rng() % 6) {
        case 0: g->transform().SetPosition(g->transform().position() + Vec3{coord(3), 0, coord(3)}); break;
        case 1: g->SetActive(!g->activeSelf()); break;
        case 2: g->SetStatic(!g->isStatic()); break;
        case 3:
          // Turns a car's first part within the car; loose boxes have no children, so for them
          // this case does nothing.
          if (!g->transform().children().empty()) g->transform().children()[0]->SetLocalEulerAngles({0, coord(180), 0});
          break;
        case 4:
          scene->DestroyImmediate(*g);
          // Compares pointer values only, so the destroyed object is not touched, and later picks
          // can no longer reach it.
          std::erase(objects, g);
          break;
        default: add(); break;
      }
    }
    // A full rebuild happens at frames 10, 30 and 50 only; in the other frames the refresh inside
    // Collect has to keep the batches right.
    if (frame % 20 == 10) rs->RebuildStaticBatches();
    // Six degrees a frame takes the view from 0 to 354 over the 60 frames, so it sweeps the whole
    // surroundings.
    camObj->transform().SetEulerAngles({0, 6.0f * frame, 0});
    Step();
    ExpectListIsTheWalk(*scene, Collect(CameraView()), camera->frustum(), frame);
    ExpectListIsTheWalk(*scene, Collect({sun, {10, 40, 30}, 1e30f, false}), sun, frame);
    // Stops at the first bad frame, because the same error would likely repeat in every later one.
    if (HasFailure()) return;
  }
}

TEST_F(DrawListTest, ADrawGroupDrawsACarInOneDrawThatFollowsItsParts) {
  eng::GameObject* car = scene->CreateGameObject("Car");
  car->transform().SetPosition({0, 0, 10});
  car->AddComponent<eng::DrawGroup>();
  Box(car, {0, 0.5f, 0}, Look(eng::Color(0.8f, 0.1f, 0.1f, 1), 0.5f));                // body
  eng::MeshRenderer* cabin = Box(car, {0, 1, 0}, Look(eng::Color(0.1f, 0.1f, 0.1f, 1), 0.9f));
  eng::MeshRenderer* wheel = Box(car, {0.9f, 0, 1.2f}, Look(eng::Color(0, 0, 0, 1), 0.1f), "cylinder");
  eng::MeshRenderer* smoke = Box(car, {0, 2, 0}, Look(eng::Color(1, 1, 1, 0.5f)), "sphere");  // see-through
  Step();

  // The returned pointers point into `list`, so they must be fetched again each time `list` is
  // assigned a new collection.
  auto groupDraws = [&](const eng::DrawList& list) {
    std::vector<const eng::DrawItem*> out;
    for (const eng::DrawItem& d : list.items)
      if (d.group) out.push_back(&d);
    return out;
  };
  eng::DrawList list = Collect(CameraView());
  ASSERT_EQ(groupDraws(list).size(), 1u) << "one texture and lighting: one draw for every opaque part";
  EXPECT_EQ(groupDraws(list)[0]->partCount, 3);
  EXPECT_FALSE(Draws(list, *smoke)) << "see-through parts are drawn later, sorted, on their own";
  // The group's draw is the sole item, which shows that the merged parts are not listed a second
  // time on their own.
  EXPECT_EQ(list.items.size(), 1u);

  // A turning wheel needs no rebuild: its part's matrix follows it.
  const eng::Mesh* merged = groupDraws(list)[0]->mesh;
  // The vertex count is kept by value: the same Mesh object could be refilled in place, and
  // comparing pointers alone would not reveal that.
  size_t mergedVertices = merged->vertices.size();
  wheel->transform().SetLocalEulerAngles({40, 0, 0});
  Step();
  list = Collect(CameraView());
  ASSERT_EQ(groupDraws(list).size(), 1u);
  const eng::DrawItem& d = *groupDraws(list)[0];
  EXPECT_EQ(d.mesh, merged);
  EXPECT_EQ(d.mesh->vertices.size(), mergedVertices);
  bool followed = false;
  // partsAt is where this draw's matrices start in the list's shared array. With the wheel turned
  // 40 degrees about x, its m[5] is about 0.77 while the unturned parts have 1, so a match can
  // only come from the wheel's current matrix.
  for (int k = 0; k < d.partCount; ++k)
    followed = followed || list.matrices[static_cast<size_t>(d.partsAt + k)].m[5] ==
                               wheel->transform().localToWorldMatrix().m[5];
  EXPECT_TRUE(followed);

  // A part switched off leaves the merged mesh; moved out from under the car it draws on its own.
  cabin->gameObject().SetActive(false);
  Step();
  list = Collect(CameraView());
  ASSERT_EQ(groupDraws(list).size(), 1u);
  EXPECT_EQ(groupDraws(list)[0]->partCount, 2);
  EXPECT_FALSE(Draws(list, *cabin));
  wheel->transform().SetParent(nullptr);
  Step();
  list = Collect(CameraView());
  // The body remains as the group's single part; with the wheel now listed by itself, that makes
  // the two items expected below.
  EXPECT_EQ(groupDraws(list)[0]->partCount, 1);
  EXPECT_TRUE(Draws(list, *wheel));
  EXPECT_EQ(list.items.size(), 2u);
}

// Bounds grown by Append must equal those recomputed from the finished mesh exactly. The turned
// round shapes are the telling case: turning a sphere's box and boxing it again reaches further
// than the turned sphere does.
TEST_F(DrawListTest, MergedMeshesKeepTheBoundsOfWhatTheyHold) {
  struct Case {
    const char* name;
    std::vector<std::pair<const char*, eng::Mat4>> members;
  };
  const std::vector<Case> cases = {
      {"one box", {{"box", eng::Mat4::Identity()}}},
      {"boxes apart", {{"box", eng::Mat4::TRS({5, 0, 0}, eng::Quat::Identity(), {1, 2, 1})},
                       {"box", eng::Mat4::TRS({-3, 1, 7}, eng::Quat::Euler(0, 45, 0), {2, 1, 1})}}},
      {"round shapes turned", {{"sphere", eng::Mat4::TRS({0, 4, 0}, eng::Quat::Euler(30, 10, 0), {3, 3, 3})},
                               {"cylinder", eng::Mat4::TRS({2, 0, -2}, eng::Quat::Euler(90, 0, 0), {1, 1, 1})},
                               {"capsule", eng::Mat4::TRS({-9, -1, 0}, eng::Quat::Identity(), {1, 1, 1})}}},
  };
  for (const Case& c : cases) {
    eng::Mesh merged;
    for (const auto& [shape, m] : c.members) merged.Append(*eng::Mesh::Named(shape), m);
    // A copy, taken before RecalculateBounds overwrites the mesh's own box.
    eng::Bounds grown = merged.bounds();
    merged.RecalculateBounds();
    EXPECT_EQ(grown.min, merged.bounds().min) << c.name;
    EXPECT_EQ(grown.max, merged.bounds().max) << c.name;
  }
}

// A box has 12 triangles, two per face, so losing just the underside leaves 10.
TEST_F(DrawListTest, UndersidesOnTheGroundAreLeftOutAndNothingElse) {
  struct Case {
    const char* name;
    Vec3 at;
    float turn;  // degrees about y
    size_t triangles;
  };
  const Case cases[] = {
      {"a slab on the ground", {0, 0, 0}, 0, 10},
      {"a slab turned on the ground", {3, 0, -2}, 45, 10},
      {"a slab held just above the ground's height", {0, 0.2f, 0}, 0, 12},
  };
  for (const Case& c : cases) {
    eng::Mesh m;
    m.Append(*eng::Mesh::Box(), eng::Mat4::TRS(c.at, eng::Quat::Euler(0, c.turn, 0), {4, 0.1f, 4}));
    // A unit box flattened to 0.1 has its bottom at -0.05, within 0.06 of height 0, so it goes;
    // raised by 0.2 the bottom is at 0.15 and stays. The top at 0.05 is within reach as well yet
    // must remain, so height alone cannot decide: the facing counts too.
    m.DropUndersides(0, 0.06f);
    EXPECT_EQ(m.triangleCount(), c.triangles) << c.name;
  }
}

}  // namespace
