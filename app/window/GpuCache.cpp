/*
 * Copies meshes and images into GL buffers and textures and hands out pointers into its own maps,
 * so that unchanged content is not uploaded again. Mesh calls Upload when the stored copy no
 * longer matches its source; SpriteTexture decodes pixels and passes them to Texture, which
 * creates the GL object through UploadTexture. Lookups stamp the entry with frame_, and BeginFrame
 * advances that counter and drops entries whose stamp is too old. The GL calls need the context to
 * be current, and that includes those the destructor makes through Clear.
 */
#include "app/window/GpuCache.h"

#include <algorithm>
#include <cstddef>
#include <vector>

#include "engine/core/Log.h"
#include "engine/render/Mesh.h"
#include "engine/ui/Sprite.h"

namespace lk {

namespace {

// Compares only the figures Upload recorded, without reading vertices. The bounds were copied from
// the mesh, so exact float equality is the right test for "unchanged".
bool SameShape(const GpuMesh& gpu, const lk::Mesh& mesh, size_t indexCount) {
  const Bounds& b = mesh.bounds();
  return gpu.version == mesh.version() && gpu.vertexCount == mesh.vertexCount() &&
         gpu.indexCount == indexCount && gpu.bounds.center == b.center && gpu.bounds.extents == b.extents;
}

// Summed over the submeshes, to match the single index buffer that Upload joins them into.
size_t IndexCount(const lk::Mesh& mesh) {
  size_t n = 0;
  for (size_t i = 0; i < mesh.subMeshCount(); ++i) n += mesh.GetTriangles(i).size();
  return n;
}

}  // namespace

// Each pointer call records the buffer bound to GL_ARRAY_BUFFER at that moment, so the VAO and VBO
// must be bound first. A vertex is 3 + 3 + 2 + 4 = 12 floats, giving a stride of 48 bytes and
// offsets 0, 12, 24 and 32.
void BindVertexLayout() {
  constexpr GLsizei stride = sizeof(GpuVertex);
  gl::EnableVertexAttribArray(0);
  gl::VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(GpuVertex, position)));
  gl::EnableVertexAttribArray(1);
  gl::VertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(GpuVertex, normal)));
  gl::EnableVertexAttribArray(2);
  gl::VertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(GpuVertex, uv)));
  gl::EnableVertexAttribArray(3);
  gl::VertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(GpuVertex, color)));
}

// Expects width * height * 4 readable bytes at `rgba`. The caller owns the returned name, and the
// texture is left bound to GL_TEXTURE_2D.
GLuint UploadTexture(int width, int height, const uint8_t* rgba, bool linear) {
  // GL's first row is the bottom one; flip so uv (0, 0) is the image's bottom-left.
  const size_t row = static_cast<size_t>(width) * 4;
  std::vector<uint8_t> flipped(row * static_cast<size_t>(height));
  // With a height of 3, output row 0 comes from source row 2, row 1 from row 1 and row 2 from row
  // 0.
  for (int y = 0; y < height; ++y)
    std::copy_n(rgba + static_cast<size_t>(height - 1 - y) * row, row,
                flipped.data() + static_cast<size_t>(y) * row);
  GLuint id = 0;
  gl::GenTextures(1, &id);
  gl::BindTexture(GL_TEXTURE_2D, id);
  // Rows are a multiple of 4 bytes long, so this alignment means no padding, whatever value was
  // set before.
  gl::PixelStorei(GL_UNPACK_ALIGNMENT, 4);
  gl::TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, width, height, 0, GL_RGBA, GL_UNSIGNED_BYTE, flipped.data());
  const GLint filter = linear ? GL_LINEAR : GL_NEAREST;
  // GL's default minifying filter expects mipmaps; with only level 0 uploaded, the texture would
  // be incomplete without this.
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, filter);
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, filter);
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  return id;
}

GpuCache::~GpuCache() { Clear(); }

void GpuCache::BeginFrame() {
  ++frame_;
  for (auto it = meshes_.begin(); it != meshes_.end();) {
    // An entry last used in frame 10 survives frame 130 and goes in frame 131, when the difference
    // is 121. Stamps are never ahead of frame_, so the unsigned subtraction cannot wrap.
    if (frame_ - it->second.lastUsed > kKeepFrames) {
      Free(it->second);
      it = meshes_.erase(it);
    } else {
      ++it;
    }
  }
  for (auto it = textures_.begin(); it != textures_.end();) {
    if (frame_ - it->second.lastUsed > kKeepFrames) {
      gl::DeleteTextures(1, &it->second.id);
      it = textures_.erase(it);
      ++texturesFreed_;
    } else {
      ++it;
    }
  }
}

void GpuCache::Clear() {
  // The deletes need loaded GL functions; the maps are emptied either way.
  if (gl::Loaded()) {
    for (auto& [mesh, gpu] : meshes_) Free(gpu);
    for (auto& [key, tex] : textures_) gl::DeleteTextures(1, &tex.id);
  }
  meshes_.clear();
  textures_.clear();
  // Moves even if there were no textures, so a caller holding a pointer knows to look it up again.
  ++texturesFreed_;
  // Sprites that failed get another try after a clear.
  badSprites_.clear();
}

void GpuCache::Free(GpuMesh& gpu) {
  if (gpu.vao) gl::DeleteVertexArrays(1, &gpu.vao);
  if (gpu.vbo) gl::DeleteBuffers(1, &gpu.vbo);
  if (gpu.ibo) gl::DeleteBuffers(1, &gpu.ibo);
  // Also zeroes the recorded buffer sizes, which describe storage that no longer exists.
  gpu = GpuMesh{};
}

const GpuMesh* GpuCache::Mesh(const lk::Mesh& mesh) {
  const size_t indexCount = IndexCount(mesh);
  // Returns before the map is touched, so an empty mesh gets no entry. One that has become empty
  // is no longer stamped and ages out.
  if (indexCount == 0 || mesh.vertexCount() == 0) return nullptr;
  // A new entry starts with vao 0, which forces the first upload. The map keeps its elements in
  // place as it grows, so the returned pointer lasts until the entry is freed.
  GpuMesh& gpu = meshes_[&mesh];
  if (!gpu.vao || !SameShape(gpu, mesh, indexCount)) Upload(gpu, mesh);
  gpu.lastUsed = frame_;
  return &gpu;
}

namespace {

// Writes `bytes` into the bound buffer, keeping its storage when the data fits: a
// mesh that changes every frame (a vision cone) then costs no GL reallocation. New
// storage gets some headroom, as such meshes grow and shrink a little frame by frame.
void WriteBuffer(GLenum target, size_t& capacity, const void* data, size_t bytes, bool dynamic) {
  if (bytes <= capacity) {
    gl::BufferSubData(target, 0, static_cast<GLsizeiptr>(bytes), data);
    return;
  }
  // A changing mesh of 1000 bytes gets 1500, so a later 1400 fits without new storage.
  const size_t size = dynamic ? bytes + bytes / 2 : bytes;
  // Storage is allocated without data because `size` may exceed `bytes`; passing `data` here would
  // read past its end.
  gl::BufferData(target, static_cast<GLsizeiptr>(size), nullptr, dynamic ? GL_DYNAMIC_DRAW : GL_STATIC_DRAW);
  gl::BufferSubData(target, 0, static_cast<GLsizeiptr>(bytes), data);
  capacity = size;
}

}  // namespace

// Interleaves the vertex arrays and joins the submesh index lists in the staging vectors, then
// writes both to GL. Names and storage of an earlier upload are reused.
void GpuCache::Upload(GpuMesh& gpu, const lk::Mesh& mesh) {
  const auto& positions = mesh.vertices();
  const auto& normals = mesh.normals();
  const auto& uvs = mesh.uv();
  const auto& colors = mesh.colors();
  std::vector<GpuVertex>& vertices = stagedVertices_;
  vertices.resize(positions.size());
  for (size_t i = 0; i < positions.size(); ++i) {
    GpuVertex& v = vertices[i];
    // An attribute array whose length differs from the positions is ignored as a whole and
    // replaced by a default: zero normal, zero uv or white.
    const Vec3 n = normals.size() == positions.size() ? normals[i] : Vec3(0.0f);
    const Vec2 uv = uvs.size() == positions.size() ? uvs[i] : Vec2(0.0f);
    const Color c = colors.size() == positions.size() ? colors[i] : Color::White();
    v = {{positions[i].x, positions[i].y, positions[i].z},
         {n.x, n.y, n.z},
         {uv.x, uv.y},
         {c.r, c.g, c.b, c.a}};
  }
  std::vector<uint32_t>& indices = stagedIndices_;
  indices.clear();
  gpu.submeshes.clear();
  for (size_t s = 0; s < mesh.subMeshCount(); ++s) {
    const auto& tris = mesh.GetTriangles(s);
    // The start is taken before the indices are appended: submeshes of 6 and 3 indices give (0, 6)
    // and (6, 3).
    gpu.submeshes.emplace_back(static_cast<uint32_t>(indices.size()), static_cast<uint32_t>(tris.size()));
    indices.insert(indices.end(), tris.begin(), tris.end());
  }
  if (!gpu.vao) {
    gl::GenVertexArrays(1, &gpu.vao);
    gl::GenBuffers(1, &gpu.vbo);
    gl::GenBuffers(1, &gpu.ibo);
  }
  // A mesh uploaded before has changed since, and meshes that change keep changing.
  const bool dynamic = gpu.version != 0;
  // Bound before the index buffer, since the element buffer binding is stored in the VAO.
  gl::BindVertexArray(gpu.vao);
  gl::BindBuffer(GL_ARRAY_BUFFER, gpu.vbo);
  WriteBuffer(GL_ARRAY_BUFFER, gpu.vertexBytes, vertices.data(), vertices.size() * sizeof(GpuVertex),
              dynamic);
  gl::BindBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.ibo);
  WriteBuffer(GL_ELEMENT_ARRAY_BUFFER, gpu.indexBytes, indices.data(), indices.size() * sizeof(uint32_t),
              dynamic);
  BindVertexLayout();
  // Unbound so that later index buffer binds do not change this mesh's VAO.
  gl::BindVertexArray(0);
  // Updated only after `dynamic` was read from the old version; these four values are what
  // SameShape compares next time.
  gpu.version = mesh.version();
  gpu.vertexCount = mesh.vertexCount();
  gpu.indexCount = indices.size();
  gpu.bounds = mesh.bounds();
}

const GpuTexture* GpuCache::FindTexture(const std::string& key) {
  auto it = textures_.find(key);
  if (it == textures_.end()) return nullptr;
  it->second.lastUsed = frame_;
  return &it->second;
}

void GpuCache::Keep(const GpuTexture& texture) {
  // Only textures of this cache's own map are handed out, so this one is in it.
  const_cast<GpuTexture&>(texture).lastUsed = frame_;
}

const GpuTexture* GpuCache::Texture(const std::string& key, int width, int height, const uint8_t* rgba,
                                    bool linear) {
  // On a hit the size and pixels passed in are ignored, so changed content needs a new key.
  if (const GpuTexture* t = FindTexture(key)) return t;
  if (width <= 0 || height <= 0 || !rgba) return nullptr;
  GpuTexture& t = textures_[key];
  t.id = UploadTexture(width, height, rgba, linear);
  t.width = width;
  t.height = height;
  t.lastUsed = frame_;
  // Both start true and are disproved texel by texel; the scan ends at the first texel that is not
  // opaque.
  t.opaque = t.white = true;
  for (size_t i = 0, n = static_cast<size_t>(width) * static_cast<size_t>(height) * 4; i < n && t.opaque;
       i += 4) {
    t.opaque = rgba[i + 3] == 255;
    t.white = t.white && rgba[i] == 255 && rgba[i + 1] == 255 && rgba[i + 2] == 255;
  }
  // A texel of 255, 255, 255, 128 stops the scan with `white` still true and the rest unread, so
  // `white` holds only together with `opaque`.
  t.white = t.white && t.opaque;
  return &t;
}

const GpuTexture* GpuCache::SpriteTexture(const Sprite& sprite) {
  // The address tells apart two sprites of one name (a reloaded file, one made in code).
  const std::string key =
      "sprite:" + sprite.name + "@" + std::to_string(reinterpret_cast<uintptr_t>(&sprite));
  // Checked before Pixels is called, so a cached sprite is not asked for its pixels again.
  if (const GpuTexture* t = FindTexture(key)) return t;
  if (badSprites_.count(key)) return nullptr;
  std::string error;
  const std::vector<uint8_t>& pixels = sprite.Pixels(&error);
  // Negative sizes count as 0, as casting them to size_t would give a huge number. A 64x32 sprite
  // needs 8192 bytes.
  const size_t expected =
      static_cast<size_t>(std::max(sprite.width, 0)) * static_cast<size_t>(std::max(sprite.height, 0)) * 4;
  // The size must match because the upload reads exactly width * height * 4 bytes.
  if (pixels.empty() || pixels.size() != expected) {
    Log::Errorf("Window: sprite \"{}\" cannot be drawn: {}", sprite.name,
                error.empty() ? "its pixels do not match its size" : error);
    badSprites_[key] = true;
    return nullptr;
  }
  return Texture(key, sprite.width, sprite.height, pixels.data(), true);
}

}  // namespace lk
