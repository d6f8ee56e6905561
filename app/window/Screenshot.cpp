/*
 * Copies the current read framebuffer into tightly packed RGB rows, and encodes such an image as a
 * PNG through stb. A read that cannot take place yields an image of zero size, which the writer
 * turns into an error message instead of a file.
 */
#include "app/window/Screenshot.h"

#include <stb_image_write.h>

#include <cerrno>
#include <cstring>

#include "app/window/GlFunctions.h"

namespace lk {

RgbImage ReadFramebuffer(glm::ivec2 size) {
  RgbImage image;
  if (size.x <= 0 || size.y <= 0 || !gl::Loaded()) return image;
  image.width = size.x;
  image.height = size.y;
  // RGBA is the one readback format ES guarantees; the alpha channel is dropped.
  std::vector<uint8_t> bottomUp(static_cast<size_t>(size.x) * static_cast<size_t>(size.y) * 4);
  // Four-byte pixels make each row a multiple of 4, so no padding is added and the buffer size is
  // exact.
  gl::PixelStorei(GL_PACK_ALIGNMENT, 4);
  gl::ReadPixels(0, 0, size.x, size.y, GL_RGBA, GL_UNSIGNED_BYTE, bottomUp.data());
  image.rgb.resize(static_cast<size_t>(size.x) * static_cast<size_t>(size.y) * 3);
  for (int y = 0; y < size.y; ++y) {
    // With a height of 3, output row 0 reads source row 2.
    const uint8_t* src =
        bottomUp.data() + static_cast<size_t>(size.y - 1 - y) * static_cast<size_t>(size.x) * 4;
    uint8_t* dst = image.rgb.data() + static_cast<size_t>(y) * static_cast<size_t>(size.x) * 3;
    for (int x = 0; x < size.x; ++x, src += 4, dst += 3) {
      dst[0] = src[0];
      dst[1] = src[1];
      dst[2] = src[2];
    }
  }
  return image;
}

bool WritePng(const RgbImage& image, const std::string& path, std::string& error) {
  if (image.width <= 0 || image.height <= 0) {
    error = "screenshot \"" + path + "\": nothing was drawn (no frame to read)";
    return false;
  }
  // Cleared so that a stale value from an earlier call is not given as the reason.
  errno = 0;
  if (!stbi_write_png(path.c_str(), image.width, image.height, 3, image.rgb.data(), image.width * 3)) {
    error = "screenshot \"" + path + "\": cannot write the file" +
            (errno ? std::string(": ") + std::strerror(errno) : "");
    return false;
  }
  return true;
}

}  // namespace lk
