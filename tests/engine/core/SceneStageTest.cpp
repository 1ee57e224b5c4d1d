// The scene systems come in the order of their stages, one per stage, and the scene-created
// hooks run once the systems exist and before any object does.
#include <algorithm>
#include <memory>
#include <vector>

#include "engine/anim/AnimatorSystem.h"
#include "engine/audio/AudioSystem.h"
#include "engine/core/Scene.h"
#include "engine/core/SceneSystem.h"
#include "engine/nav/NavMeshSystem.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/render/RenderSystem.h"
#include "engine/ui/UiSystem.h"
#include "support/EngineFixture.h"

namespace {

struct CreatedScene {
  eng::Scene* scene;
  size_t systems;
  size_t objects;
};
std::vector<CreatedScene> gCreated;
const bool kHookRegistered = eng::OnSceneCreated([](eng::Scene& s) {
  gCreated.push_back({&s, s.systems().size(), s.objectCount()});
});

class SceneStageTest : public testsupport::EngineTest {};

template <class T>
long IndexOf(const eng::Scene& s) {
  const auto& systems = s.systems();
  auto it = std::find_if(systems.begin(), systems.end(),
                         [](const auto& sys) { return dynamic_cast<T*>(sys.get()) != nullptr; });
  return it == systems.end() ? -1 : static_cast<long>(it - systems.begin());
}

TEST_F(SceneStageTest, RegisteredStagesAreDistinctAndSorted) {
  const auto& factories = eng::SceneSystemFactories();
  ASSERT_FALSE(factories.empty());
  for (size_t i = 1; i < factories.size(); ++i) EXPECT_LT(factories[i - 1].stage, factories[i].stage) << "at " << i;
}

TEST_F(SceneStageTest, SecondSystemForATakenStageIsRefused) {
  size_t before = eng::SceneSystemFactories().size();
  EXPECT_FALSE(eng::RegisterSceneSystem(eng::SceneStage::Physics, [] { return std::make_unique<eng::SceneSystem>(); }));
  EXPECT_EQ(eng::SceneSystemFactories().size(), before);
  EXPECT_TRUE(eng::Log::Contains("already registered"));
}

TEST_F(SceneStageTest, EngineSystemsRunInFrameOrder) {
  eng::Scene& s = NewScene();
  EXPECT_EQ(s.systems().size(), eng::SceneSystemFactories().size());
  // Bodies are stepped before anything is drawn, animated poses exist before navigation moves
  // agents, and the sound is mixed last of the engine's own systems.
  std::vector<long> order = {IndexOf<eng::PhysicsWorld>(s),   IndexOf<eng::RenderSystem>(s),
                             IndexOf<eng::AnimatorSystem>(s), IndexOf<eng::NavMeshSystem>(s),
                             IndexOf<eng::UiSystem>(s),       IndexOf<eng::AudioSystem>(s)};
  for (size_t i = 0; i < order.size(); ++i) {
    EXPECT_GE(order[i], 0) << "system " << i << " missing";
    if (i > 0) { EXPECT_LT(order[i - 1], order[i]) << "systems " << i - 1 << " and " << i; }
  }
}

TEST_F(SceneStageTest, CreatedHookSeesTheSystemsButNoObjects) {
  gCreated.clear();
  eng::Scene& empty = NewScene();
  engine->LoadBuildList();
  engine->LoadSceneNow(0);
  eng::Scene* loaded = engine->activeScene();
  ASSERT_EQ(gCreated.size(), 2u);
  EXPECT_EQ(gCreated[0].scene, &empty);
  EXPECT_EQ(gCreated[1].scene, loaded);
  for (const CreatedScene& c : gCreated) {
    EXPECT_EQ(c.systems, eng::SceneSystemFactories().size());
    EXPECT_EQ(c.objects, 0u);
  }
  EXPECT_GT(loaded->objectCount(), 0u);
}

}  // namespace

namespace {
struct LateSystem : eng::SceneSystem {};
}  // namespace

// Each type's answer is kept, so a system added later must still be found, and one asked for
// before it existed must not stay missing.
TEST_F(SceneStageTest, GetSystemFindsASystemAddedAfterTheFirstQuestion) {
  eng::Scene& s = NewScene();
  eng::RenderSystem* render = s.GetSystem<eng::RenderSystem>();
  ASSERT_NE(render, nullptr);
  EXPECT_EQ(s.GetSystem<LateSystem>(), nullptr);
  auto late = std::make_unique<LateSystem>();
  LateSystem* added = late.get();
  s.AddSystem(std::move(late));
  EXPECT_EQ(s.GetSystem<LateSystem>(), added);
  EXPECT_EQ(s.GetSystem<eng::RenderSystem>(), render);
  EXPECT_EQ(s.GetSystem<eng::SceneSystem>(), s.systems().front().get()) << "the first that is one";
}
