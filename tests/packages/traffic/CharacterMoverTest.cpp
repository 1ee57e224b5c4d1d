// The pedestrian mover on a real navigation mesh: a pedestrian from the game's templates walks
// round a block to where its agent is sent, facing the way it goes, with the animator walking
// or running by the pace asked for and standing once it has arrived; whether the agent or the
// mover carries the body.
#include <gtest/gtest.h>

#include "engine/anim/Animator.h"
#include "engine/core/Engine.h"
#include "engine/core/Template.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/nav/NavMeshModifier.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/Physics.h"
#include "packages/traffic/CharacterMover.h"
#include "support/GameContentFixture.h"
#include "support/NavBake.h"

using eng::Vec3;

namespace {

// What the pedestrian's own control does each frame: the agent's wish, scaled to a pace.
class PaceDriver : public eng::Component {
 public:
  float pace = 0.5f;  // share of the agent's desired velocity
  void Update() override {
    auto* agent = gameObject().GetComponent<eng::NavMeshAgent>();
    auto* mover = gameObject().GetComponent<traffic::CharacterMover>();
    if (agent->pathPending()) return;
    bool arrived = agent->remainingDistance() <= agent->stoppingDistance;
    mover->Move(arrived ? Vec3{} : agent->desiredVelocity() * pace, false, false);
  }
};

class CharacterMoverTest : public testsupport::GameContentTest {
 protected:
  void SetUp() override {
    GameContentTest::SetUp();
    scene = &NewScene();
    // A 30 x 30 square with a 10 x 10 block in the middle to walk round.
    eng::GameObject* ground = scene->CreateGameObject("Ground");
    ground->transform().SetPosition({0, -0.5f, 0});
    ground->AddComponent<eng::BoxCollider>()->size = {30, 1, 30};
    ground->AddComponent<eng::NavMeshModifier>();
    eng::GameObject* block = scene->CreateGameObject("Block");
    block->transform().SetPosition({0, 2, 0});
    block->AddComponent<eng::BoxCollider>()->size = {10, 4, 10};
    block->AddComponent<eng::NavMeshModifier>()->walkable = false;
    testsupport::BakeSceneNavMesh(*scene);
    eng::Physics::SyncTransforms();
  }
  eng::GameObject* Pedestrian(Vec3 at, bool agentCarries, float pace) {
    eng::GameObject* p = eng::Instantiate(eng::TemplateRef::Named("pedestrians/office_worker"), at,
                                          eng::Quat::Euler(0, 180, 0));  // facing away from the goal
    auto* agent = p->GetComponent<eng::NavMeshAgent>();
    agent->updatePosition = agentCarries;
    agent->updateRotation = false;  // turning is the mover's
    p->AddComponent<PaceDriver>()->pace = pace;
    return p;
  }
  static bool InsideBlock(const Vec3& p) { return std::fabs(p.x) < 4.8f && std::fabs(p.z) < 4.8f; }

  eng::Scene* scene = nullptr;
};

TEST_F(CharacterMoverTest, WalksRoundTheBlockToItsDestinationAndStands) {
  struct Case {
    const char* what;
    bool agentCarries;
    float pace;
    const char* gait;  // the animator state while on the way
  } cases[] = {
      {"agent carries, stroll", true, 0.5f, "Walk"},
      {"agent carries, panic run", true, 1.0f, "Run"},
      {"mover carries, stroll", false, 0.5f, "Walk"},
      {"mover carries, run", false, 1.0f, "Run"},
  };
  const Vec3 start{0, 0.1f, -10}, goal{0, 0, 10};  // the block stands between
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    eng::GameObject* p = Pedestrian(start, c.agentCarries, c.pace);
    auto* agent = p->GetComponent<eng::NavMeshAgent>();
    auto* mover = p->GetComponent<traffic::CharacterMover>();
    auto* anim = p->GetComponent<eng::Animator>();
    Step(2);
    ASSERT_TRUE(agent->SetDestination(goal));

    int frames = 0, gaitFrames = 0, facingFrames = 0, movingFrames = 0;
    for (; frames < 60 * 90; ++frames) {
      Vec3 before = p->transform().position();
      Step();
      ASSERT_GT(p->transform().position().y, -0.05f) << "stays on the ground, frame " << frames;
      Vec3 moved = p->transform().position() - before;
      moved.y = 0;
      ASSERT_FALSE(InsideBlock(p->transform().position())) << "frame " << frames;
      if (moved.Length() > 0.005f) {
        ++movingFrames;
        if (eng::Dot(p->transform().forward(), moved.Normalized()) > 0.7f) ++facingFrames;
        if (anim->GetCurrentAnimatorStateInfo().IsName(c.gait)) ++gaitFrames;
      }
      if (agent->remainingDistance() <= agent->stoppingDistance && moved.Length() < 1e-4f) break;
    }
    ASSERT_LT(frames, 60 * 90) << "never arrived; " << agent->remainingDistance() << " left";
    EXPECT_LT(eng::Distance(p->transform().position(), goal), 0.6f);
    EXPECT_GT(movingFrames, 60);
    EXPECT_GT(facingFrames, movingFrames * 8 / 10) << "faces where it walks";
    EXPECT_GT(gaitFrames, movingFrames * 6 / 10) << "animates a " << c.gait;

    Step(30);
    EXPECT_FLOAT_EQ(anim->GetFloat("Forward"), 0.0f);
    EXPECT_TRUE(anim->GetCurrentAnimatorStateInfo().IsName("Idle"));
    EXPECT_TRUE(mover->grounded());
    eng::DestroyImmediate(p);
  }
}

TEST_F(CharacterMoverTest, ForwardAmountFollowsThePaceAndCrouchingSlowsIt) {
  eng::GameObject* p = Pedestrian({-10, 0.1f, -10}, false, 0);
  p->GetComponent<PaceDriver>()->SetEnabled(false);
  auto* mover = p->GetComponent<traffic::CharacterMover>();
  Step(3);
  struct Row {
    float speed;
    bool crouch;
    float forward;
  } rows[] = {
      {0.05f, false, 0.0f},                                            // below the still speed: stands
      {0.8f, false, 0.5f},  {1.6f, false, 1.0f}, {3.2f, false, 1.0f},  // never more than a full run
      {1.6f, true, 0.5f},
  };
  for (const Row& r : rows) {
    mover->Move({r.speed, 0, 0}, r.crouch, false);
    EXPECT_NEAR(mover->forwardAmount(), r.forward, 1e-4f) << r.speed << (r.crouch ? " crouching" : "");
    EXPECT_NEAR(p->GetComponent<eng::Animator>()->GetFloat("Forward"), r.forward, 1e-4f);
  }
}

}  // namespace
