#pragma once
// Ties an enemy's parts together: finds its target (the object tagged `targetTag`) and gives
// the behaviour tree "Pell" (the target) and "Pell Center" (the target's child named
// `targetCenterName`, or a point `targetCenterHeight` above its feet), drives the animator's
// "Speed" from the navigation agent, sends it to look where a shot came from ("LastSeen" and
// "Alert" of the tree, when it was not alert already), and on death stops the
// tree and the agent, plays the "Dead" pose, drops a bonus and clears the body away later.
// While it is knocked down ("OnKnockDown" until "OnGetUp") its tree stands still.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/core/Template.h"

namespace behavior {

class Enemy : public eng::Component {
 public:
  // Fields (scene data).
  std::string targetTag = "Player";
  std::string targetCenterName = "PellCenter";
  float targetCenterHeight = 1.2f;
  std::vector<eng::TemplateRef> drops;  // one of them is left where it died
  float dropChance = 1.0f;
  float corpseTime = 8;      // seconds of game time before the body is removed
  float strideScale = 0.6f;  // animator "Speed" per metre per second walked

  void Awake() override;
  void Start() override;
  void Update() override;

  bool dead() const { return dead_; }

 private:
  void FindTarget();
  void OnDeath();

  eng::Ref<eng::GameObject> target_;
  eng::Ref<eng::GameObject> center_;
  float lookAgain_ = 0;
  bool dead_ = false;
};

}  // namespace behavior
