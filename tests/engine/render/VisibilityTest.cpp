// Visibility: which renderers an enabled camera sees, the became-visible/invisible calls, the
// first-frame query, and the after-render calls of each camera in depth order.
#include <memory>
#include <string>
#include <vector>

#include "engine/core/Registry.h"
#include "engine/render/Camera.h"
#include "engine/render/Mesh.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/RenderSystem.h"
#include "engine/render/Renderer.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "support/EngineFixture.h"

namespace {

// Steps a small scene frame by frame and checks what renderers, cameras and the render system
// report about who sees what. Probe components append their callbacks to one shared log as
// "label.event" strings, and a test compares the list it takes after a Step, so the order of calls
// is checked as well as their presence. Other probes store the answer to a query made in their own
// Update, before the visibility pass, and the test reads it once the step is over. The log
// outlives a test, so SetUp empties it, and a test that is not interested in earlier events has to
// take them first.
std::vector<std::string> gEvents;

class SeenProbe : public eng::Component {
 public:
  std::string label = "p";
  // Written in Start only, so it keeps the answer given before the object's first visibility pass;
  // it stays false on an object without a renderer.
  bool visibleAtStart = false;
  // Off by default: the interface pass would otherwise add an entry on each step and break the
  // exact lists the other tests compare.
  bool recordGui = false;
  void Start() override {
    // The probe also sits on camera objects, which have no renderer, hence the null check.
    if (auto* r = gameObject().GetComponent<eng::Renderer>()) visibleAtStart = r->isVisible();
  }
  void OnBecameVisible() override { gEvents.push_back(label + ".visible"); }
  void OnBecameInvisible() override { gEvents.push_back(label + ".invisible"); }
  void OnPostRender(eng::Camera&) override { gEvents.push_back(label + ".postRender"); }
  void OnGUI() override {
    if (recordGui) gEvents.push_back(label + ".gui");
  }
};
ENG_REGISTER_COMPONENT(SeenProbe, "RenderTestSeenProbe") {}

// Asks in its Update, that is before the frame's visibility pass.
class AskProbe : public eng::Component {
 public:
  // Overwritten on each Update, so after a Step it holds what was answered before that step's
  // pass, not after it.
  bool seen = false;
  void Update() override { seen = gameObject().GetComponent<eng::Renderer>()->isVisible(); }
};
ENG_REGISTER_COMPONENT(AskProbe, "RenderTestAskProbe") {}

class BoxAsker : public eng::Component {
 public:
  eng::Bounds box;
  bool maySee = false;
  // Asks about whatever box the test stored before the Step; the answer has to be taken here,
  // since the same question gets a different answer once the pass has run.
  void Update() override { maySee = gameObject().scene()->GetSystem<eng::RenderSystem>()->MaySeeBeforePass(box); }
};
ENG_REGISTER_COMPONENT(BoxAsker, "RenderTestBoxAsker") {}

class VisibilityTest : public testsupport::EngineTest {
 protected:
  void SetUp() override {
    EngineTest::SetUp();
    gEvents.clear();
    scene = &NewScene();
    camObj = scene->CreateGameObject("Camera");
    // Left at its default pose: the tests count on a camera at the origin looking along +z, so a
    // positive z is in front and a negative z behind.
    camera = camObj->AddComponent<eng::Camera>();
  }
  // A unit box with a probe, at `p`.
  SeenProbe* Box(const std::string& label, eng::Vec3 p) {
    eng::GameObject* g = scene->CreateGameObject(label);
    g->transform().SetPosition(p);
    // No mesh is set; such a renderer counts as a cube from -0.5 to 0.5 about its position, which
    // the box checks further down rely on.
    g->AddComponent<eng::MeshRenderer>();
    auto* probe = g->AddComponent<SeenProbe>();
    probe->label = label;
    return probe;
  }
  // Hands over the log and leaves it empty, so the next comparison sees only what happened since
  // this call.
  std::vector<std::string> Take() { return std::exchange(gEvents, {}); }

  eng::Scene* scene = nullptr;
  eng::GameObject* camObj = nullptr;
  eng::Camera* camera = nullptr;
};

TEST_F(VisibilityTest, EnteringAndLeavingTheViewCallsEachChangeOnce) {
  SeenProbe* p = Box("box", {0, 0, 10});
  Step();
  EXPECT_EQ(Take(), (std::vector<std::string>{"box.visible"}));
  // Three more passes with nothing moved: only a change may call, not the state itself.
  Step(3);
  EXPECT_TRUE(Take().empty()) << "no repeated calls while nothing changes";

  p->transform().SetPosition({0, 0, -10});  // behind the camera
  Step();
  EXPECT_EQ(Take(), (std::vector<std::string>{"box.invisible"}));
  EXPECT_FALSE(p->gameObject().GetComponent<eng::Renderer>()->isVisible());

  // Here the box stays put at z = -10 and the camera alone changes; half a turn about y makes it
  // look along -z.
  camObj->transform().SetEulerAngles({0, 180, 0});  // the camera turns round to face it
  Step();
  EXPECT_EQ(Take(), (std::vector<std::string>{"box.visible"}));
}

// A watcher elsewhere hears the same changes as the renderer's own object, at the same passes,
// resting in the grid or moving; a destroyed renderer tells it nothing more.
TEST_F(VisibilityTest, AWatcherHearsEachChangeOfTheRendererItWatches) {
  SeenProbe* p = Box("box", {0, 0, 10});
  auto* r = p->gameObject().GetComponent<eng::Renderer>();
  // The watcher writes to the same log as the probe, so the lists below also fix the order: the
  // object's own callback first, then the watcher.
  scene->GetSystem<eng::RenderSystem>()->WatchVisibility(*r, [](bool now) { gEvents.push_back(now ? "w.seen" : "w.gone"); });
  Step();
  EXPECT_EQ(Take(), (std::vector<std::string>{"box.visible", "w.seen"}));
  Step(40);  // long enough to rest in the grid
  EXPECT_TRUE(Take().empty());
  camObj->transform().SetEulerAngles({0, 180, 0});
  Step();
  EXPECT_EQ(Take(), (std::vector<std::string>{"box.invisible", "w.gone"}));
  p->transform().SetPosition({0, 0, -10});  // in front of the turned camera again
  Step();
  EXPECT_EQ(Take(), (std::vector<std::string>{"box.visible", "w.seen"}));
  eng::DestroyImmediate(&p->gameObject());
  // Turning back would have put the box out of view, so a watcher still tied to the destroyed
  // renderer would log "w.gone" here.
  camObj->transform().SetEulerAngles({0, 0, 0});
  Step(2);
  EXPECT_TRUE(Take().empty());
}

// A renderer keeps its world box between calls; every change that moves or reshapes it must
// still show.
TEST_F(VisibilityTest, TheWorldBoxFollowsEveryChangeOfPoseAndMesh) {
  struct Case {
    const char* change;
    void (*apply)(eng::GameObject& parent, eng::MeshRenderer& r);
    eng::Bounds expected;
  };
  // Each expected box follows from the unit cube: moved to x = 5 it spans 4.5 to 5.5, scaled by 2
  // it spans -1 to 1, and with the parent raised by 3 it spans 2.5 to 3.5 in y.
  const Case cases[] = {
      {"moved",
       [](eng::GameObject&, eng::MeshRenderer& r) {
         r.transform().SetPosition({5, 0, 0});
       },
       {{4.5f, -0.5f, -0.5f}, {5.5f, 0.5f, 0.5f}}},
      {"scaled",
       [](eng::GameObject&, eng::MeshRenderer& r) {
         r.transform().SetLocalScale({2, 2, 2});
       },
       {{-1, -1, -1}, {1, 1, 1}}},
      {"parent moved",
       [](eng::GameObject& p, eng::MeshRenderer&) {
         p.transform().SetPosition({0, 3, 0});
       },
       {{-0.5f, 2.5f, -0.5f}, {0.5f, 3.5f, 0.5f}}},
      {"mesh set in code",
       [](eng::GameObject&, eng::MeshRenderer& r) {
         auto m = std::make_shared<eng::Mesh>();
         // Two vertices are enough, as they are the opposite corners of the expected box.
         m->vertices.resize(2);
         m->vertices[0].position = {0, 0, 0};
         m->vertices[1].position = {4, 1, 2};
         m->MarkChanged();
         r.SetMesh(m);
       },
       {{0, 0, 0}, {4, 1, 2}}},
      {"mesh edited in place",
       [](eng::GameObject&, eng::MeshRenderer& r) {
         auto m = std::make_shared<eng::Mesh>();
         m->vertices.resize(2);
         m->vertices[1].position = {1, 1, 1};
         m->MarkChanged();
         r.SetMesh(m);
         (void)r.worldBounds();
         // The read above leaves a box reaching x = 1. The renderer still holds the same Mesh
         // object and SetMesh is not called again, so MarkChanged has to make the kept box out of
         // date for x to reach 3.
         m->vertices[1].position = {3, 1, 1};
         m->MarkChanged();
       },
       {{0, 0, 0}, {3, 1, 1}}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.change);
    eng::GameObject* parent = scene->CreateGameObject("parent");
    eng::GameObject* g = scene->CreateGameObject("box");
    g->transform().SetParent(&parent->transform());
    auto* r = g->AddComponent<eng::MeshRenderer>();
    // Read before the change so that a box is already kept; without this read the later one would
    // be computed fresh and could not show a stale box.
    eng::Bounds before = r->worldBounds();
    EXPECT_EQ(before.min, (eng::Vec3{-0.5f, -0.5f, -0.5f}));
    k.apply(*parent, *r);
    eng::Bounds after = r->worldBounds();
    EXPECT_EQ(after.min, k.expected.min);
    EXPECT_EQ(after.max, k.expected.max);
  }
}

// A character's box is kept while it stands still; each of these must be seen at once.
TEST_F(VisibilityTest, ACharactersBoxFollowsItsBonesAndParts) {
  struct Case {
    const char* change;
    void (*apply)(eng::GameObject& root, eng::GameObject& bone, eng::SkinnedMeshRenderer& r);
    eng::Bounds expected;
  };
  const Case cases[] = {
      {"bone moved",
       [](eng::GameObject&, eng::GameObject& b, eng::SkinnedMeshRenderer&) {
         b.transform().SetLocalPosition({0, 2, 0});
       },
       {{-0.5f, 1.5f, -0.5f}, {0.5f, 2.5f, 0.5f}}},
      {"character moved",
       [](eng::GameObject& root, eng::GameObject&, eng::SkinnedMeshRenderer&) {
         root.transform().SetPosition({3, 0, 0});
       },
       {{2.5f, -0.5f, -0.5f}, {3.5f, 0.5f, 0.5f}}},
      {"part resized",
       [](eng::GameObject&, eng::GameObject&, eng::SkinnedMeshRenderer& r) {
         // Parts are plain data edited in place, with no call that tells the renderer, so the next
         // read has to notice the new size itself.
         r.parts[0].size = {2, 2, 2};
       },
       {{-1, -1, -1}, {1, 1, 1}}},
      {"part added",
       [](eng::GameObject&, eng::GameObject&, eng::SkinnedMeshRenderer& r) {
         // The new part has no bone and sits 4 along z from the character, spanning 3.5 to 4.5;
         // joined with the first part the box runs from -0.5 to 4.5 in z.
         r.parts.push_back({});
         r.parts.back().offset = {0, 0, 4};
       },
       {{-0.5f, -0.5f, -0.5f}, {0.5f, 0.5f, 4.5f}}},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.change);
    eng::GameObject* root = scene->CreateGameObject("walker");
    eng::GameObject* bone = scene->CreateGameObject("hips");
    // The bone hangs under the character, so moving either of them must carry the part along.
    bone->transform().SetParent(&root->transform());
    auto* r = root->AddComponent<eng::SkinnedMeshRenderer>();
    r->parts.push_back({});
    r->parts[0].bone = bone;
    eng::Bounds before = r->worldBounds();
    EXPECT_EQ(before.min, (eng::Vec3{-0.5f, -0.5f, -0.5f}));
    // A second read with nothing changed must give the same box as the first.
    EXPECT_EQ(r->worldBounds().max, before.max);
    k.apply(*root, *bone, *r);
    eng::Bounds after = r->worldBounds();
    EXPECT_EQ(after.min, k.expected.min);
    EXPECT_EQ(after.max, k.expected.max);
  }
}

// The quick answer for a group of parts: only "surely unseen" may say no.
TEST_F(VisibilityTest, TheQuickAnswerForABoxSaysNoOnlyWhenNoCameraCanSeeIt) {
  auto* rs = scene->GetSystem<eng::RenderSystem>();
  auto* asker = scene->CreateGameObject("asker")->AddComponent<BoxAsker>();
  // The camera at the origin looks along +z; its near plane is at 0.3.
  struct Case {
    const char* box;
    eng::Bounds b;
    bool cameraOn;
    bool maySee;
  };
  // The two near-plane rows bracket the slack in the quick answer: a box ending at 0.295 is 0.005
  // short of 0.3 and still gets a yes, one ending at 0.25 is 0.05 short and gets a no. A needless
  // yes is allowed, a wrong no is not.
  const Case cases[] = {
      {"in front", {{-1, -1, 9}, {1, 1, 11}}, true, true},
      {"behind", {{-1, -1, -11}, {1, 1, -9}}, true, false},
      {"ending 5 mm short of the near plane", {{-0.1f, -0.1f, -1}, {0.1f, 0.1f, 0.295f}}, true, true},
      {"ending 5 cm short of the near plane", {{-0.1f, -0.1f, -1}, {0.1f, 0.1f, 0.25f}}, true, false},
      {"in front of a switched-off camera", {{-1, -1, 9}, {1, 1, 11}}, false, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.box);
    // Set afresh for each case. The last one leaves the camera off, so the yes given after the
    // loop for the box behind cannot come from a camera that sees it.
    camera->SetEnabled(k.cameraOn);
    asker->box = k.b;
    Step();  // asked in the Update, before the pass
    EXPECT_EQ(asker->maySee, k.maySee);
  }
  // This frame's pass has run: the renderers' own answers count from now on.
  EXPECT_TRUE(rs->MaySeeBeforePass(cases[1].b));
}

TEST_F(VisibilityTest, PartlyInsideCountsAsSeen) {
  // With a 60 degree vertical field and 16:9 the half-width at z = 10 is about 10.3 units; a box
  // 4 units wide centred at x = 12 pokes into the view.
  SeenProbe* p = Box("edge", {12, 0, 10});
  // Four units wide, it spans x 10 to 14 and only its inner strip is in view; unscaled it would
  // start at 11.5 and miss.
  p->transform().SetLocalScale({4, 1, 1});
  Step();
  EXPECT_TRUE(p->gameObject().GetComponent<eng::Renderer>()->isVisible());
  eng::Bounds b = p->gameObject().GetComponent<eng::Renderer>()->worldBounds();
  // The frustum tells a cut box from one wholly inside, while the renderer above reports both
  // simply as visible.
  EXPECT_EQ(camera->frustum().Test(b), eng::FrustumTest::Intersects);
  EXPECT_EQ(camera->frustum().Test({{-1, -1, 9}, {1, 1, 11}}), eng::FrustumTest::Inside);
  EXPECT_EQ(camera->frustum().Test({{30, -1, 9}, {32, 1, 11}}), eng::FrustumTest::Outside);
  EXPECT_EQ(camera->frustum().Test({{-1, -1, 1001}, {1, 1, 1002}}), eng::FrustumTest::Outside) << "past the far plane";
}

TEST_F(VisibilityTest, ADisabledCameraSeesNothing) {
  SeenProbe* p = Box("box", {0, 0, 10});
  Step();
  // Drops the first "box.visible", so the next list holds only what switching the camera off
  // caused.
  Take();
  camera->SetEnabled(false);
  Step();
  EXPECT_EQ(Take(), (std::vector<std::string>{"box.invisible"}));
  // A second, enabled camera looking elsewhere does not see it either.
  eng::GameObject* other = scene->CreateGameObject("Other");
  other->AddComponent<eng::Camera>();
  // Looking along +x leaves the box at z = 10 well to the side. The box is already unseen, so the
  // new camera causes no further call.
  other->transform().SetEulerAngles({0, 90, 0});
  Step();
  EXPECT_TRUE(Take().empty());
  EXPECT_FALSE(p->gameObject().GetComponent<eng::Renderer>()->isVisible());
}

// Cameras keep their view volume between calls; a query made before the pass must still follow
// every change to a camera since the last one.
TEST_F(VisibilityTest, AQueryBeforeThePassFollowsCameraChangesSinceTheLastOne) {
  struct Case {
    const char* change;
    void (*apply)(eng::Scene&, eng::Camera&);
    bool seenAfter;
  };
  const Case cases[] = {
      {"turned away",
       [](eng::Scene&, eng::Camera& c) {
         c.transform().SetEulerAngles({0, 180, 0});
       },
       false},
      {"moved past it",
       [](eng::Scene&, eng::Camera& c) {
         c.transform().SetPosition({0, 0, 20});
       },
       false},
      {"its parent moved",
       [](eng::Scene& s, eng::Camera& c) {
         eng::GameObject* rig = s.CreateGameObject("Rig");
         c.transform().SetParent(&rig->transform());
         rig->transform().SetPosition({50, 0, 0});
       },
       false},
      {"far plane pulled in", [](eng::Scene&, eng::Camera& c) { c.farClipPlane = 5; }, false},
      {"near plane pushed out", [](eng::Scene&, eng::Camera& c) { c.nearClipPlane = 12; }, false},
      {"narrowed past it", [](eng::Scene&, eng::Camera& c) { c.fieldOfView = 2; }, false},
      {"switched off", [](eng::Scene&, eng::Camera& c) { c.SetEnabled(false); }, false},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.change);
    // Run by hand so each case gets a new scene and camera, free of the previous case's change.
    // SetUp assigns the fixture's pointers again, so scene and camera must be read only after it.
    TearDown();
    SetUp();
    eng::GameObject* g = scene->CreateGameObject("box");
    // Off the axis on purpose: with a 2 degree field the view is only about 0.3 units to each side
    // at z = 10, so a box starting at x = 2.5 drops out, while one at x = 0 would still be seen.
    g->transform().SetPosition({3, 0, 10});
    g->AddComponent<eng::MeshRenderer>();
    auto* probe = g->AddComponent<AskProbe>();
    Step();
    // This second Update asks after a complete pass has run, so the query starts from kept state
    // and not from a first frame.
    Step();
    ASSERT_TRUE(probe->seen);
    // Also makes the camera work out its view volume before the change, so an outdated one would
    // show up in the next query.
    EXPECT_NE(camera->frustum().Test({{2.5f, -0.5f, 9.5f}, {3.5f, 0.5f, 10.5f}}), eng::FrustumTest::Outside);
    k.apply(*scene, *camera);
    // One step only: its Update asks before its pass, so the right answer cannot come from the
    // pass having already seen the change.
    Step();
    EXPECT_EQ(probe->seen, k.seenAfter);
  }
  // A camera added since the last pass is asked too.
  TearDown();
  SetUp();
  camObj->transform().SetEulerAngles({0, 180, 0});
  eng::GameObject* g = scene->CreateGameObject("box");
  g->transform().SetPosition({0, 0, 10});
  g->AddComponent<eng::MeshRenderer>();
  auto* probe = g->AddComponent<AskProbe>();
  Step();
  Step();
  ASSERT_FALSE(probe->seen);
  // The first camera still faces away, so only the new one, in its default pose, can turn the
  // answer to true, and it has not been through a pass yet.
  scene->CreateGameObject("Second")->AddComponent<eng::Camera>();
  Step();
  EXPECT_TRUE(probe->seen);
}

TEST_F(VisibilityTest, FirstFrameQueryReportsTheStateBeforeAnyPass) {
  SeenProbe* seen = Box("seen", {0, 0, 10});
  SeenProbe* unseen = Box("unseen", {0, 0, -10});
  seen->recordGui = unseen->recordGui = true;
  Step();
  EXPECT_TRUE(seen->visibleAtStart);
  EXPECT_FALSE(unseen->visibleAtStart);
  // The unseen box gets no "invisible" call, as it never was visible. The probes log no postRender
  // either, since they do not sit on camera objects.
  EXPECT_EQ(Take(), (std::vector<std::string>{"seen.visible", "seen.gui", "unseen.gui"}));
}

TEST_F(VisibilityTest, PlusXIsOnTheRightAndPlusZInFront) {
  eng::Vec3 right = camera->WorldToScreenPoint({2, 0, 10});
  eng::Vec3 up = camera->WorldToScreenPoint({0, 2, 10});
  EXPECT_GT(right.x, camera->pixelWidth() / 2.0f);
  EXPECT_LT(up.y, camera->pixelHeight() / 2.0f) << "window pixels grow downwards";
  // The third component is the distance in front of the camera in world units, not a 0 to 1 depth.
  EXPECT_NEAR(right.z, 10, 1e-3);
}

TEST_F(VisibilityTest, AfterRenderRunsPerCameraInDepthOrderBeforeTheInterfacePass) {
  SeenProbe* nearProbe = camObj->AddComponent<SeenProbe>();
  nearProbe->label = "near";
  nearProbe->recordGui = true;
  // Lower depth renders first, so the camera at -1 gets its after-render call before this one
  // although it was created later. The gui calls do not follow depth: there this object comes
  // first.
  camera->depth = 5;
  eng::GameObject* second = scene->CreateGameObject("Second");
  second->AddComponent<eng::Camera>()->depth = -1;
  SeenProbe* farProbe = second->AddComponent<SeenProbe>();
  farProbe->label = "far";
  farProbe->recordGui = true;
  Step();
  std::vector<std::string> events = Take();
  // Camera objects have no renderer, so visibility says nothing about them.
  EXPECT_EQ(events, (std::vector<std::string>{"far.postRender", "near.postRender", "near.gui", "far.gui"}));
  EXPECT_EQ(eng::RenderSystem::stats().cameras, 2);
}

TEST_F(VisibilityTest, MainCameraIsTheTaggedOneElseTheFirstEnabled) {
  eng::GameObject* tagged = scene->CreateGameObject("Tagged");
  auto* cam2 = tagged->AddComponent<eng::Camera>();
  EXPECT_EQ(eng::Camera::main(), camera);
  // Tagged after the camera was added and asked again without a Step, so the choice has to follow
  // the tag as it is now.
  tagged->tag = "MainCamera";
  EXPECT_EQ(eng::Camera::main(), cam2);
  // A tagged camera that is disabled is passed over and the first enabled one is used again,
  // rather than none.
  cam2->SetEnabled(false);
  EXPECT_EQ(eng::Camera::main(), camera);
}

TEST_F(VisibilityTest, InstanceMaterialLeavesTheSharedOneAlone) {
  auto shared = std::make_shared<eng::Material>();
  shared->color = eng::Color(0, 1, 0, 1);
  auto* a = scene->CreateGameObject("A")->AddComponent<eng::MeshRenderer>();
  auto* b = scene->CreateGameObject("B")->AddComponent<eng::MeshRenderer>();
  a->SetSharedMaterial(shared);
  b->SetSharedMaterial(shared);
  // Asking for material() gives this renderer a copy of its own, so the write reaches neither the
  // other renderer nor the shared object, and sharedMaterial() on it returns the copy from then
  // on.
  a->material().color = eng::Color(1, 0, 0, 1);
  EXPECT_EQ(b->sharedMaterial()->color, eng::Color(0, 1, 0, 1));
  EXPECT_EQ(shared->color, eng::Color(0, 1, 0, 1));
  EXPECT_NE(a->sharedMaterial(), shared);
}

}  // namespace
