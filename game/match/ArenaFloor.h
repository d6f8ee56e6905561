#pragma once
// The arena's floor as the player sees it: tiles in the theme's colours, darkened
// near the foot of every wall and obstacle standing on it (ambient occlusion baked
// into the vertex colours). It replaces the floor object's mesh once, as the scene
// starts, from wherever the level put the obstacles; the floor's collider and
// transform are the level's and stay as they are.
//
// The mesh is the top face of the object's unit cube, in its local frame, one quad per
// tile cut into `subdivisions` x `subdivisions` cells so the darkening fades smoothly.
// Every tile has its own vertices, so tile edges stay crisp.
#include <memory>
#include <span>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/EnumField.h"
#include "engine/math/Types.h"
#include "engine/render/Color.h"

namespace lk {

class Mesh;

enum class FloorPattern { Plain, Checker, Stripes, Planks };
LK_ENUM_NAMES(FloorPattern, "plain", "checker", "stripes", "planks")

class ArenaFloor final : public Component {
  LK_COMPONENT(ArenaFloor)
 public:
  // A wall's or obstacle's footprint on the floor, in world x and z.
  struct Footprint {
    Vec2 min{0.0f};
    Vec2 max{0.0f};
  };

  // plain: the first colour; checker: alternate tiles; stripes: alternate columns along
  // z; planks: boards three tiles long along x, each row shifted half a board, coloured
  // from the list by a hash of the board.
  FloorPattern pattern = FloorPattern::Checker;
  std::vector<Color> colors;  // none reads as white
  float tileSize = 1.35f;
  // Each tile's brightness is scaled by a deterministic 1 +- jitter.
  float jitter = 0.0f;
  // How much darker the floor is right at a footprint's edge (0 none, 1 black), and
  // how far from it the darkening fades out.
  float occlusion = 0.45f;
  float occlusionReach = 1.2f;
  int subdivisions = 2;

  static void Describe(Schema& s);
  void Start() override;

  // Builds the mesh from the footprints of the colliders beside this object (the
  // other children of its parent that are active and solid) and puts it in the
  // object's MeshFilter. Does nothing without one.
  void Rebuild();

  // What darkening leaves of the floor's colour at a point: 1 on open floor, less
  // near footprints; corners, near two of them, darker still.
  static float Light(Vec2 point, std::span<const Footprint> footprints, float occlusion, float reach);
  std::vector<Footprint> Footprints() const;
  // The colour of the tile at column i, row j, before darkening.
  Color TileColor(int i, int j) const;

  const std::shared_ptr<Mesh>& mesh() const { return mesh_; }

 private:
  std::shared_ptr<Mesh> mesh_;
};

}  // namespace lk
