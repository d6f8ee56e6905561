/*
 * Gathers quads as CPU-side vertices and sends them to GL as one indexed draw per run that shares
 * a texture and blend setting. Init has to succeed before drawing, and each batch then runs from
 * Begin to End. Quad and Rect both funnel into Vertices, which flushes the pending run when the
 * state changes, and End flushes what remains. texture_ and blend_ describe the pending vertices,
 * while wantBlend_ is what the next quads ask for.
 */
#include "app/window/SpriteBatch.h"

#include "app/window/Shaders.h"

namespace lk {

SpriteBatch::~SpriteBatch() { Release(); }

bool SpriteBatch::Init(std::string& error) {
  if (!program_.Build(shaders::kSprite, error)) return false;
  if (!untextured_.Build(shaders::kSpriteUntextured, error)) return false;
  gl::GenVertexArrays(1, &vao_);
  gl::GenBuffers(1, &vbo_);
  gl::GenBuffers(1, &ibo_);
  return true;
}

void SpriteBatch::Release() {
  if (gl::Loaded()) {
    if (vao_) gl::DeleteVertexArrays(1, &vao_);
    if (vbo_) gl::DeleteBuffers(1, &vbo_);
    if (ibo_) gl::DeleteBuffers(1, &ibo_);
  }
  vao_ = vbo_ = ibo_ = 0;
  // With the capacity back at zero, the first Flush after another Init allocates storage and sets
  // up the layout for the new vertex array.
  capacityQuads_ = 0;
  program_.Release();
  untextured_.Release();
}

void SpriteBatch::Begin(const Mat4& projection) {
  // Uniforms are stored per program, so both need the projection before Flush picks between them.
  untextured_.Use();
  untextured_.Set("uProjection", projection);
  program_.Use();
  program_.Set("uProjection", projection);
  program_.Set("uTexture", 0);
  vertices_.clear();
  texture_ = 0;
  blend_ = wantBlend_ = true;
  drawCalls_ = 0;
}

void SpriteBatch::Quad(const Vec3 corners[4], const Vec4& uv, const Color& color, GLuint texture) {
  const Vec2 uvs[4] = {{uv.x, uv.y}, {uv.z, uv.y}, {uv.z, uv.w}, {uv.x, uv.w}};
  Quad(corners, uvs, color, texture);
}

void SpriteBatch::MakeQuad(const Vec3 corners[4], const Vec2 uvs[4], const Color& color, GpuVertex out[4]) {
  for (int i = 0; i < 4; ++i)
    out[i] = {{corners[i].x, corners[i].y, corners[i].z},
              {0.0f, 0.0f, 0.0f},
              {uvs[i].x, uvs[i].y},
              {color.r, color.g, color.b, color.a}};
}

void SpriteBatch::Quad(const Vec3 corners[4], const Vec2 uvs[4], const Color& color, GLuint texture) {
  GpuVertex quad[4];
  MakeQuad(corners, uvs, color, quad);
  Vertices(quad, 1, texture);
}

void SpriteBatch::Vertices(const GpuVertex* vertices, size_t quads, GLuint texture) {
  // The pending vertices belong to the old state, so they are drawn before it changes. Textures 5,
  // 5, 7 make two draws; returning to 5 makes a third, since order is kept.
  if (texture != texture_ || wantBlend_ != blend_) {
    Flush();
    texture_ = texture;
    blend_ = wantBlend_;
  }
  vertices_.insert(vertices_.end(), vertices, vertices + quads * 4);
}

void SpriteBatch::Rect(const Vec2& min, const Vec2& max, const Color& color, GLuint texture, const Vec4& uv) {
  const Vec3 corners[4] = {
      {min.x, min.y, 0.0f}, {max.x, min.y, 0.0f}, {max.x, max.y, 0.0f}, {min.x, max.y, 0.0f}};
  Quad(corners, uv, color, texture);
}

void SpriteBatch::End() {
  Flush();
  // Leave blending on, as the caller had it.
  if (!blend_) gl::Enable(GL_BLEND);
  blend_ = wantBlend_ = true;
}

void SpriteBatch::Flush() {
  const size_t quads = vertices_.size() / 4;
  if (quads == 0) return;
  gl::BindVertexArray(vao_);
  gl::BindBuffer(GL_ARRAY_BUFFER, vbo_);
  // A first flush of 100 quads doubles 64 to 128, giving room for 512 vertices and 768 indices.
  if (quads > capacityQuads_) {
    // Grow to the next power of two; the index pattern is the same for every batch.
    size_t cap = capacityQuads_ ? capacityQuads_ : 64;
    while (cap < quads) cap *= 2;
    std::vector<uint32_t> indices(cap * 6);
    for (uint32_t q = 0; q < cap; ++q) {
      // Quad 2 starts at vertex 8 and becomes triangles 8, 11, 10 and 8, 10, 9.
      const uint32_t b = q * 4;
      // Clockwise on screen, as the mesh renderer's front faces are; culling is off
      // for sprites anyway, so the order only has to be consistent.
      const uint32_t quad[6] = {b, b + 3, b + 2, b, b + 2, b + 1};
      std::copy(quad, quad + 6, indices.begin() + static_cast<std::ptrdiff_t>(q * 6));
    }
    // The vertex array remembers this binding, so vao_ must be bound here; later flushes bind only
    // vao_ to get the indices.
    gl::BindBuffer(GL_ELEMENT_ARRAY_BUFFER, ibo_);
    gl::BufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(indices.size() * sizeof(uint32_t)),
                   indices.data(), GL_STATIC_DRAW);
    gl::BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(cap * 4 * sizeof(GpuVertex)), nullptr,
                   GL_DYNAMIC_DRAW);
    BindVertexLayout();
    capacityQuads_ = cap;
  }
  // Each run overwrites the buffer from its start, because the indices count from vertex 0.
  gl::BufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(vertices_.size() * sizeof(GpuVertex)),
                    vertices_.data());
  if (texture_) {
    program_.Use();
    gl::ActiveTexture(GL_TEXTURE0);
    gl::BindTexture(GL_TEXTURE_2D, texture_);
  } else {
    untextured_.Use();
  }
  if (blend_)
    gl::Enable(GL_BLEND);
  else
    gl::Disable(GL_BLEND);
  gl::DrawElements(GL_TRIANGLES, static_cast<GLsizei>(quads * 6), GL_UNSIGNED_INT, nullptr);
  gl::BindVertexArray(0);
  ++drawCalls_;
  vertices_.clear();
}

}  // namespace lk
