#pragma once
// A window on a test world, drawn by the real GL renderer. Uses SDL's offscreen EGL
// driver unless the environment chose another, so it needs no display; when the
// machine cannot give a GL context at all the test is skipped, not failed.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>

#include "app/window/Screenshot.h"
#include "app/window/WindowFrontend.h"
#include "engine/core/World.h"
#include "engine/render/Camera.h"
#include "engine/render/Material.h"
#include "engine/render/MeshBuilder.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/Screen.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"
#include "support/TempFolder.h"

namespace lk::test {

// Opens `window` on `world` the way every window test does: hidden, silent, unpaced,
// fixed 1/60 s steps, so frames are reproducible and nothing waits on a display.
inline bool OpenTestWindow(WindowFrontend& window, World& world, int width, int height, std::string& error,
                           GlApi api = GlApi::Any) {
  setenv("SDL_VIDEODRIVER", "offscreen", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  WindowOptions options;
  options.width = width;
  options.height = height;
  options.hidden = true;
  options.vsync = false;
  options.audio = false;
  options.paced = false;
  options.fixedStep = 1.0f / 60.0f;
  options.gl = api;
  return window.Open(world, options, error);
}

class WindowTest : public ::testing::Test {
 protected:
  static constexpr int kWidth = 180;
  static constexpr int kHeight = 320;

  void SetUp() override {
    std::string error;
    if (!OpenTestWindow(window, world, kWidth, kHeight, error))
      GTEST_SKIP() << "no OpenGL window in this environment: " << error;
  }
  void TearDown() override {
    window.Close();
    Screen::Reset();
  }

  // A camera at (0, 0, -5) looking along +z at the origin, black background.
  Camera& AddCamera() {
    GameObject& go = world.CreateObject("Main Camera");
    go.SetTag("MainCamera");
    go.transform().SetPosition({0.0f, 0.0f, -5.0f});
    Camera& cam = go.AddComponent<Camera>();
    cam.backgroundColor = Color::Black();
    return cam;
  }

  GameObject& AddMesh(const char* name, std::shared_ptr<Mesh> mesh, Color color, ShaderKind shader,
                      const Vec3& position) {
    GameObject& go = world.CreateObject(name);
    go.transform().SetPosition(position);
    go.AddComponent<MeshFilter>().mesh = std::move(mesh);
    go.AddComponent<MeshRenderer>().SetSharedMaterial(std::make_shared<Material>(name, color, shader));
    return go;
  }

  // A canvas whose reference units are pixels.
  GameObject& AddCanvas() {
    GameObject& go = world.CreateObject("Canvas");
    go.AddComponent<Canvas>().scaleWithScreenSize = false;
    return go;
  }

  // A rect anchored at the canvas's top-left corner: `offset` from it (x right, y down)
  // and `size`, in pixels.
  GameObject& AddWidget(GameObject& canvas, const char* name, Vec2 offset, Vec2 size) {
    GameObject& go = world.CreateObject(name, &canvas.transform());
    RectTransform& rt = go.AddComponent<RectTransform>();
    rt.SetAnchorMin({0, 1});
    rt.SetAnchorMax({0, 1});
    rt.SetPivot({0, 1});
    rt.SetSizeDelta(size);
    rt.SetAnchoredPosition({offset.x, -offset.y});
    return go;
  }

  // Runs one frame and reads back what it drew.
  RgbImage Frame() {
    window.Frame(world);
    std::string error;
    const support::TempFolder temp("lookout-window-frame");
    EXPECT_TRUE(window.SaveScreenshot(world, temp.File("frame.png"), error)) << error;
    return ReadFramebuffer(window.drawableSize());
  }

  World world;
  WindowFrontend window;
};

// Channels within `tolerance` of the expected 0..255 values.
inline ::testing::AssertionResult NearColor(glm::u8vec3 got, glm::ivec3 want, int tolerance = 6) {
  const glm::ivec3 g(got);
  if (std::abs(g.x - want.x) <= tolerance && std::abs(g.y - want.y) <= tolerance &&
      std::abs(g.z - want.z) <= tolerance)
    return ::testing::AssertionSuccess();
  return ::testing::AssertionFailure()
         << "pixel (" << g.x << ", " << g.y << ", " << g.z << "), expected (" << want.x << ", " << want.y
         << ", " << want.z << ") within " << tolerance;
}

}  // namespace lk::test
