#include <gtest/gtest.h>

#include "engine/math/MathUtil.h"
#include "engine/render/Light.h"
#include "tests/app/window/WindowFixture.h"

namespace lk::test {
namespace {

using SceneRender = WindowTest;

TEST_F(SceneRender, CubeInFrontOfTheCameraFillsTheCentreOverTheBackground) {
  AddCamera();
  AddMesh("Cube", MeshBuilder::Cube(), Color(1.0f, 0.0f, 0.0f), ShaderKind::Unlit, Vec3(0.0f));
  Image frame = Frame();
  ASSERT_EQ(frame.width, kWidth);
  ASSERT_EQ(frame.height, kHeight);
  EXPECT_TRUE(NearColor(frame.At(kWidth / 2, kHeight / 2), {255, 0, 0}));
  EXPECT_TRUE(NearColor(frame.At(2, 2), {0, 0, 0}));
  EXPECT_TRUE(NearColor(frame.At(kWidth - 3, kHeight - 3), {0, 0, 0}));
}

TEST_F(SceneRender, LitFacesAreShadedByTheLightAndBackFacesAreCulled) {
  AddCamera();
  // A sphere lit from the camera's upper left is brighter there than at its lower right.
  GameObject& sun = world.CreateObject("Sun");
  sun.transform().SetRotation(LookRotation(glm::normalize(Vec3(1.0f, -1.0f, 1.0f)), Vec3(0, 1, 0)));
  sun.AddComponent<Light>();
  AddMesh("Ball", MeshBuilder::Sphere(2.0f), Color(0.0f, 1.0f, 0.0f), ShaderKind::Lit, Vec3(0.0f));
  // A quad faces -z (the camera); turned round it shows its back and must not be drawn.
  GameObject& back = AddMesh("Back", MeshBuilder::Quad(0.5f, 0.5f), Color(1, 1, 1), ShaderKind::Unlit, {0, 0, -3});
  back.transform().SetRotation(Euler({0.0f, 180.0f, 0.0f}));
  Image frame = Frame();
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
  Image frame = Frame();
  // red, then blue at half, then green at half: (0.25, 0.5, 0.25).
  EXPECT_TRUE(NearColor(frame.At(kWidth / 2, kHeight / 2), {64, 128, 64}, 8));
}

}  // namespace
}  // namespace lk::test
