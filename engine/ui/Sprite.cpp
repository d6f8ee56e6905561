/*
 * Loads PNG sprites in two steps and builds two more in memory. FromFile takes only the size from
 * the header, and Pixels decodes the file when first asked. FromPixels starts with its pixels
 * loaded, so Pixels returns them without touching a file. The built-in white square and circle are
 * made that way and added to the asset database during static initialisation.
 */
#include "engine/ui/Sprite.h"

#include <stb_image.h>

#include <cmath>

#include "engine/scene/AssetDatabase.h"

namespace lk {

const std::vector<uint8_t>& Sprite::Pixels(std::string* error) const {
  if (loaded_ || path.empty()) return pixels_;
  // Set before decoding, so a file that fails is tried only once.
  loaded_ = true;
  int w = 0, h = 0, n = 0;
  unsigned char* data = stbi_load(path.string().c_str(), &w, &h, &n, 4);
  if (!data) {
    if (error) *error = path.string() + ": " + stbi_failure_reason();
    return pixels_;
  }
  // Four bytes a pixel were requested, whatever channel count n reports for the file.
  pixels_.assign(data, data + static_cast<size_t>(w) * static_cast<size_t>(h) * 4);
  stbi_image_free(data);
  return pixels_;
}

std::shared_ptr<Sprite> Sprite::FromFile(const std::filesystem::path& file, std::string& error) {
  int w = 0, h = 0, n = 0;
  if (!stbi_info(file.string().c_str(), &w, &h, &n)) {
    error = std::string("not a readable PNG image (") + stbi_failure_reason() + ")";
    return nullptr;
  }
  auto s = std::make_shared<Sprite>();
  s->path = file;
  s->width = w;
  s->height = h;
  return s;
}

std::shared_ptr<Sprite> Sprite::FromPixels(std::string spriteName, int w, int h, std::vector<uint8_t> rgba) {
  auto s = std::make_shared<Sprite>();
  s->name = std::move(spriteName);
  s->width = w;
  s->height = h;
  s->pixels_ = std::move(rgba);
  // Missing bytes become 255, so an empty rgba gives an opaque white image, as for builtin/white.
  s->pixels_.resize(static_cast<size_t>(w) * static_cast<size_t>(h) * 4, 255);
  s->loaded_ = true;
  return s;
}

namespace {

std::shared_ptr<void> LoadSprite(const std::filesystem::path& file, const Json*, std::string& error) {
  return Sprite::FromFile(file, error);
}

// A soft-edged white disc: the joystick's base and handle when the scene has no art.
std::shared_ptr<Sprite> MakeCircle(int size) {
  std::vector<uint8_t> px(static_cast<size_t>(size) * static_cast<size_t>(size) * 4, 255);
  const float r = static_cast<float>(size) * 0.5f;
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      float d = std::hypot(static_cast<float>(x) + 0.5f - r, static_cast<float>(y) + 0.5f - r);
      // Alpha fades over the last pixel: for size 64 the radius is 32, and a pixel centre 31.5
      // away gets 0.5, stored as 128.
      float a = std::clamp(r - d, 0.0f, 1.0f);
      px[(static_cast<size_t>(y) * static_cast<size_t>(size) + static_cast<size_t>(x)) * 4 + 3] =
          static_cast<uint8_t>(a * 255.0f + 0.5f);
    }
  return Sprite::FromPixels("builtin/circle", size, size, std::move(px));
}

[[maybe_unused]] const bool kBuiltinSpritesAdded = [] {
  AssetDatabase::Instance().Add<Sprite>("builtin/white", Sprite::FromPixels("builtin/white", 4, 4, {}));
  AssetDatabase::Instance().Add<Sprite>("builtin/circle", MakeCircle(64));
  return true;
}();

}  // namespace

LK_REGISTER_ASSET_KIND(Sprite, "sprites", {".png"}, LoadSprite)

}  // namespace lk
