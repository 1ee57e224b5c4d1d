/*
 * Registers the anchors, pivot, position and size of an interface rectangle as fields; no layout
 * is worked out here.
 */
#include "engine/ui/RectTransform.h"

#include "engine/core/Registry.h"

namespace eng {

ENG_REGISTER_COMPONENT(RectTransform, "RectTransform") {
  c.Field("anchorMin", &RectTransform::anchorMin);
  c.Field("anchorMax", &RectTransform::anchorMax);
  c.Field("pivot", &RectTransform::pivot);
  c.Field("anchoredPosition", &RectTransform::anchoredPosition);
  c.Field("sizeDelta", &RectTransform::sizeDelta);
}

}  // namespace eng
