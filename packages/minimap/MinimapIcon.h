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

enum class MinimapShape { Circle, Square, Triangle, Arrow };

}  // namespace minimap

// Shapes are written by name in scene data: "circle", "square", "triangle", "arrow".
ENG_ENUM_NAMES(minimap::MinimapShape, "a minimap shape", {minimap::MinimapShape::Circle, "circle"},
               {minimap::MinimapShape::Square, "square"}, {minimap::MinimapShape::Triangle, "triangle"},
               {minimap::MinimapShape::Arrow, "arrow"});

namespace minimap {

class MinimapIcon : public eng::Component {
 public:
  eng::Color color = eng::Color::White();
  MinimapShape shape = MinimapShape::Circle;
  float size = 1;  // relative size on the map, 1 = the widget's standard icon
  bool visible = true;
  bool turnWithObject = false;  // arrows that show where their object faces (the hero)
  bool clampToEdge = false;     // stays on the map's rim when its object is out of range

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
