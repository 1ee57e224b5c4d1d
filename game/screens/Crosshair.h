#pragma once
// The crosshair, on a full-screen HUD element with a shape layer: shown while the hero holds a
// gun (not bare hands, not while driving or dead) where a shot fired now would land, red when
// that is an enemy, ringed while the aim lock is on. Hits that land flash four marks round it,
// a kill a larger red cross (from "OnDamageDealt" on the hero, so fists and rockets count too).
#include "engine/core/Component.h"
#include "engine/core/Math.h"
#include "engine/core/Object.h"
#include "engine/ui/Shapes.h"

namespace game {

class Crosshair : public eng::Component {
 public:
  eng::Ref<eng::GameObject> hero;
  float size = 26;  // canvas units across the four ticks
  eng::Color color{1, 1, 1, 0.9f};
  eng::Color onEnemyColor{1, 0.22f, 0.18f, 1};
  eng::Color lockColor{1, 0.62f, 0.12f, 0.9f};
  eng::Color hitColor{1, 1, 1, 1};
  eng::Color killColor{1, 0.18f, 0.12f, 1};
  float hitMarkTime = 0.25f;   // seconds
  float killMarkTime = 0.6f;

  void Start() override;
  void OnGUI() override;

  bool shown() const { return shown_; }
  bool onEnemy() const { return onEnemy_; }
  eng::Vec2 position() const { return position_; }  // canvas units from the screen centre
  bool hitMarked() const;
  bool killMarked() const;

 private:
  bool Aim();  // where the shot would land this frame; false when no gun is in hand
  void DrawCross(eng::Shapes& s);
  void DrawMarks(eng::Shapes& s);

  eng::Ref<eng::Shapes> shapes_;
  bool shown_ = false, onEnemy_ = false, locked_ = false;
  eng::Vec2 position_;
  double hitAt_ = -1e9, killAt_ = -1e9;
};

}  // namespace game
