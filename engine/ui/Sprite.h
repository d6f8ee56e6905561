#pragma once
// An image for interface widgets and textures: a PNG under assets/sprites. Loading
// reads only the size; the pixels are decoded on first request (by the window
// frontend, for upload), so headless runs never decode them.
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace lk {

class Sprite {
 public:
  static constexpr const char* kAssetKind = "sprites";

  std::string name;
  std::filesystem::path path;  // empty for sprites made in code
  int width = 0;               // pixels
  int height = 0;
  float pixelsPerUnit = 100.0f;

  float aspect() const { return height > 0 ? static_cast<float>(width) / static_cast<float>(height) : 1.0f; }

  // RGBA, 8 bits a channel, rows from the top of the image down. Decoded from the
  // file on the first call; empty (and `error` set) when the file cannot be decoded.
  const std::vector<uint8_t>& Pixels(std::string* error = nullptr) const;
  bool pixelsLoaded() const { return loaded_; }

  // Whatever the renderer keeps for this sprite (a texture); empty until first drawn.
  mutable std::shared_ptr<void> backendData;

  // Reads the PNG header. nullptr and `error` when the file is not an image.
  static std::shared_ptr<Sprite> FromFile(const std::filesystem::path& file, std::string& error);
  static std::shared_ptr<Sprite> FromPixels(std::string name, int width, int height,
                                            std::vector<uint8_t> rgba);

 private:
  mutable std::vector<uint8_t> pixels_;
  mutable bool loaded_ = false;
};

}  // namespace lk
