/*
 * Renders a view into an offscreen colour texture and depth buffer, then stretches the texture
 * over the framebuffer that was bound before. Begin creates the program and buffers as needed and
 * keeps the bound framebuffer in target_; the caller draws, and Present binds target_ again and
 * samples color_, so it must follow a Begin that returned true. A failed build and the last
 * refused size are remembered, so calling Begin every frame does not repeat them.
 */
#include "app/window/ScaledView.h"

#include <algorithm>
#include <cmath>

#include "app/window/Shaders.h"
#include "engine/core/Log.h"

namespace lk {

ScaledView::~ScaledView() { Release(); }

bool ScaledView::Prepare() {
  if (program_.valid()) return true;
  if (broken_) return false;
  // Built on first use: a window drawn at full size never pays for the program.
  std::string error;
  if (!program_.Build(shaders::kUpscale, error)) {
    Log::Warning("Window: no scaled view, drawing at full size: " + error);
    broken_ = true;
    return false;
  }
  // Stays without attributes: a core profile context draws nothing unless some vertex array is
  // bound.
  gl::GenVertexArrays(1, &vao_);
  return true;
}

void ScaledView::Release() {
  FreeBuffers();
  if (vao_ && gl::Loaded()) gl::DeleteVertexArrays(1, &vao_);
  vao_ = 0;
  program_.Release();
  broken_ = false;
}

void ScaledView::FreeBuffers() {
  if (gl::Loaded()) {
    if (framebuffer_) gl::DeleteFramebuffers(1, &framebuffer_);
    if (color_) gl::DeleteTextures(1, &color_);
    if (depth_) gl::DeleteRenderbuffers(1, &depth_);
  }
  // Zeroed even when GL is not loaded, so a second call, as from the destructor after Release,
  // deletes nothing.
  framebuffer_ = color_ = depth_ = 0;
  size_ = glm::ivec2(0);
}

glm::ivec2 ScaledView::SizeFor(glm::ivec2 window, float scale) {
  // Negated so that a NaN scale also gives the window size and never reaches lround.
  if (!(scale < 1.0f)) return window;
  const auto side = [scale](int pixels) {
    // 1366 x 768 at 0.7 gives 956 x 538. The inner max keeps clamp's upper bound from falling
    // below 1 for an empty window.
    return std::clamp(static_cast<int>(std::lround(static_cast<float>(pixels) * scale)), 1,
                      std::max(1, pixels));
  };
  return {side(window.x), side(window.y)};
}

bool ScaledView::Allocate(glm::ivec2 size) {
  FreeBuffers();
  gl::GenTextures(1, &color_);
  gl::BindTexture(GL_TEXTURE_2D, color_);
  gl::TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, size.x, size.y, 0, GL_RGBA, GL_UNSIGNED_BYTE, nullptr);
  // The default minifying filter expects mipmaps; with only level 0 the texture would be
  // incomplete.
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  gl::BindTexture(GL_TEXTURE_2D, 0);
  gl::GenRenderbuffers(1, &depth_);
  gl::BindRenderbuffer(GL_RENDERBUFFER, depth_);
  gl::RenderbufferStorage(GL_RENDERBUFFER, GL_DEPTH_COMPONENT24, size.x, size.y);
  gl::BindRenderbuffer(GL_RENDERBUFFER, 0);
  gl::GenFramebuffers(1, &framebuffer_);
  gl::BindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
  gl::FramebufferTexture2D(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_TEXTURE_2D, color_, 0);
  gl::FramebufferRenderbuffer(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_RENDERBUFFER, depth_);
  const GLenum status = gl::CheckFramebufferStatus(GL_FRAMEBUFFER);
  // Done before the status is judged, so success and failure both leave the caller's framebuffer
  // bound.
  gl::BindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(target_));
  if (status != GL_FRAMEBUFFER_COMPLETE) {
    Log::Warningf(
        "Window: the scaled view's framebuffer ({}x{}) is incomplete (0x{:x}); drawing at full size", size.x,
        size.y, status);
    FreeBuffers();
    return false;
  }
  size_ = size;
  return true;
}

bool ScaledView::Begin(glm::ivec2 size) {
  if (size.x <= 0 || size.y <= 0 || !Prepare()) return false;
  // Must come before Allocate, which binds its own framebuffer and returns to target_.
  gl::GetIntegerv(GL_DRAW_FRAMEBUFFER_BINDING, &target_);
  if (size != size_ || !framebuffer_) {
    if (size == refused_) return false;
    if (!Allocate(size)) {
      refused_ = size;
      return false;
    }
  }
  gl::BindFramebuffer(GL_FRAMEBUFFER, framebuffer_);
  return true;
}

void ScaledView::Present(glm::ivec2 window) {
  gl::BindFramebuffer(GL_FRAMEBUFFER, static_cast<GLuint>(target_));
  gl::Viewport(0, 0, window.x, window.y);
  gl::Disable(GL_DEPTH_TEST);
  gl::Disable(GL_CULL_FACE);
  gl::Disable(GL_BLEND);
  gl::DepthMask(GL_FALSE);
  program_.Use();
  program_.Set("uTexture", 0);
  gl::ActiveTexture(GL_TEXTURE0);
  gl::BindTexture(GL_TEXTURE_2D, color_);
  gl::BindVertexArray(vao_);
  // No buffer feeds these three vertices; the shader has to produce their positions.
  gl::DrawArrays(GL_TRIANGLES, 0, 3);
  gl::BindVertexArray(0);
  gl::DepthMask(GL_TRUE);
}

}  // namespace lk
