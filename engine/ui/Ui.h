#pragma once
// The interface toolkit's components. A screen canvas lays out rectangles from a reference
// resolution (1280 x 720) scaled to the window; canvas groups fade and lock whole panels;
// texts, images, buttons and sliders draw and take pointer input in hierarchy order (later
// siblings on top).
//
// Rectangles are in canvas units with the origin at the bottom-left and y up, as designers
// lay screens out; window pixels (pointer positions, Gui labels) have the origin top-left.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/HandlerBinding.h"
#include "engine/core/Math.h"

namespace eng {

class Texture2D;
class RenderTexture;

struct UiRect {
  float x = 0, y = 0, w = 0, h = 0;
  bool Contains(Vec2 p) const { return p.x >= x && p.x <= x + w && p.y >= y && p.y <= y + h; }
  Vec2 center() const { return {x + w * 0.5f, y + h * 0.5f}; }
};

class Canvas : public Component {
 public:
  Vec2 referenceResolution{1280, 720};
  float matchWidthOrHeight = 0.5f;  // 0 scales with the width, 1 with the height
  int sortingOrder = 0;             // higher draws on top of (and takes input before) lower

  float scaleFactor() const;  // window pixels per canvas unit
  UiRect rect() const;        // the whole canvas in canvas units
};

class RectTransform : public Component {
 public:
  Vec2 anchorMin{0.5f, 0.5f};  // in the parent's rectangle, [0, 1]
  Vec2 anchorMax{0.5f, 0.5f};
  Vec2 pivot{0.5f, 0.5f};
  Vec2 anchoredPosition;       // canvas units from the anchors to the pivot
  Vec2 sizeDelta{100, 100};    // canvas units added to the anchors' span
};

class CanvasGroup : public Component {
 public:
  float alpha = 1;  // [0, 1], multiplies nested groups and graphics
  bool interactable = true;
  bool blocksRaycasts = true;
};

enum class TextAnchor { UpperLeft, UpperCenter, UpperRight, MiddleLeft, MiddleCenter, MiddleRight, LowerLeft, LowerCenter, LowerRight };

class Graphic : public Component {
 public:
  Color color = Color::White();
  bool raycastTarget = true;  // takes pointer input (whatever its alpha)
};

class Image : public Graphic {
 public:
  std::string sprite;  // "" plain, "builtin:rounded" rounded corners, or a texture name
  float cornerRadius = 14;  // canvas units, for the rounded sprite
  // Set in code: shows what a camera drew into this texture (a map, a mirror) instead of the sprite.
  RenderTexture* renderTexture = nullptr;
  Texture2D* texture();

 private:
  std::string loaded_;
  std::shared_ptr<Texture2D> tex_;
};

class Text : public Graphic {
 public:
  Text() { raycastTarget = false; }
  std::string text;
  float fontSize = 28;  // canvas units
  TextAnchor alignment = TextAnchor::MiddleCenter;
  bool bold = false;
  bool wrap = true;
  bool shadow = false;  // soft drop shadow for text over the 3D view
};

// Base of the things a pointer presses: tints the image on its object by state.
class Selectable : public Component {
 public:
  bool interactable = true;
  Color normalColor = Color::White();
  Color pressedColor{0.75f, 0.75f, 0.75f, 1};
  Color disabledColor{0.6f, 0.6f, 0.6f, 0.5f};

  // Own flag and every canvas group above it.
  bool IsInteractable() const;
  bool pressed() const { return pressed_; }

 private:
  friend class UiSystem;
  bool pressed_ = false;
};

class Button : public Selectable {
 public:
  std::vector<HandlerBinding> onClick;
  // Runs the click bindings as a tap would.
  void Click();
};

class Slider : public Selectable {
 public:
  float minValue = 0;
  float maxValue = 1;
  bool wholeNumbers = false;
  float value = 0;
  std::vector<HandlerBinding> onValueChanged;
  Color trackColor{0.1f, 0.12f, 0.16f, 0.75f};
  Color fillColor{0.98f, 0.62f, 0.16f, 1};
  Color handleColor{1, 1, 1, 1};

  // Clamps to the range (and rounds for whole numbers); runs the bindings when it changed.
  void SetValue(float v);
  void SetValueWithoutNotify(float v);
  float normalizedValue() const;
};

}  // namespace eng
