#pragma once
// A line (or lines) of text in an interface rect, aligned inside it. The font is a
// name the window frontend resolves; "default" is the CJK system font, so Chinese
// labels draw without any setting. Text does not stop taps unless asked to
// (raycastTarget false), so labels never hide the buttons under them.
//
// Every text is drawn with an outline, a rim round each letter under its fill, so it
// reads on whatever lies behind it: the 3D view, a busy panel, a button of any colour.
// By default the rim's colour is picked from the fill (Text::AutoOutline); a text can
// name its own, or turn the rim off with outlineWidth 0.
#include <string>

#include "engine/core/EnumField.h"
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
  // Zero alpha (the default): AutoOutline(color). Drawn at the text's own alpha too.
  Color outlineColor = Color::Clear();
  // How far the rim reaches past the letters, in reference units (scaled like fontSize).
  float outlineWidth = 3.0f;

  Text() {
    color = Color(0.196f, 0.196f, 0.196f, 1.0f);
    raycastTarget = false;
  }

  // Horizontal 0 / 0.5 / 1 for left / centre / right, vertical 0 / 0.5 / 1 for
  // bottom / middle / top: where in the rect the text block sits.
  static Vec2 AlignmentPivot(TextAnchor a);

  // The rim's two stock colours: a deep ink and white.
  static constexpr Color kDarkOutline{0.06f, 0.07f, 0.12f, 1.0f};
  static constexpr Color kLightOutline{1.0f, 1.0f, 1.0f, 1.0f};
  // Whichever stock colour stands further from `fill` in contrast: ink round light
  // letters, white round dark ones.
  static Color AutoOutline(const Color& fill);
  // The colour the rim is drawn in: outlineColor, or AutoOutline(color) when that has
  // no alpha. Fully clear when no rim is drawn (outlineWidth 0 or less).
  Color EffectiveOutlineColor() const;

  static void Describe(Schema& s);
};

}  // namespace lk
