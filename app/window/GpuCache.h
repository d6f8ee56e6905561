#pragma once
// GPU copies of meshes and images, made on first use and kept while they are drawn.
//
// A mesh is re-uploaded when its version moves. Entries not used for a few frames
// are freed, so meshes that die with a scene do not pin GPU memory, and a new mesh
// that happens to be allocated where a dead one lived is caught by its shape
// (vertex and index counts, bounds) as well as its address.
#include <cstdint>
#include <string>
#include <unordered_map>
#include <vector>

#include "app/window/GlFunctions.h"
#include "engine/physics/Bounds.h"

namespace lk {

class Mesh;
class Sprite;

struct GpuMesh {
  GLuint vao = 0;
  GLuint vbo = 0;
  GLuint ibo = 0;
  // Range of each submesh in the index buffer, in indices.
  std::vector<std::pair<uint32_t, uint32_t>> submeshes;
  uint64_t version = 0;
  size_t vertexCount = 0;
  size_t indexCount = 0;
  // Sizes of the GL buffers' storage, in bytes: a re-upload that fits writes into it.
  size_t vertexBytes = 0;
  size_t indexBytes = 0;
  Bounds bounds;
  uint64_t lastUsed = 0;
};

struct GpuTexture {
  GLuint id = 0;
  int width = 0;
  int height = 0;
  uint64_t lastUsed = 0;
  // Every texel has full alpha: a quad of it under an opaque tint needs no blending.
  bool opaque = false;
  // Every texel is opaque white: sampling it gives the tint back unchanged.
  bool white = false;
};

// Interleaved layout shared by every vertex buffer the renderer makes.
struct GpuVertex {
  float position[3];
  float normal[3];
  float uv[2];
  float color[4];
};

// Binds the GpuVertex attributes (locations 0..3) of the bound VAO to the bound VBO.
void BindVertexLayout();

class GpuCache {
 public:
  GpuCache() = default;
  ~GpuCache();
  GpuCache(const GpuCache&) = delete;
  GpuCache& operator=(const GpuCache&) = delete;

  // Call once a frame before drawing; frees what the last frames did not use.
  void BeginFrame();
  // Frees everything (the context is about to go).
  void Clear();

  // nullptr for a mesh with no triangles.
  const GpuMesh* Mesh(const lk::Mesh& mesh);

  // An RGBA texture kept under `key`, uploaded from `rgba` (rows top to bottom) when
  // missing; nullptr when missing and no pixels are given.
  const GpuTexture* Texture(const std::string& key, int width, int height, const uint8_t* rgba,
                            bool linear = true);
  const GpuTexture* FindTexture(const std::string& key);
  // Marks a texture this cache handed out as used this frame, as finding it again would,
  // for a caller that kept the pointer: it stays valid while texturesFreed() stays put.
  void Keep(const GpuTexture& texture);
  // Moves whenever a texture is freed (unused too long, or everything cleared).
  uint64_t texturesFreed() const { return texturesFreed_; }
  // A sprite's pixels on the GPU, decoded on first use; nullptr (reported once) when
  // the image cannot be decoded.
  const GpuTexture* SpriteTexture(const Sprite& sprite);

  // Frames an unused entry survives.
  static constexpr uint64_t kKeepFrames = 120;

 private:
  void Upload(GpuMesh& gpu, const lk::Mesh& mesh);
  static void Free(GpuMesh& gpu);

  // Staging for uploads, kept so that meshes re-uploaded every frame allocate nothing.
  std::vector<GpuVertex> stagedVertices_;
  std::vector<uint32_t> stagedIndices_;

  uint64_t frame_ = 1;
  uint64_t texturesFreed_ = 0;
  std::unordered_map<const lk::Mesh*, GpuMesh> meshes_;
  std::unordered_map<std::string, GpuTexture> textures_;
  std::unordered_map<std::string, bool> badSprites_;
};

// Uploads RGBA pixels (rows top to bottom, as images and SDL surfaces store them) as
// a texture that samples with v = 0 at the bottom row.
GLuint UploadTexture(int width, int height, const uint8_t* rgba, bool linear);

}  // namespace lk
