#pragma once
// How far apart two colours read on screen: relative luminance from sRGB channels and
// the contrast ratio (L1 + 0.05) / (L2 + 0.05), lighter over darker, from 1 (the same
// brightness) to 21 (black and white). Alpha is ignored; blend first.
#include "engine/render/Color.h"

namespace lk {

// 0 for black, 1 for white; channels outside [0, 1] are clamped.
float RelativeLuminance(const Color& c);
float ContrastRatio(float luminanceA, float luminanceB);
float ContrastRatio(const Color& a, const Color& b);

}  // namespace lk
