#pragma once
// Keyboard control of the grappling hook: the key fires the Grapplinghook on the same object,
// or lets go while the hook is out, as the on-screen grapple button does. G by default (R,
// Space, E and F are taken).
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Input.h"

namespace game {

class GrappleKey : public eng::Component {
 public:
  std::string key = "G";  // key name as the input system spells it ("G", "Mouse1", ...)

  void Start() override;
  void Update() override;

 private:
  eng::Key key_ = eng::Key::None;
};

}  // namespace game
