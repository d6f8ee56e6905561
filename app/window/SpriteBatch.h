#pragma once
// Textured, tinted quads drawn in as few calls as the texture changes allow: the
// interface (in screen pixels) and particle billboards (in world space).
// Quads are drawn in the order given. Texture 0 draws the tint alone, with no texture
// fetch. Quads blend (with the caller's blend function) unless SetBlend(false) says the
// ones that follow cover what is under them; the batch switches GL_BLEND to suit.
#include <vector>

#include "app/window/GpuCache.h"
#include "app/window/ShaderProgram.h"
#include "engine/render/Color.h"

namespace lk {

class SpriteBatch {
 public:
  SpriteBatch() = default;
  ~SpriteBatch();
  SpriteBatch(const SpriteBatch&) = delete;
  SpriteBatch& operator=(const SpriteBatch&) = delete;

  bool Init(std::string& error);
  void Release();

  void Begin(const Mat4& projection);
  // Corners in order bottom-left, bottom-right, top-right, top-left; uv (u0, v0) at
  // the bottom-left and (u1, v1) at the top-right.
  void Quad(const Vec3 corners[4], const Vec4& uv, const Color& color, GLuint texture);
  // The same with a texture coordinate per corner.
  void Quad(const Vec3 corners[4], const Vec2 uvs[4], const Color& color, GLuint texture);
  // An axis-aligned rectangle on the z = 0 plane.
  void Rect(const Vec2& min, const Vec2& max, const Color& color, GLuint texture,
            const Vec4& uv = {0, 0, 1, 1});
  void End();

  // A quad's four vertices as Quad would add them, for a caller that keeps them to add
  // again later with Vertices.
  static void MakeQuad(const Vec3 corners[4], const Vec2 uvs[4], const Color& color, GpuVertex out[4]);
  // Quads made by MakeQuad (four vertices each), all drawn with `texture`.
  void Vertices(const GpuVertex* vertices, size_t quads, GLuint texture);

  // Whether the quads added from now on blend; true after Begin.
  void SetBlend(bool blend) { wantBlend_ = blend; }

  int drawCalls() const { return drawCalls_; }

 private:
  void Flush();

  ShaderProgram program_;
  ShaderProgram untextured_;
  GLuint vao_ = 0, vbo_ = 0, ibo_ = 0;
  size_t capacityQuads_ = 0;
  std::vector<GpuVertex> vertices_;
  GLuint texture_ = 0;
  bool blend_ = true, wantBlend_ = true;
  int drawCalls_ = 0;
};

}  // namespace lk
