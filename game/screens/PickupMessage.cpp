/*
 * The hero's pickup event appends a timestamped line to lines_; Update then drops old and surplus
 * lines and rebuilds the text from the rest. Lines are kept oldest first, which is why the surplus
 * is taken from the front.
 */
#include "game/screens/PickupMessage.h"

#include <algorithm>
#include <cmath>

#include "engine/core/GameObject.h"
#include "engine/core/Registry.h"
#include "engine/core/Time.h"
#include "game/screens/HeroStatusHUD.h"
#include "packages/character/EventHandler.h"
#include "packages/character/ItemType.h"
#include "packages/character/ItemTypes.h"

namespace game {
using namespace eng;

ENG_REGISTER_COMPONENT(PickupMessage, "PickupMessage") {
  c.Field("hero", &PickupMessage::hero);
  c.Field("showTime", &PickupMessage::showTime);
  c.Field("lines", &PickupMessage::lines, eng::Within(1, 10));
  c.ReadOnly("shownLines", [](const PickupMessage& m) { return Json(m.shownLines()); });
}

std::string PickupText(const character::ItemType& type, int taken) {
  auto amount = [&](const char* what) {
    // Units taken times the amount each one gives: 2 units of 25 read "+50".
    int n = static_cast<int>(std::lround(type.amount * static_cast<float>(taken)));
    return "+" + std::to_string(n) + " " + what;
  };
  switch (type.kind) {
    case character::ItemKind::Weapon:
      return ItemLabel(type);
    case character::ItemKind::Ammunition:
      // Counts the units taken directly; type.amount plays no part here.
      return "+" + std::to_string(taken) + " ROUNDS";
    case character::ItemKind::Health:
      return amount("HEALTH");
    case character::ItemKind::Armour:
      return amount("SHIELD");
  }
  // Reached only when kind matches none of the cases above.
  return ItemLabel(type);
}

void PickupMessage::Start() {
  GameObject* h = hero.Get();
  if (!h) return;
  character::EventHandler::RegisterEvent(*h, character::events::InventoryPickupItem, this,
                                         [this](std::string name, int taken) {
                                           const character::ItemType* type = character::ItemTypes::Content().Find(name);
                                           // An unknown item name or a count of zero or less adds
                                           // no line.
                                           if (type && taken > 0)
                                             lines_.push_back({PickupText(*type, taken), Time::time()});
                                         });
}

void PickupMessage::Update() {
  // Expiry runs before the limit, so expired lines are gone before live ones are cut; a fourth
  // live line at the default limit pushes out the oldest early.
  std::erase_if(lines_, [this](const Line& l) { return Time::time() - l.at >= showTime; });
  while (static_cast<int>(lines_.size()) > lines) lines_.erase(lines_.begin());
  shown_.clear();
  std::string text;
  // Stays 0 when there are no lines. Each pass of the loop overwrites it, so the newest line
  // decides: at age 1.75 of 2 seconds it is 0.25 / 0.5 = 0.5.
  float alpha = 0;
  for (const Line& l : lines_) {
    shown_.push_back(l.text);
    text += (text.empty() ? "" : "\n") + l.text;
    // The block fades with its newest line's last half second.
    alpha = std::clamp(static_cast<float>(showTime - (Time::time() - l.at)) / 0.5f, 0.0f, 1.0f);
  }
  if (Text* t = gameObject().GetComponent<Text>()) {
    t->text = text;
    t->color.a = alpha;
  }
}

}  // namespace game
