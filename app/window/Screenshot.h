#pragma once
// Reading the frame back from the GPU and writing it as a PNG.
#include <cstdint>
#include <string>
#include <vector>

#include "engine/math/Types.h"

namespace lk {

// An RGB image with rows top to bottom, as image files and viewers expect.
struct RgbImage {
  int width = 0;
  int height = 0;
  std::vector<uint8_t> rgb;  // width * height * 3

  // (x, y) counted from the top-left pixel.
  glm::u8vec3 At(int x, int y) const {
    size_t i = (static_cast<size_t>(y) * static_cast<size_t>(width) + static_cast<size_t>(x)) * 3;
    return {rgb[i], rgb[i + 1], rgb[i + 2]};
  }
};

// The current read framebuffer (the back buffer before the swap) of `size` pixels.
// GL's rows run bottom to top; they come back flipped.
RgbImage ReadFramebuffer(glm::ivec2 size);

// Writes `image` as a PNG; false with the reason when the file cannot be written.
bool WritePng(const RgbImage& image, const std::string& path, std::string& error);

}  // namespace lk
