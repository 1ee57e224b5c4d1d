#pragma once
// The map widget: an interface element that draws the live minimap icons around a followed
// object (the hero), turned with the camera so that up on the map is the way the camera looks,
// inside a round or rounded-square frame. Put it on a UI object with a RectTransform under a
// canvas; it builds its frame and icons as child images:
//   Rim, Face, Cross, Icons/Icon0 ... (one per icon drawn; spare ones inactive).
// Icons beyond `worldRadius` are left out unless they clamp to the rim; the followed object's
// own icon is drawn last, on top.
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/Object.h"
#include "engine/render/Camera.h"
#include "packages/minimap/MinimapProjection.h"

namespace minimap {

class MinimapIcon;

class MinimapWidget : public eng::Component {
 public:
  eng::Ref<eng::GameObject> target;  // the object at the centre (the hero)
  eng::Ref<eng::Camera> viewCamera;  // the map turns with it; empty: the main camera
  float worldRadius = 60;  // world units from the centre to the rim
  float iconSize = 16;     // canvas units of an icon of size 1
  bool round = true;       // false: a rounded square
  float rimWidth = 5;      // canvas units
  eng::Color rimColor{1, 1, 1, 0.85f};
  eng::Color backgroundColor{0.08f, 0.11f, 0.16f, 0.82f};

  void Start() override;
  // Places the icons right before the interface is drawn, after every object has moved.
  void OnGUI() override;

  // The view of this frame: centre on the target, yaw of the camera's forward.
  MinimapView CurrentView() const;
  int drawnIcons() const { return drawn_; }

 private:
  void Build();
  eng::GameObject& IconObject(size_t i);
  void Place(eng::GameObject& g, const MinimapIcon& icon, const MinimapView& view, float radiusUnits);

  eng::Ref<eng::GameObject> icons_;
  std::vector<eng::Ref<eng::GameObject>> pool_;
  int drawn_ = 0;
};

}  // namespace minimap
