#pragma once
// How a surface is drawn: a colour with alpha, an optional texture, a shader kind and
// the queue that orders drawing.
//
// Materials are shared assets: every renderer that names "characters/red" holds the
// same one, and changing it changes them all. A renderer's material() gives it a
// copy of its own first (see Renderer).
//
// Scene data (assets/materials/NAME.json):
//   {"color": [r, g, b, a] | "#rrggbb" | "#rrggbbaa", "texture": "sprites name",
//    "shader": "lit" | "unlit" | "transparent", "renderQueue": 2000}
// every key optional.
#include <memory>
#include <string>

#include "engine/core/EnumField.h"
#include "engine/core/SchemaValue.h"
#include "engine/render/Color.h"

namespace lk {

enum class ShaderKind { Lit, Unlit, Transparent };
LK_ENUM_NAMES(ShaderKind, "lit", "unlit", "transparent")

class Material {
 public:
  static constexpr const char* kAssetKind = "materials";
  static constexpr int kQueueOpaque = 2000;
  static constexpr int kQueueTransparent = 3000;

  std::string name;
  Color color = Color::White();
  // A sprite asset name drawn modulated by `color`; empty for none.
  std::string texture;
  ShaderKind shader = ShaderKind::Lit;
  // -1: the shader's own queue (opaque 2000, transparent 3000). Lower draws first.
  int renderQueue = -1;

  Material() = default;
  explicit Material(std::string materialName, Color c = Color::White(), ShaderKind kind = ShaderKind::Lit)
      : name(std::move(materialName)), color(c), shader(kind) {}

  int EffectiveRenderQueue() const;
  // Drawn in the blended pass, back to front: a transparent shader, or a queue at or
  // past the transparent one.
  bool IsTransparent() const;

  // A new material with the same settings; `suffix` is appended to the name.
  std::shared_ptr<Material> Clone(const std::string& suffix = " (Instance)") const;

  static std::shared_ptr<Material> FromJson(const Json& doc, std::string& error);
};

}  // namespace lk
