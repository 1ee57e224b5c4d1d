// The actions and conditions of enemies that fight: noticing the target by distance, field of
// view and line of sight; walking with the navigation agent (to the target, its last seen
// point, a shooting distance, or wandering about); aiming at the target's centre and firing
// the weapon in hand with a human reaction delay and aim error; and a time limit to give up.
#include <cmath>

#include "engine/anim/Animator.h"
#include "engine/core/GameObject.h"
#include "engine/core/Random.h"
#include "engine/nav/NavMesh.h"
#include "engine/nav/NavMeshAgent.h"
#include "engine/physics/Collider.h"
#include "engine/physics/Physics.h"
#include "packages/behavior/Node.h"
#include "packages/behavior/NodeRegistry.h"
#include "packages/character/Health.h"
#include "packages/character/Inventory.h"
#include "packages/character/Weapon.h"
#include "packages/character/WeaponFireControl.h"

namespace behavior {
using namespace eng;
namespace {

// Turns `t` about y towards `point` by at most `maxDegrees`; returns the angle still left.
float TurnTowards(Transform& t, const Vec3& point, float maxDegrees) {
  Vec3 d = Flat(point - t.position());
  if (d.Length() < 1e-4f) return 0;
  float want = YawDegrees(d);
  float have = t.eulerAngles().y;
  float diff = std::fmod(want - have + 540.0f, 360.0f) - 180.0f;
  float turn = std::fabs(diff) <= maxDegrees ? diff : (diff > 0 ? maxDegrees : -maxDegrees);
  t.SetEulerAngles({0, have + turn, 0});
  return std::fabs(diff - turn);
}

void SetAnimatorBool(GameObject& self, const char* name, bool value) {
  if (auto* a = self.GetComponent<Animator>())
    if (a->HasParameter(name)) a->SetBool(name, value);
}

// Succeeds while "target" (an object) is alive, within "distance", inside the field of view
// ("fieldOfView" degrees, the whole circle by default) and not hidden behind anything: a ray
// from the eyes ("eyeHeight" above the feet) to the point of "aim" ("Pell Center", the
// target when not given) meets the target first. On success the point is written to
// "lastSeen" (a vector variable). Once it has seen the target it keeps track of it all round
// for "alertTime" seconds, as someone who knows where the target is would.
class CanSeeTarget : public Node {
 public:
  void Load(Params& p) override {
    target_ = p.Variable("target");
    aim_ = p.Variable("aim", false);
    lastSeen_ = p.Variable("lastSeen", false);
    distance_ = p.Float("distance", 40);
    fov_ = p.Float("fieldOfView", 360);
    eyeHeight_ = p.Float("eyeHeight", 1.6f);
    alertTime_ = p.Float("alertTime", 3);
    if (distance_ <= 0) p.Fail("distance", "must be above 0");
  }
  Status OnUpdate(Context& c) override {
    sinceSeen_ += c.deltaTime;
    GameObject* target = c.variables.GetObject(target_);
    if (!target || !target->activeInHierarchy()) return Status::Failure;
    character::Health* body = target->GetComponentInParent<character::Health>();
    if (body && !body->IsAlive()) return Status::Failure;
    Vec3 point = target->transform().position();
    if (!aim_.empty()) c.variables.GetPosition(aim_, point);
    Transform& self = c.self.transform();
    Vec3 eye = self.position() + Vec3::Up() * eyeHeight_;
    Vec3 to = point - eye;
    float dist = to.Length();
    if (dist > distance_) return Status::Failure;
    if (fov_ < 360 && sinceSeen_ > alertTime_ && Flat(to).Length() > 1e-3f) {
      float cosAngle = Dot(Flat(to).Normalized(), Flat(self.forward()).Normalized());
      if (cosAngle < std::cos(fov_ * 0.5f * kDeg2Rad)) return Status::Failure;
    }
    if (dist > 1e-3f) {
      RaycastHit hit;
      // A hit on any part of the target's character (its limbs, its weapon) is a hit on it.
      GameObject* character = body ? &body->gameObject() : target;
      if (eng::Physics::RaycastPast(&c.self, eye, to, hit, dist) && !hit.collider->IsPartOf(character) &&
          hit.distance < dist - 0.3f)
        return Status::Failure;  // a wall in between
    }
    sinceSeen_ = 0;
    if (!lastSeen_.empty()) c.variables.Set(lastSeen_, target->transform().position());
    return Status::Success;
  }

 private:
  std::string target_, aim_, lastSeen_;
  float distance_ = 40, fov_ = 360, eyeHeight_ = 1.6f, alertTime_ = 3;
  float sinceSeen_ = 1e9f;
};

// Common to the tasks that walk with the object's NavMeshAgent: finds it, applies a speed for
// the task's time and stops the agent when the task ends or is cut short.
class AgentTask : public Node {
 protected:
  void LoadSpeed(Params& p) { speed_ = p.Float("speed", 0); }
  NavMeshAgent* Begin(Context& c) {
    agent_ = c.self.GetComponent<NavMeshAgent>();
    if (agent_ && speed_ > 0) {
      savedSpeed_ = agent_->speed;
      agent_->speed = speed_;
    }
    return agent_;
  }
  void Finish() {
    if (!agent_) return;
    // A task that took over meanwhile (the tree switched branches) may have sent the agent
    // elsewhere already: only a walk of this task's own is stopped.
    if (going_ && agent_->isActiveAndEnabled() && Distance(agent_->destination(), ownGoal_) < 1e-3f)
      agent_->ResetPath();
    going_ = false;
    if (savedSpeed_ > 0) agent_->speed = savedSpeed_;
    savedSpeed_ = 0;
    agent_ = nullptr;
  }
  // Asks for a path; the agent needs a few ticks before its remaining distance means anything.
  bool Go(const Vec3& goal) {
    ticksSinceGo_ = 0;
    bool ok = agent_->SetDestination(goal);
    ownGoal_ = agent_->destination();
    going_ = ok;
    return ok;
  }
  // At the end of the path (or as near as the mesh allows).
  bool Arrived(float within) {
    return ++ticksSinceGo_ > 3 && !agent_->pathPending() && agent_->remainingDistance() <= within;
  }
  void OnEnd(Context&, Status) override { Finish(); }
  void OnAbort(Context&) override { Finish(); }

  NavMeshAgent* agent_ = nullptr;
  float speed_ = 0, savedSpeed_ = 0;
  int ticksSinceGo_ = 0;
  Vec3 ownGoal_;
  bool going_ = false;
};

// Walks to the point of "target" (an object, followed as it moves, or a vector) until within
// "stopDistance"; fails without an agent or when no path leads there.
class MoveToTarget : public AgentTask {
 public:
  void Load(Params& p) override {
    target_ = p.Variable("target");
    stop_ = p.Float("stopDistance", 1.5f);
    LoadSpeed(p);
  }
  void OnStart(Context& c) override {
    Begin(c);
    hasGoal_ = false;
  }
  Status OnUpdate(Context& c) override {
    Vec3 goal;
    if (!agent_ || !agent_->isActiveAndEnabled() || !c.variables.GetPosition(target_, goal)) return Status::Failure;
    if (Distance(Flat(goal), Flat(c.self.transform().position())) <= stop_) return Status::Success;
    if (!hasGoal_ || Distance(goal, goal_) > 0.5f) {
      if (!Go(goal)) return Status::Failure;
      goal_ = goal;
      hasGoal_ = true;
    }
    return Arrived(stop_) ? Status::Success : Status::Running;
  }

 private:
  std::string target_;
  float stop_ = 1.5f;
  Vec3 goal_;
  bool hasGoal_ = false;
};

// Keeps between "minDistance" and "maxDistance" of the point of "target": walks closer when
// too far (until the middle of the band), backs away when too close, stands otherwise. Runs
// until cut short; fails without an agent.
class KeepShootingDistance : public AgentTask {
 public:
  void Load(Params& p) override {
    target_ = p.Variable("target");
    min_ = p.Float("minDistance", 6);
    max_ = p.Float("maxDistance", 18);
    LoadSpeed(p);
    if (min_ < 0 || max_ <= min_) p.Fail("maxDistance", "must be above minDistance");
  }
  void OnStart(Context& c) override {
    Begin(c);
    moving_ = 0;
    nextCheck_ = 0;
  }
  Status OnUpdate(Context& c) override {
    Vec3 goal;
    if (!agent_ || !agent_->isActiveAndEnabled() || !c.variables.GetPosition(target_, goal)) return Status::Failure;
    nextCheck_ -= c.deltaTime;
    if (nextCheck_ > 0) return Status::Running;
    nextCheck_ = 0.25f;
    Vec3 self = c.self.transform().position();
    float d = Distance(Flat(goal), Flat(self));
    float middle = (min_ + max_) * 0.5f;
    if (d > max_ || (moving_ > 0 && d > middle)) {
      Go(goal);
      moving_ = 1;
    } else if (d < min_ || (moving_ < 0 && d < middle)) {
      Vec3 away = Flat(self - goal);
      away = away.Length() > 1e-3f ? away.Normalized() : c.self.transform().forward() * -1.0f;
      NavMeshHit hit;
      if (NavMesh::SamplePosition(self + away * (middle - d + 1.0f), hit, 3.0f, NavMesh::AllAreas)) {
        Go(hit.position);
        moving_ = -1;
      } else {
        moving_ = 0;  // a wall behind: hold the ground
      }
    } else if (moving_ != 0) {
      agent_->ResetPath();
      going_ = false;
      moving_ = 0;
    }
    return Status::Running;
  }

 private:
  std::string target_;
  float min_ = 6, max_ = 18;
  int moving_ = 0;  // 1 closing in, -1 backing off
  float nextCheck_ = 0;
};

// Faces the point of "aim" and fires the weapon in hand at it, for as long as it runs. A
// human touch makes it beatable: it first takes "reactionTime" seconds to bring the weapon up,
// turns at "turnSpeed", misses by up to "spread" degrees on top of the weapon's own spread,
// and fires in bursts of "burst" shots (0: no bursts) with "burstPause" seconds between them.
// The weapon's fire rate, magazine and reloads hold as for the player.
class AimAndFire : public Node {
 public:
  void Load(Params& p) override {
    aim_ = p.Variable("aim");
    turnSpeed_ = p.Float("turnSpeed", 300);
    reaction_ = p.Float("reactionTime", 0.6f);
    spread_ = p.Float("spread", 3);
    burst_ = p.Int("burst", 0);
    burstPause_ = p.Float("burstPause", 0.8f);
    tolerance_ = p.Float("tolerance", 12);
    muzzleHeight_ = p.Float("muzzleHeight", 1.45f);
  }
  void OnStart(Context& c) override {
    wait_ = reaction_ + Random::Range(0.0f, reaction_ * 0.5f);
    inBurst_ = 0;
    agent_ = c.self.GetComponent<NavMeshAgent>();
    if (agent_) {
      savedRotation_ = agent_->updateRotation;
      agent_->updateRotation = false;
    }
    SetAnimatorBool(c.self, "Aim", true);
  }
  Status OnUpdate(Context& c) override {
    Vec3 aim;
    if (!c.variables.GetPosition(aim_, aim)) return Status::Failure;
    Transform& t = c.self.transform();
    float off = TurnTowards(t, aim, turnSpeed_ * c.deltaTime);
    wait_ -= c.deltaTime;
    if (wait_ > 0 || off > tolerance_) return Status::Running;
    character::Weapon* weapon = WeaponInHand(c.self);
    if (!weapon) return Status::Failure;
    Vec3 origin = t.position() + Vec3::Up() * muzzleHeight_;
    Vec3 to = aim - origin;
    if (to.Length() > weapon->Range()) return Status::Running;
    Vec3 dir = character::ShotDirections(to, spread_, 1)[0];
    if (weapon->Fire(origin, dir, c.self)) {
      if (auto* a = c.self.GetComponent<Animator>())
        if (a->HasParameter("Shoot")) a->SetTrigger("Shoot");
      if (burst_ > 0 && ++inBurst_ >= burst_) {
        inBurst_ = 0;
        wait_ = burstPause_ + Random::Range(0.0f, burstPause_ * 0.5f);
      }
    } else if (auto* inv = c.self.GetComponentInChildren<character::Inventory>();
               inv && inv->EquippedLoadedAmmo() == 0 && inv->EquippedSpareAmmo() == 0) {
      inv->EquipNext();  // out of rounds: next weapon (bare hands at worst)
    }
    return Status::Running;
  }
  void OnEnd(Context& c, Status) override { Release(c); }
  void OnAbort(Context& c) override { Release(c); }

 private:
  static character::Weapon* WeaponInHand(GameObject& self) {
    character::Inventory* inv = self.GetComponentInChildren<character::Inventory>();
    if (!inv) return nullptr;
    GameObject* item = inv->ItemObjectOf(inv->equipped());
    return item ? item->GetComponent<character::Weapon>() : nullptr;
  }
  void Release(Context& c) {
    if (agent_) agent_->updateRotation = savedRotation_;
    agent_ = nullptr;
    SetAnimatorBool(c.self, "Aim", false);
  }

  std::string aim_;
  float turnSpeed_ = 300, reaction_ = 0.6f, spread_ = 3, burstPause_ = 0.8f, tolerance_ = 12;
  float muzzleHeight_ = 1.45f;
  int burst_ = 0, inBurst_ = 0;
  float wait_ = 0;
  NavMeshAgent* agent_ = nullptr;
  bool savedRotation_ = true;
};

// Walks to a random point of the navigation mesh within "radius" of where the character first
// stood (its post), then succeeds; also succeeds after "timeout" seconds on the way. Fails
// without an agent or when no point of the mesh is found near the post.
class Wander : public AgentTask {
 public:
  void Load(Params& p) override {
    radius_ = p.Float("radius", 8);
    timeout_ = p.Float("timeout", 12);
    LoadSpeed(p);
  }
  void OnStart(Context& c) override {
    Begin(c);
    if (!hasHome_) {
      home_ = c.self.transform().position();
      hasHome_ = true;
    }
    left_ = timeout_;
    started_ = false;
    if (!agent_ || !agent_->isActiveAndEnabled()) return;
    for (int attempt = 0; attempt < 6 && !started_; ++attempt) {
      Vec2 r = Random::insideUnitCircle() * radius_;
      NavMeshHit hit;
      if (NavMesh::SamplePosition(home_ + Vec3{r.x, 0, r.y}, hit, 2.0f, NavMesh::AllAreas)) started_ = Go(hit.position);
    }
  }
  Status OnUpdate(Context& c) override {
    if (!started_) return Status::Failure;
    left_ -= c.deltaTime;
    if (left_ <= 0 || Arrived(0.6f)) return Status::Success;
    return Status::Running;
  }

 private:
  float radius_ = 8, timeout_ = 12, left_ = 0;
  Vec3 home_;
  bool hasHome_ = false, started_ = false;
};

// Lets its child run for at most "seconds"; then stops it and fails (searching gives up).
class TimeLimit : public Node {
 public:
  Shape shape() const override { return Shape::Decorator; }
  void Load(Params& p) override {
    seconds_ = p.RequiredFloat("seconds");
    if (seconds_ <= 0) p.Fail("seconds", "must be above 0");
  }
  void OnStart(Context&) override { left_ = seconds_; }
  Status OnUpdate(Context& c) override {
    left_ -= c.deltaTime;
    if (left_ <= 0) {
      children[0]->Abort(c);
      return Status::Failure;
    }
    return children[0]->Tick(c);
  }

 private:
  float seconds_ = 1, left_ = 0;
};

}  // namespace

BT_REGISTER_NODE(CanSeeTarget, "CanSeeTarget");
BT_REGISTER_NODE(MoveToTarget, "MoveToTarget");
BT_REGISTER_NODE(KeepShootingDistance, "KeepShootingDistance");
BT_REGISTER_NODE(AimAndFire, "AimAndFire");
BT_REGISTER_NODE(Wander, "Wander");
BT_REGISTER_NODE(TimeLimit, "TimeLimit");

}  // namespace behavior
