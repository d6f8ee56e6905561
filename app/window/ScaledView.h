#pragma once
// The 3D view drawn into a framebuffer of its own at a share of the window's pixels,
// then stretched over the window (linear filter) before the interface is drawn on top
// at full resolution. A view of 0.7 per axis fills half the pixels, and a GPU stretches
// it for next to nothing; on one core of a software rasteriser the stretch costs more
// than the smaller view saves (the automatic choice, RenderScaleGovernor, sees that).
//
//   const glm::ivec2 size = ScaledView::SizeFor(window, scale);
//   if (size != window && view.Begin(size)) { scene.Render(world, size, aspect); view.Present(window); }
//   else scene.Render(world, window);
#include <string>

#include "app/window/GlFunctions.h"
#include "app/window/ShaderProgram.h"
#include "engine/math/Types.h"

namespace lk {

class ScaledView {
 public:
  ScaledView() = default;
  ~ScaledView();
  ScaledView(const ScaledView&) = delete;
  ScaledView& operator=(const ScaledView&) = delete;

  // Frees the GL objects (made on first use) while the context is still current.
  void Release();

  // The view's pixels for a window of `window` pixels at `scale` per axis: rounded, at
  // least 1 x 1, never more than the window; the window itself at a scale of 1 or more.
  static glm::ivec2 SizeFor(glm::ivec2 window, float scale);

  // Makes the view's buffers `size` pixels (again only when that changed) and binds
  // them as the target. False when the driver refuses them; the target is then left
  // as it was, and the caller draws straight to the window.
  bool Begin(glm::ivec2 size);
  // Binds the target Begin found again and covers `window` pixels of it with the view.
  void Present(glm::ivec2 window);

  glm::ivec2 size() const { return size_; }

 private:
  bool Prepare();
  bool Allocate(glm::ivec2 size);
  void FreeBuffers();

  ShaderProgram program_;
  GLuint vao_ = 0;
  GLuint framebuffer_ = 0, color_ = 0, depth_ = 0;
  GLint target_ = 0;  // the framebuffer bound before Begin (the window's; not always 0)
  glm::ivec2 size_{0};
  bool broken_ = false;    // the program would not build; never asked again
  glm::ivec2 refused_{0};  // a size the driver refused, not asked for again
};

}  // namespace lk
