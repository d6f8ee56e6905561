#pragma once
// Draws a world's 3D content through its main camera: every live renderer with its
// material slots, then particle systems as camera-facing billboards.
//
// Opaque surfaces go first in render-queue order, front to back within a queue (by
// the distance of their bounds from the camera, so a software rasteriser's depth test
// rejects hidden pixels before shading them), with depth writes. Blended ones
// (transparent shader, or a queue at or past the transparent one) follow, back to
// front, without depth writes so overlapping glass does not cut holes in itself.
//
// The scene's first directional light shades lit surfaces, and every ContactShadow,
// and every character without one (tagged "Player" or "AI", or carrying a
// CharacterController), gets a blob shadow: a soft dark disc on the floor under it,
// one analytic quad drawn with the blended surfaces (depth-tested, so what stands in
// front of it hides it).
#include <functional>
#include <string>
#include <vector>

#include "app/window/GpuCache.h"
#include "app/window/ShaderProgram.h"
#include "app/window/SpriteBatch.h"
#include "engine/render/Color.h"

namespace lk {

class Camera;
class CharacterController;
class ContactShadow;
class GameObject;
class Material;
class Renderer;
class World;

// The lighting every lit surface gets in a frame.
struct SceneLighting {
  Vec3 direction{0.0f, -1.0f, 0.0f};  // the way the light travels
  Vec3 color{1.0f};
  Vec3 ambient{0.4f};
};

class SceneRenderer {
 public:
  // Looks up a material texture (a sprite name) on the GPU; 0 for none.
  using TextureLookup = std::function<GLuint(const std::string& name)>;

  bool Init(GpuCache* cache, std::string& error);
  void Release();
  void SetTextureLookup(TextureLookup lookup) { textures_ = std::move(lookup); }

  // Clears the viewport to the camera's background and draws. With no camera it
  // clears to black and draws nothing (there is no view to draw through). `aspect`
  // is the shape of the picture as shown (a view drawn smaller and stretched over the
  // window keeps the window's); 0 takes the viewport's.
  void Render(World& world, glm::ivec2 viewport, float aspect = 0.0f);

  // The first active directional light, else a default sun from above and in front.
  static SceneLighting LightingOf(World& world);

  // Blob shadows: alpha at the centre, and radius per unit of a character's
  // controller radius (a character without one gets kBlobRadius).
  static constexpr float kBlobStrength = 0.45f;
  static constexpr float kBlobRadiusScale = 1.6f;
  static constexpr float kBlobRadius = 0.6f;
  // Height above the floor, so the floor's own depth does not hide a blob.
  static constexpr float kBlobLift = 0.02f;

  // What was drawn last frame: mesh draw calls (one per submesh), blob shadows and particles.
  int meshDraws() const { return meshDraws_; }
  int blobsDrawn() const { return blobsDrawn_; }
  int particlesDrawn() const { return particlesDrawn_; }
  // Rows of the view whose colour last frame cleared: those an opaque face hid from the
  // bottom up are left out.
  int rowsCleared() const { return rowsCleared_; }

  // Meshes of at most this many triangles are looked at for a face that hides the background
  // (a mesh's vouched cover face, of at most kCoverCorners corners, is taken at any size),
  // and up to kCoverPieces faces, one above the other, make the band that needs no colour.
  static constexpr size_t kCoverTriangles = 32;
  static constexpr size_t kCoverCorners = 8;
  static constexpr int kCoverPieces = 4;

 private:
  struct Billboard {
    Vec3 center;
    float size;
    Color color;
    float distance;
  };
  struct Item {
    const Renderer* renderer;
    const GpuMesh* mesh;  // nullptr for a blob shadow
    size_t submesh;
    const Material* material;
    Mat4 model;
    int queue;
    float distance;                         // along the camera's forward axis
    Vec4 blob{0.0f};                        // a blob shadow's centre on the floor and radius
    float blobStrength = 0.0f;              // and its alpha at the centre
    Vec3 boundsMin{0.0f}, boundsMax{0.0f};  // a mesh's world bounds
  };
  enum class Pass { None, Flat, Textured, Blob };

  // Whether one of the item's faces (a triangle, or two that make a convex quad) is in
  // front of the camera, between the near and far planes, over a whole rectangle of the
  // view. `corners` are the rectangle's corner rays, from the near plane to the far one.
  static bool CoversView(const Item& item, const Vec3 (&corners)[4][2]);
  // The top (-1 to 1, bottom to top) of the band of whole rows from the bottom of the
  // view that opaque faces cover: -1 when none does, 1 when they cover the whole view.
  float CoveredRows(const Mat4& unproject) const;
  // Clears the depth, and the colour except on the rows under `coveredTop`.
  void ClearAllBut(float coveredTop, glm::ivec2 viewport);
  void DrawItem(const Item& item);
  void DrawBlob(const Item& item);
  void UsePass(Pass pass);
  void AddBlobs(World& world, const Mat4& view);
  void AddBlob(const GameObject& character, const Mat4& view);
  void DrawParticles(World& world, const Camera& camera, const Mat4& viewProjection);
  GLuint ParticleTexture();

  GpuCache* cache_ = nullptr;
  ShaderProgram mesh_;  // untextured materials: no texture fetch
  ShaderProgram meshTextured_;
  ShaderProgram blob_;
  GLuint blobVao_ = 0;  // no attributes; the blob quad comes from gl_VertexID
  Pass pass_ = Pass::None;
  std::vector<CharacterController*> controllers_;
  std::vector<ContactShadow*> shadows_;
  SpriteBatch particles_;
  TextureLookup textures_;
  std::vector<Item> opaque_;
  std::vector<Item> blended_;
  std::vector<Billboard> billboards_;
  GLuint particleTexture_ = 0;
  int meshDraws_ = 0;
  int blobsDrawn_ = 0;
  int particlesDrawn_ = 0;
  int rowsCleared_ = 0;
};

}  // namespace lk
