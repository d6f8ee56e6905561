/*
 * Checks sprites got through the asset database, from PNG files and built in. The file test writes
 * its images to a temporary folder and points the shared database there while it loads them.
 * Pixels are compared as RGBA bytes, four to a pixel.
 */
#include <gtest/gtest.h>
#include <stb_image_write.h>

#include <filesystem>

#include "engine/scene/AssetDatabase.h"
#include "engine/ui/Sprite.h"
#include "support/TempFolder.h"

namespace lk {
namespace {

namespace fs = std::filesystem;

TEST(Sprite, LoadsTheSizeAndDecodesPixelsOnlyWhenAsked) {
  const support::TempFolder temp("lookout-sprite");
  const fs::path& dir = temp.path();
  fs::create_directories(dir / "sprites" / "icons");
  // 3 x 2: the top row red, the bottom row blue.
  std::vector<uint8_t> px;
  for (int y = 0; y < 2; ++y)
    for (int x = 0; x < 3; ++x)
      px.insert(px.end(), {uint8_t(y == 0 ? 255 : 0), 0, uint8_t(y == 0 ? 0 : 255), 255});
  // The last argument is the row stride in bytes: 3 pixels of 4 channels.
  ASSERT_TRUE(
      stbi_write_png((dir / "sprites" / "icons" / "arrow.png").string().c_str(), 3, 2, 4, px.data(), 3 * 4));
  fs::path notImage = dir / "sprites" / "broken.png";
  FILE* f = fopen(notImage.string().c_str(), "wb");
  fputs("not a png", f);
  fclose(f);

  AssetDatabase& db = AssetDatabase::Instance();
  fs::path before = db.root();
  db.SetRoot(dir);
  auto arrow = db.Get<Sprite>("icons/arrow");
  std::string error;
  auto broken = db.Get(typeid(Sprite), "broken", error);
  // The database is shared by the whole process, so its root goes back before the first ASSERT
  // that could leave the test early.
  db.SetRoot(before);

  ASSERT_TRUE(arrow);
  EXPECT_EQ(arrow->name, "icons/arrow");
  EXPECT_EQ(arrow->width, 3);
  EXPECT_EQ(arrow->height, 2);
  // Must come before Pixels(), which does the decoding.
  EXPECT_FALSE(arrow->pixelsLoaded());
  EXPECT_EQ(arrow->Pixels(), px);  // rows from the top down, as in the file
  EXPECT_FALSE(broken);
  EXPECT_NE(error.find("not a readable PNG image"), std::string::npos) << error;
}

TEST(Sprite, BuiltInsNeedNoFiles) {
  auto white = AssetDatabase::Instance().Get<Sprite>("builtin/white");
  auto circle = AssetDatabase::Instance().Get<Sprite>("builtin/circle");
  ASSERT_TRUE(white && circle);
  EXPECT_EQ(white->Pixels().size(), 4u * 4u * 4u);
  EXPECT_EQ(circle->Pixels()[3], 0);                         // corner: transparent
  // Row 32, column 32 of a 64 wide image; the + 3 picks the alpha byte.
  EXPECT_EQ(circle->Pixels()[(32 * 64 + 32) * 4 + 3], 255);  // centre: opaque
}

}  // namespace
}  // namespace lk
