#pragma once
// The map widget: an interface element that draws, around a followed object (the hero) and
// turned with the camera so that up on the map is the way the camera looks, the ground patches
// (MinimapArea: the streets and parks) to scale and the live minimap icons on top, inside a
// round or rounded-square frame. Put it on a UI object with a RectTransform under a canvas; it
// builds its frame as child images (Rim, Face) and draws on two shape layers (Ground, Icons).
// Icons beyond `worldRadius` are left out unless they clamp to the rim, where they show as an
// arrow pointing their way; the followed object's own icon is drawn last, on top.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/render/Camera.h"
#include "engine/ui/Shapes.h"
#include "packages/minimap/MinimapProjection.h"

namespace minimap {

class MinimapArea;
class MinimapIcon;

// One icon as drawn this frame.
struct MinimapMark {
  const MinimapIcon* icon = nullptr;
  eng::Vec2 position;  // canvas units from the map's centre
  bool onRim = false;  // beyond the range, pinned to the rim as an arrow pointing outwards
  float heading = 0;   // degrees clockwise from up that the mark points (rim arrows: outwards)
};

class MinimapWidget : public eng::Component {
 public:
  eng::Ref<eng::GameObject> target;  // the object at the centre (the hero)
  eng::Ref<eng::Camera> viewCamera;  // the map turns with it; empty: the main camera
  float worldRadius = 60;            // world units from the centre to the rim
  float iconSize = 16;               // canvas units of an icon of size 1
  bool round = true;                 // false: a rounded square
  float rimWidth = 5;                // canvas units
  eng::Color rimColor{1, 1, 1, 0.85f};
  eng::Color backgroundColor{0.08f, 0.11f, 0.16f, 0.82f};
  eng::Color outlineColor{0.02f, 0.03f, 0.05f, 0.9f};  // drawn round every icon so it reads on streets

  void Start() override;
  // Draws right before the interface is drawn, after every object has moved.
  void OnGUI() override;

  // The view of this frame: centre on the target, yaw of the camera's forward.
  MinimapView CurrentView() const;
  const std::vector<MinimapMark>& marks() const { return marks_; }
  int drawnIcons() const { return static_cast<int>(marks_.size()); }
  int drawnAreas() const { return drawnAreas_; }

 private:
  void Build();
  float MapRadius() const;  // canvas units from the centre to the inside of the rim
  void DrawGround(const MinimapView& view, float radiusUnits);
  void DrawIcon(const MinimapMark& mark);

  eng::Ref<eng::Shapes> ground_;
  eng::Ref<eng::Shapes> icons_;
  std::vector<MinimapMark> marks_;
  int drawnAreas_ = 0;
  std::vector<MinimapArea*> candidates_;  // the areas near the centre, kept between frames
};

}  // namespace minimap
