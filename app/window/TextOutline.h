#pragma once
// The rim drawn under a text's letters (Text::outlineWidth): the letters' coverage
// grown by a round brush of `radius` pixels whose edge is soft over its last pixel,
// as a white bitmap whose alpha is the rim's coverage, like the letters' own.
//
// Grown from the rasterised letters rather than by the font's own stroker, so the rim
// follows the very bitmap the fill draws from (the same line breaks and alignment,
// whatever the wrap width) and the fill keeps its place on screen to the pixel.
#include "app/window/Fonts.h"

namespace lk {

struct TextOutline {
  TextBitmap bitmap;  // `margin` pixels larger than the letters on every side
  int margin = 0;     // the letters' top-left corner sits at (margin, margin) in it
};

// An empty outline for empty letters or a radius of 0 or less.
TextOutline OutlineOf(const TextBitmap& letters, float radius);

}  // namespace lk
