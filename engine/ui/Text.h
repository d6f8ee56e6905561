#pragma once
// A line (or lines) of text in an interface rect, aligned inside it. The font is a
// name the window frontend resolves; "default" is the CJK system font, so Chinese
// labels draw without any setting. Text does not stop taps unless asked to
// (raycastTarget false), so labels never hide the buttons under them.
#include <string>

#include "engine/render/EnumField.h"
#include "engine/ui/Graphic.h"

namespace lk {

enum class TextAnchor {
  UpperLeft,
  UpperCenter,
  UpperRight,
  MiddleLeft,
  MiddleCenter,
  MiddleRight,
  LowerLeft,
  LowerCenter,
  LowerRight
};
LK_ENUM_NAMES(TextAnchor, "UpperLeft", "UpperCenter", "UpperRight", "MiddleLeft", "MiddleCenter",
              "MiddleRight", "LowerLeft", "LowerCenter", "LowerRight")

class Text final : public Graphic {
  LK_COMPONENT(Text)
 public:
  static constexpr const char* kDefaultFont = "default";

  std::string text;
  int fontSize = 14;  // reference units (scaled with the canvas)
  TextAnchor alignment = TextAnchor::UpperLeft;
  std::string font = kDefaultFont;
  bool bold = false;

  Text() {
    color = Color(0.196f, 0.196f, 0.196f, 1.0f);
    raycastTarget = false;
  }

  // Horizontal 0 / 0.5 / 1 for left / centre / right, vertical 0 / 0.5 / 1 for
  // bottom / middle / top: where in the rect the text block sits.
  static Vec2 AlignmentPivot(TextAnchor a);

  static void Describe(Schema& s);
};

}  // namespace lk
