#pragma once
// A mark for an object on the minimap: colour, shape, size, shown or hidden. Every icon of the
// running game is in one registry (VisibleIcons) that the map widget draws, turned with the
// camera, around the hero (see MinimapProjection for the placement on the map).
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/EnumNames.h"
#include "engine/core/FieldCodec.h"
#include "engine/core/Math.h"

namespace minimap {

// What each kind of thing looks like at a glance: the hero an arrow, enemies discs, pickups
// diamonds, cars small oblongs turned the way they face.
enum class MinimapShape { Circle, Square, Triangle, Arrow, Diamond, Car };

}  // namespace minimap

// Shapes are written by name in scene data.
ENG_ENUM_NAMES(minimap::MinimapShape, "a minimap shape", {minimap::MinimapShape::Circle, "circle"},
               {minimap::MinimapShape::Square, "square"}, {minimap::MinimapShape::Triangle, "triangle"},
               {minimap::MinimapShape::Arrow, "arrow"}, {minimap::MinimapShape::Diamond, "diamond"},
               {minimap::MinimapShape::Car, "car"});

namespace minimap {

class MinimapIcon : public eng::Component {
 public:
  eng::Color color = eng::Color::White();
  MinimapShape shape = MinimapShape::Circle;
  float size = 1;  // relative size on the map, 1 = the widget's standard icon
  int order = 0;   // lower drawn first: cars under pickups under enemies
  bool visible = true;
  bool turnWithObject = false;  // turned the way its object faces (the hero's arrow, cars)
  bool clampToEdge = false;     // beyond the range: an arrow on the map's rim pointing its way

  void Awake() override;
  void OnDestroy() override;

  void Show() { visible = true; }
  void Hide() { visible = false; }
  // Drawn now: visible, enabled, and its object active.
  bool IsShown() const { return visible && isActiveAndEnabled(); }

  // Every icon on `o` and its children (inactive ones included).
  static void Show(eng::GameObject& o);
  static void Hide(eng::GameObject& o);
  // Removes the icons of `o` and its children at once (not at the end of the frame), so a
  // map drawn later in this frame no longer shows them.
  static void RemoveIcon(eng::GameObject& o);

  // Icons that exist, in creation order; and those to be drawn now.
  static const std::vector<MinimapIcon*>& AllIcons();
  static std::vector<MinimapIcon*> VisibleIcons();
};

}  // namespace minimap
