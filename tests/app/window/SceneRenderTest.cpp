#include <SDL2/SDL.h>
#include <gtest/gtest.h>
#include <stb_image.h>

#include "engine/math/MathUtil.h"
#include "engine/physics/CharacterController.h"
#include "engine/render/ContactShadow.h"
#include "engine/render/Light.h"
#include "engine/ui/FloatingJoystick.h"
#include "tests/app/window/MouseEvent.h"
#include "tests/app/window/WindowFixture.h"

namespace lk::test {
namespace {

RgbImage LoadPng(const std::string& path) {
  RgbImage out;
  int channels = 0;
  unsigned char* data = stbi_load(path.c_str(), &out.width, &out.height, &channels, 3);
  if (!data) return RgbImage{};
  out.rgb.assign(data, data + static_cast<size_t>(out.width) * static_cast<size_t>(out.height) * 3);
  stbi_image_free(data);
  return out;
}

using SceneRender = WindowTest;

TEST_F(SceneRender, CubeInFrontOfTheCameraFillsTheCentreOverTheBackground) {
  AddCamera();
  AddMesh("Cube", MeshBuilder::Cube(), Color(1.0f, 0.0f, 0.0f), ShaderKind::Unlit, Vec3(0.0f));
  RgbImage frame = Frame();
  ASSERT_EQ(frame.width, kWidth);
  ASSERT_EQ(frame.height, kHeight);
  EXPECT_TRUE(NearColor(frame.At(kWidth / 2, kHeight / 2), {255, 0, 0}));
  EXPECT_TRUE(NearColor(frame.At(2, 2), {0, 0, 0}));
  EXPECT_TRUE(NearColor(frame.At(kWidth - 3, kHeight - 3), {0, 0, 0}));
}

TEST_F(SceneRender, InterfaceImagesAndTextDrawOverTheSceneInTheirRects) {
  AddCamera();
  AddMesh("Cube", MeshBuilder::Cube(), Color(1.0f, 0.0f, 0.0f), ShaderKind::Unlit, Vec3(0.0f));
  GameObject& canvas = AddCanvas();
  AddWidget(canvas, "Badge", {10, 20}, {40, 30}).AddComponent<Image>().color = Color(0, 0, 1);
  // Over the cube's centre: the interface covers the scene.
  AddWidget(canvas, "Cover", {kWidth / 2 - 5, kHeight / 2 - 5}, {10, 10}).AddComponent<Image>().color =
      Color(1, 1, 0);
  // A later sibling draws on top of an earlier one.
  AddWidget(canvas, "Under", {100, 20}, {40, 30}).AddComponent<Image>().color = Color(0, 1, 0);
  AddWidget(canvas, "Over", {120, 20}, {40, 30}).AddComponent<Image>().color = Color(1, 0, 1);
  Text& label = AddWidget(canvas, "Label", {10, 250}, {160, 50}).AddComponent<Text>();
  label.text = "Lookout 你好";
  label.fontSize = 22;
  label.color = Color::White();
  label.alignment = TextAnchor::MiddleCenter;

  // Read back from the PNG the run would write, so the file's row order is checked too.
  window.Frame(world);
  std::string error;
  const support::TempFolder temp("lookout-interface");
  const std::string path = temp.File("interface.png");
  ASSERT_TRUE(window.SaveScreenshot(world, path, error)) << error;
  RgbImage png = LoadPng(path);
  ASSERT_EQ(png.width, kWidth);

  EXPECT_TRUE(NearColor(png.At(12, 22), {0, 0, 255}));
  EXPECT_TRUE(NearColor(png.At(48, 48), {0, 0, 255}));
  EXPECT_TRUE(NearColor(png.At(52, 22), {0, 0, 0})) << "right of the badge";
  EXPECT_TRUE(NearColor(png.At(12, 52), {0, 0, 0})) << "below the badge";
  EXPECT_TRUE(NearColor(png.At(kWidth / 2, kHeight / 2), {255, 255, 0}));
  EXPECT_TRUE(NearColor(png.At(kWidth / 2 + 8, kHeight / 2), {255, 0, 0})) << "the cube beside the cover";
  EXPECT_TRUE(NearColor(png.At(110, 30), {0, 255, 0}));
  EXPECT_TRUE(NearColor(png.At(130, 30), {255, 0, 255}));

  // The label: bright pixels inside its rect, on both halves (the Latin word and the
  // Chinese one), and none just outside it.
  int litLeft = 0, litRight = 0, litOutside = 0;
  for (int y = 240; y < 310; ++y)
    for (int x = 0; x < kWidth; ++x) {
      const bool bright = glm::ivec3(png.At(x, y)).y > 200;
      const bool inside = x >= 10 && x < 170 && y >= 250 && y < 300;
      if (bright && !inside) ++litOutside;
      if (bright && inside) (x < 90 ? litLeft : litRight)++;
    }
  EXPECT_GT(litLeft, 40);
  EXPECT_GT(litRight, 40);
  EXPECT_EQ(litOutside, 0);
}

// Images that hide what is under them skip blending and plain ones skip the texture;
// neither may change a pixel. Each row: a 30x30 image over a red ground, in the order
// given, so opaque and blended quads take turns in one batch, and a text at the end.
TEST_F(SceneRender, ImagesBlendExactlyWhenTheirSpriteOrTintLetsTheGroundThrough) {
  auto sprite = [](const char* name, std::initializer_list<uint32_t> texels) {
    std::vector<uint8_t> rgba;
    for (uint32_t t : texels)
      for (int shift : {24, 16, 8, 0}) rgba.push_back(static_cast<uint8_t>(t >> shift));
    return Sprite::FromPixels(name, 2, 1, rgba);
  };
  const auto white = sprite("white", {0xffffffff, 0xffffffff});
  const auto halfClear = sprite("half clear", {0x0000ff00, 0x0000ffff});  // clear left, blue right
  const auto checks = sprite("checks", {0x00ff00ff, 0xffff00ff});         // green left, yellow right
  struct Row {
    const char* name;
    std::shared_ptr<Sprite> sprite;
    Color tint;
    glm::ivec3 left, right;
  };
  const Row rows[] = {
      {"plain", nullptr, Color(0, 0, 1), {0, 0, 255}, {0, 0, 255}},
      {"plain, see-through", nullptr, Color(0, 1, 0, 0.5f), {128, 128, 0}, {128, 128, 0}},
      {"white sprite", white, Color(1, 0, 1), {255, 0, 255}, {255, 0, 255}},
      {"white sprite, see-through", white, Color(0, 0, 1, 0.25f), {191, 0, 64}, {191, 0, 64}},
      {"sprite with clear texels", halfClear, Color::White(), {255, 0, 0}, {0, 0, 255}},
      {"opaque sprite", checks, Color::White(), {0, 255, 0}, {255, 255, 0}},
      {"opaque sprite, see-through", checks, Color(1, 1, 1, 0.5f), {128, 128, 0}, {255, 128, 0}},
  };
  GameObject& canvas = AddCanvas();
  AddWidget(canvas, "Ground", {0, 0}, {kWidth, kHeight}).AddComponent<Image>().color = Color(1, 0, 0);
  for (size_t i = 0; i < std::size(rows); ++i) {
    Image& image = AddWidget(canvas, rows[i].name, {10, 10 + 35.0f * static_cast<float>(i)}, {30, 30})
                       .AddComponent<Image>();
    image.sprite = rows[i].sprite;
    image.color = rows[i].tint;
  }
  Text& label = AddWidget(canvas, "Label", {60, 10}, {110, 40}).AddComponent<Text>();
  label.text = "Lookout";
  label.fontSize = 22;
  label.color = Color::White();
  const RgbImage frame = Frame();
  for (size_t i = 0; i < std::size(rows); ++i) {
    const int y = 25 + 35 * static_cast<int>(i);
    EXPECT_TRUE(NearColor(frame.At(13, y), rows[i].left, 2)) << rows[i].name << ", left";
    EXPECT_TRUE(NearColor(frame.At(37, y), rows[i].right, 2)) << rows[i].name << ", right";
  }
  // The text after them still blends: its box shows the ground between the letters.
  int ground = 0, letters = 0;
  for (int y = 10; y < 50; ++y)
    for (int x = 60; x < 170; ++x) {
      const glm::ivec3 c(frame.At(x, y));
      ground += c == glm::ivec3(255, 0, 0);
      letters += c.y > 200;
    }
  EXPECT_GT(ground, 1000);
  EXPECT_GT(letters, 40);
}

// A text drawn frame after frame is drawn from what it was the frame before until its
// words, its size or its style change, and then from what it is now.
TEST_F(SceneRender, ATextRedrawsOnTheFrameItsWordsSizeOrStyleChange) {
  GameObject& canvas = AddCanvas();
  Text& label = AddWidget(canvas, "Label", {10, 100}, {160, 60}).AddComponent<Text>();
  label.color = Color::White();
  label.alignment = TextAnchor::MiddleLeft;
  auto lit = [&] {
    const RgbImage frame = Frame();
    int n = 0;
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) n += glm::ivec3(frame.At(x, y)).y > 200;
    return n;
  };
  label.text = "1";
  label.fontSize = 22;
  const int one = lit();
  EXPECT_EQ(lit(), one) << "the same text, the same pixels";
  label.text = "1111";
  const int four = lit();
  EXPECT_GT(four, 3 * one);
  label.fontSize = 11;
  const int small = lit();
  EXPECT_LT(small, four / 2);
  label.fontSize = 22;
  EXPECT_EQ(lit(), four);
  label.bold = true;
  EXPECT_GT(lit(), four);
}

TEST_F(SceneRender, TurnedImagesAndTextsDrawTurnedAboutTheirPivot) {
  GameObject& canvas = AddCanvas();
  // Centred on `centre` (from the top-left, y down) and turned by `degrees` about it.
  auto turned = [&](const char* name, Vec2 centre, Vec2 size, float degrees) -> GameObject& {
    GameObject& go = AddWidget(canvas, name, centre, size);
    go.GetComponent<RectTransform>()->SetPivot({0.5f, 0.5f});
    go.transform().SetEulerAngles({0.0f, 0.0f, degrees});
    return go;
  };
  // Red over blue, 4 texels a side so sampling well inside a half sees no blend.
  std::vector<uint8_t> rgba;
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x)
      rgba.insert(rgba.end(), {uint8_t(y < 2 ? 255 : 0), 0, uint8_t(y < 2 ? 0 : 255), 255});
  auto sprite = Sprite::FromPixels("red-over-blue", 4, 4, std::move(rgba));
  turned("Upright", {140, 100}, {60, 30}, 0.0f).AddComponent<Image>().sprite = sprite;
  // The screen arrow's case: turned -90, the top half ends up on the right, and the
  // wide rect stands up around the same centre.
  turned("Arrow", {50, 100}, {60, 30}, -90.0f).AddComponent<Image>().sprite = sprite;
  Text& label = turned("Label", {90, 240}, {120, 30}, 90.0f).AddComponent<Text>();
  label.text = "Lookout";
  label.fontSize = 22;
  label.color = Color::White();
  label.alignment = TextAnchor::MiddleCenter;
  RgbImage frame = Frame();

  EXPECT_TRUE(NearColor(frame.At(140, 90), {255, 0, 0})) << "upright: red on top";
  EXPECT_TRUE(NearColor(frame.At(140, 110), {0, 0, 255}));
  EXPECT_TRUE(NearColor(frame.At(58, 100), {255, 0, 0})) << "turned: red on the right";
  EXPECT_TRUE(NearColor(frame.At(42, 100), {0, 0, 255})) << "turned: blue on the left";
  EXPECT_TRUE(NearColor(frame.At(58, 74), {255, 0, 0})) << "above the unturned rect";
  EXPECT_TRUE(NearColor(frame.At(42, 126), {0, 0, 255})) << "below the unturned rect";
  EXPECT_TRUE(NearColor(frame.At(70, 100), {0, 0, 0})) << "inside the unturned rect, outside the turned one";
  EXPECT_TRUE(NearColor(frame.At(28, 100), {0, 0, 0}));

  // The label's letters run up the screen: ink in a band 30 wide around its centre,
  // reaching beyond the unturned rect's 30-pixel height, and none beside the band.
  int inBand = 0, beyondHeight = 0, besideBand = 0;
  for (int y = 160; y < 320; ++y)
    for (int x = 0; x < kWidth; ++x) {
      if (glm::ivec3(frame.At(x, y)).y <= 200) continue;
      if (x < 75 || x >= 105)
        ++besideBand;
      else if (y < 225 || y >= 255)
        ++beyondHeight;
      else
        ++inBand;
    }
  EXPECT_GT(inBand, 20);
  EXPECT_GT(beyondHeight, 20);
  EXPECT_EQ(besideBand, 0);
}

// The colour is not cleared under an opaque face that covers the view from the bottom
// up; wherever the face leaves a gap, last frame's picture must not show through it.
TEST_F(SceneRender, TheBackgroundIsClearedWhereverNoOpaqueFaceHidesIt) {
  Camera& camera = AddCamera();
  camera.backgroundColor = Color(0, 0, 1);
  GameObject& box = AddMesh("Box", MeshBuilder::Cube(), Color(1, 0, 0), ShaderKind::Unlit, Vec3(0.0f));
  Material& material = *box.GetComponent<MeshRenderer>()->sharedMaterial();
  struct Row {
    const char* name;
    Vec3 position, scale;
    glm::ivec3 top, bottom;  // a pixel near the top of the view and one near the bottom
    const char* cleared;     // "none", "some" or "all" of the rows
  };
  const glm::ivec3 green(0, 255, 0), blue(0, 0, 255);
  const Row rows[] = {
      {"a wall over the view", {0, 0, 0}, {100, 100, 1}, green, green, "none"},
      {"the same wall mirrored", {0, 0, 0}, {-100, 100, 1}, green, green, "none"},
      {"a wall up to the middle", {0, -50, 0}, {100, 100, 1}, blue, green, "some"},
      {"the camera inside the box", {0, 0, 0}, {100, 100, 100}, blue, blue, "all"},
      {"a wall past the far plane", {0, 0, 5000}, {1e5f, 1e5f, 1}, blue, blue, "all"},
  };
  for (const Row& row : rows) {
    // First a frame all red, then the case: any red left is a colour not cleared.
    box.transform().SetPosition({0, 0, 0});
    box.transform().SetLocalScale({100, 100, 1});
    material.color = Color(1, 0, 0);
    ASSERT_TRUE(NearColor(Frame().At(kWidth / 2, 5), {255, 0, 0})) << row.name;
    ASSERT_EQ(window.colourRowsCleared(), 0);
    box.transform().SetPosition(row.position);
    box.transform().SetLocalScale(row.scale);
    material.color = Color(0, 1, 0);
    const RgbImage frame = Frame();
    EXPECT_TRUE(NearColor(frame.At(kWidth - 1, 0), row.top, 2)) << row.name;
    EXPECT_TRUE(NearColor(frame.At(0, kHeight - 1), row.bottom, 2)) << row.name;
    const int cleared = window.colourRowsCleared();
    const std::string got = cleared == 0 ? "none" : cleared == kHeight ? "all" : "some";
    EXPECT_EQ(got, row.cleared) << row.name;
  }
}

// The band that needs no colour grows through faces one above the other, a big mesh's
// taken from the face it vouches for.
TEST_F(SceneRender, TheColourClearSkipsTheRowsFacesAboveEachOtherHide) {
  Camera& camera = AddCamera();
  camera.backgroundColor = Color(0, 0, 1);
  // The lower half: a wall up to the middle of the view.
  GameObject& lower = AddMesh("Lower", MeshBuilder::Cube(), Color(0, 1, 0), ShaderKind::Unlit, {0, -50, 0});
  lower.transform().SetLocalScale({100, 100, 1});
  // The upper half: a wall of 128 triangles in front of it, from a little under the middle.
  const std::shared_ptr<Mesh> grid = MeshBuilder::Plane(100, 100, 8);
  GameObject& upper = AddMesh("Upper", grid, Color(0, 1, 0), ShaderKind::Unlit, {0, 49.5f, -1});
  upper.transform().SetRotation(glm::angleAxis(glm::radians(-90.0f), Vec3(1, 0, 0)));
  const std::vector<Vec3> face = {{-50, 0, -50}, {-50, 0, 50}, {50, 0, 50}, {50, 0, -50}};
  struct Row {
    const char* name;
    bool upper, vouched, edited;
    int cleared;  // rows whose colour is cleared; -1 for some, neither none nor all
  };
  const Row rows[] = {
      {"the lower wall alone", false, false, false, -1},
      {"both walls, the upper vouching for its face", true, true, false, 0},
      {"both walls, no face vouched for", true, false, false, -1},
      {"a vouched face dropped by a later edit", true, true, true, -1},
  };
  for (const Row& row : rows) {
    upper.SetActive(row.upper);
    grid->SetVertices(std::vector<Vec3>(grid->vertices()));
    if (row.vouched) grid->SetCoverFace(face);
    if (row.edited) grid->SetColors(std::vector<Color>(grid->vertexCount(), Color::White()));
    const RgbImage frame = Frame();
    const int cleared = window.colourRowsCleared();
    if (row.cleared < 0) {
      EXPECT_TRUE(cleared > 0 && cleared < kHeight) << row.name << ": " << cleared;
    } else {
      EXPECT_EQ(cleared, row.cleared) << row.name;
    }
    EXPECT_TRUE(NearColor(frame.At(kWidth / 2, kHeight - 2), {0, 255, 0}, 2)) << row.name;
    EXPECT_TRUE(
        NearColor(frame.At(kWidth / 2, 2), row.upper ? glm::ivec3(0, 255, 0) : glm::ivec3(0, 0, 255), 2))
        << row.name;
  }
}

TEST_F(SceneRender, LitFacesAreShadedByTheLightAndBackFacesAreCulled) {
  AddCamera();
  // A sphere lit from the camera's upper left is brighter there than at its lower right.
  GameObject& sun = world.CreateObject("Sun");
  sun.transform().SetRotation(LookRotation(glm::normalize(Vec3(1.0f, -1.0f, 1.0f)), Vec3(0, 1, 0)));
  sun.AddComponent<Light>();
  AddMesh("Ball", MeshBuilder::Sphere(2.0f), Color(0.0f, 1.0f, 0.0f), ShaderKind::Lit, Vec3(0.0f));
  // A quad faces -z (the camera); turned round it shows its back and must not be drawn.
  GameObject& back =
      AddMesh("Back", MeshBuilder::Quad(0.5f, 0.5f), Color(1, 1, 1), ShaderKind::Unlit, {0, 0, -3});
  back.transform().SetRotation(Euler({0.0f, 180.0f, 0.0f}));
  RgbImage frame = Frame();
  const glm::ivec3 upperLeft(frame.At(kWidth / 2 - 25, kHeight / 2 - 25));
  const glm::ivec3 lowerRight(frame.At(kWidth / 2 + 25, kHeight / 2 + 25));
  EXPECT_GT(upperLeft.y, lowerRight.y + 40) << "the lit side is not brighter";
  EXPECT_EQ(upperLeft.x, 0);
  EXPECT_EQ(upperLeft.z, 0);
  EXPECT_GT(lowerRight.y, 0) << "ambient light keeps the shadow side visible";
  EXPECT_LT(glm::ivec3(frame.At(kWidth / 2, kHeight / 2)).x, 10) << "the back of the quad was drawn";
}

TEST_F(SceneRender, TransparentSurfacesBlendBackToFrontWhateverTheirCreationOrder) {
  AddCamera();
  // Created near first: drawn in creation order the near green would go under the blue.
  AddMesh("NearGreen", MeshBuilder::Quad(2, 2), Color(0, 1, 0, 0.5f), ShaderKind::Transparent, {0, 0, -1});
  AddMesh("FarBlue", MeshBuilder::Quad(2, 2), Color(0, 0, 1, 0.5f), ShaderKind::Transparent, {0, 0, 1});
  // Opaque red behind both, partly covered: depth writes of the glass must not hide it.
  AddMesh("Wall", MeshBuilder::Quad(8, 8), Color(1, 0, 0), ShaderKind::Unlit, {0, 0, 2});
  RgbImage frame = Frame();
  // red, then blue at half, then green at half: (0.25, 0.5, 0.25).
  EXPECT_TRUE(NearColor(frame.At(kWidth / 2, kHeight / 2), {64, 128, 64}, 8));
}

TEST_F(SceneRender, CharactersCastASoftBlobShadowOnTheFloorUnlessTheirBodyIsHidden) {
  // Looking straight down at a white floor, 10 units below.
  Camera& cam = AddCamera();
  cam.transform().SetPosition({0.0f, 10.0f, 0.0f});
  cam.transform().SetRotation(Euler({90.0f, 0.0f, 0.0f}));
  GameObject& floor =
      AddMesh("Floor", MeshBuilder::Quad(12, 12), Color::White(), ShaderKind::Unlit, Vec3(0.0f));
  floor.transform().SetRotation(Euler({90.0f, 0.0f, 0.0f}));
  // A character stands on it with its feet at its origin; its body is a small red
  // cube, so the shadow shows round it.
  auto character = [&](const char* name, float x, bool controller) -> GameObject& {
    GameObject& go = world.CreateObject(name);
    go.transform().SetPosition({x, 0.0f, 0.0f});
    if (controller) {
      auto& c = go.AddComponent<CharacterController>();
      c.SetCenter({0, 1, 0});
      c.SetHeight(2.0f);
      c.SetRadius(0.4f);
    }
    GameObject& body = AddMesh("Body", MeshBuilder::Cube(), Color(1, 0, 0), ShaderKind::Lit, {x, 1.0f, 0.0f});
    body.transform().SetParent(&go.transform());
    body.transform().SetLocalScale(Vec3(0.2f));
    return go;
  };
  character("Walker", -2.0f, true);
  character("Agent", 0.0f, false).SetTag("AI");
  GameObject& gone = character("Escaped", 2.0f, true);
  gone.transform().GetChild(0)->gameObject().SetActive(false);
  RgbImage frame = Frame();

  const float pixelsPerUnit = static_cast<float>(kHeight) / (2.0f * 10.0f * std::tan(glm::radians(30.0f)));
  auto at = [&](float x, float z) {
    return glm::ivec3(frame.At(kWidth / 2 + static_cast<int>(std::lround(x * pixelsPerUnit)),
                               kHeight / 2 - static_cast<int>(std::lround(z * pixelsPerUnit))));
  };
  EXPECT_TRUE(NearColor(frame.At(kWidth / 2 + 20, 10), {255, 255, 255})) << "the bare floor";
  for (float x : {-2.0f, 0.0f}) {
    const glm::ivec3 near = at(x + 0.3f, 0.0f), rim = at(x + 0.55f, 0.0f), beyond = at(x + 0.8f, 0.0f);
    EXPECT_LT(near.x, 225) << "no shadow beside the character at x " << x;
    EXPECT_EQ(near.x, near.z) << "the shadow is grey, not tinted";
    EXPECT_GT(rim.x, near.x + 10) << "the shadow does not fade towards its rim";
    EXPECT_TRUE(NearColor(glm::u8vec3(beyond), {255, 255, 255})) << "the shadow spills past its radius";
  }
  EXPECT_TRUE(NearColor(glm::u8vec3(at(2.3f, 0.0f)), {255, 255, 255})) << "a hidden body cast a shadow";
}

// A ContactShadow lies at its own point and radius, replaces the blob a character would
// get otherwise, and goes when its caster hides.
TEST_F(SceneRender, ContactShadowsLieWhereTheirDataSaysAndGoWithTheirCaster) {
  Camera& cam = AddCamera();
  cam.transform().SetPosition({0.0f, 10.0f, 0.0f});
  cam.transform().SetRotation(Euler({90.0f, 0.0f, 0.0f}));
  GameObject& floor =
      AddMesh("Floor", MeshBuilder::Quad(12, 12), Color::White(), ShaderKind::Unlit, Vec3(0.0f));
  floor.transform().SetRotation(Euler({90.0f, 0.0f, 0.0f}));
  // A prop whose origin is half a unit up: its shadow is data, 0.8 wide, on the floor.
  GameObject& prop =
      AddMesh("Crate", MeshBuilder::Cube(), Color(1, 0, 0), ShaderKind::Lit, {-2.0f, 0.5f, 0.0f});
  prop.transform().SetLocalScale(Vec3(0.2f));
  auto& crateShadow = prop.AddComponent<ContactShadow>();
  crateShadow.center = Vec3(0.0f, -2.5f, 0.0f);  // half a unit, in the scaled cube's space
  crateShadow.radius = 4.0f;                     // 0.8 at the cube's scale
  // A character whose own shadow is small: the controller's wider blob is not drawn too.
  GameObject& guy = world.CreateObject("Guy");
  guy.transform().SetPosition({2.0f, 0.0f, 0.0f});
  auto& mover = guy.AddComponent<CharacterController>();
  mover.SetCenter({0, 1, 0});
  mover.SetRadius(0.4f);
  GameObject& body =
      AddMesh("Body", MeshBuilder::Cube(), Color(1, 0, 0), ShaderKind::Lit, {2.0f, 1.0f, 0.0f});
  body.transform().SetParent(&guy.transform());
  body.transform().SetLocalScale(Vec3(0.2f));
  auto& guyShadow = guy.AddComponent<ContactShadow>();
  guyShadow.radius = 0.3f;
  guyShadow.caster = &body;

  const float pixelsPerUnit = static_cast<float>(kHeight) / (2.0f * 10.0f * std::tan(glm::radians(30.0f)));
  RgbImage frame = Frame();
  auto at = [&](float x, float z) {
    return glm::ivec3(frame.At(kWidth / 2 + static_cast<int>(std::lround(x * pixelsPerUnit)),
                               kHeight / 2 - static_cast<int>(std::lround(z * pixelsPerUnit))));
  };
  EXPECT_LT(at(-2.0f + 0.4f, 0.0f).x, 225) << "no shadow under the prop";
  EXPECT_TRUE(NearColor(glm::u8vec3(at(-2.0f + 0.95f, 0.0f)), {255, 255, 255}))
      << "the prop's shadow is too wide";
  // Looked at on the side towards the camera's axis, clear of the raised cube's image.
  EXPECT_LT(at(2.0f - 0.16f, 0.0f).x, 235) << "no shadow under the character";
  EXPECT_TRUE(NearColor(glm::u8vec3(at(2.0f - 0.45f, 0.0f)), {255, 255, 255})) << "a second blob under it";
  body.SetActive(false);
  frame = Frame();
  EXPECT_TRUE(NearColor(glm::u8vec3(at(2.0f - 0.16f, 0.0f)), {255, 255, 255}))
      << "it stayed with its caster gone";
  EXPECT_LT(at(-2.0f + 0.4f, 0.0f).x, 225);
}

TEST_F(SceneRender, AMeshRebuiltBetweenFramesIsDrawnInItsNewShape) {
  AddCamera();
  std::shared_ptr<Mesh> mesh = MeshBuilder::Quad(1.0f, 1.0f);
  AddMesh("Cone", mesh, Color(0, 1, 0), ShaderKind::Unlit, Vec3(0.0f));
  const int step = 60;  // pixels the mesh moves, about 1.3 units at this distance
  RgbImage before = Frame();
  // Rebuilt in place, as the vision cones are every frame: same object, new vertices.
  std::vector<Vec3> moved = mesh->vertices();
  for (Vec3& v : moved) v.x += 1.3f;
  mesh->SetVertices(std::move(moved));
  RgbImage after = Frame();
  EXPECT_TRUE(NearColor(before.At(kWidth / 2, kHeight / 2), {0, 255, 0}));
  EXPECT_TRUE(NearColor(after.At(kWidth / 2, kHeight / 2), {0, 0, 0})) << "the old shape is still drawn";
  EXPECT_TRUE(NearColor(after.At(kWidth / 2 + step, kHeight / 2), {0, 255, 0}));

  // Grown past the GPU copy's storage, then shrunk back into it: both shapes drawn.
  std::vector<Vec3> two = mesh->vertices();
  for (Vec3 v : mesh->vertices()) two.push_back(v - Vec3(2.6f, 0.0f, 0.0f));
  std::vector<uint32_t> tris = mesh->GetTriangles();
  for (uint32_t i : mesh->GetTriangles()) tris.push_back(i + static_cast<uint32_t>(mesh->vertexCount()));
  mesh->Clear();
  mesh->AssignVertices(two);
  mesh->AssignTriangles(tris);
  RgbImage grown = Frame();
  EXPECT_TRUE(NearColor(grown.At(kWidth / 2 + step, kHeight / 2), {0, 255, 0}));
  EXPECT_TRUE(NearColor(grown.At(kWidth / 2 - step, kHeight / 2), {0, 255, 0})) << "the added quad";
  mesh->Clear();
  mesh->AssignVertices(std::span(two).subspan(4));
  mesh->AssignTriangles(std::span(tris).first(6));
  RgbImage shrunk = Frame();
  EXPECT_TRUE(NearColor(shrunk.At(kWidth / 2 - step, kHeight / 2), {0, 255, 0}));
  EXPECT_TRUE(NearColor(shrunk.At(kWidth / 2 + step, kHeight / 2), {0, 0, 0})) << "the dropped quad";
}

TEST_F(SceneRender, TheJoystickBaseAppearsWhereTheMouseGoesDownAndHidesOnRelease) {
  AddCamera();
  GameObject& canvas = AddCanvas();
  GameObject& stick = world.CreateObject("Joystick", &canvas.transform());
  stick.SetActive(false);
  GameObject& base = AddWidget(canvas, "Base", {0, 0}, {60, 60});
  base.transform().SetParent(&stick.transform(), true);
  base.GetComponent<RectTransform>()->SetPivot({0.5f, 0.5f});
  base.AddComponent<Image>().color = Color(1, 1, 1);
  GameObject& knob = AddWidget(canvas, "Knob", {0, 0}, {16, 16});
  knob.transform().SetParent(&base.transform(), true);
  knob.GetComponent<RectTransform>()->SetPivot({0.5f, 0.5f});
  knob.AddComponent<Image>().color = Color(1, 0, 0);
  FloatingJoystick& joystick = stick.AddComponent<FloatingJoystick>();
  joystick.background = base.GetComponent<RectTransform>();
  joystick.handle = knob.GetComponent<RectTransform>();
  stick.SetActive(true);

  auto push = [&](Uint32 type, int x, int y) {
    SDL_Event e = test::MouseEvent(type, x, y);
    SDL_PushEvent(&e);
  };
  // Down at (60, 100) from the top-left, then dragged 30 pixels right: the base stays
  // where the press was, the knob follows the drag.
  push(SDL_MOUSEBUTTONDOWN, 60, 100);
  ASSERT_TRUE(window.PumpEvents(world));
  RgbImage pressed = Frame();
  push(SDL_MOUSEMOTION, 90, 100);
  ASSERT_TRUE(window.PumpEvents(world));
  RgbImage dragged = Frame();
  const float horizontal = joystick.Horizontal();
  push(SDL_MOUSEBUTTONUP, 90, 100);
  ASSERT_TRUE(window.PumpEvents(world));
  RgbImage released = Frame();

  EXPECT_TRUE(NearColor(pressed.At(60, 100), {255, 0, 0})) << "knob at the press point";
  EXPECT_TRUE(NearColor(pressed.At(60 - 20, 100 + 20), {255, 255, 255})) << "base around it";
  EXPECT_TRUE(NearColor(pressed.At(60 + 40, 100), {0, 0, 0})) << "nothing past the base";
  EXPECT_TRUE(NearColor(dragged.At(60 + 28, 100), {255, 0, 0})) << "knob moved with the drag";
  EXPECT_TRUE(NearColor(dragged.At(60 - 3, 100), {255, 255, 255})) << "base stayed";
  EXPECT_GT(horizontal, 0.9f) << "dragged a whole radius to the right";
  EXPECT_TRUE(NearColor(released.At(60, 100), {0, 0, 0}));
  EXPECT_TRUE(NearColor(released.At(88, 100), {0, 0, 0}));
}

}  // namespace
}  // namespace lk::test
