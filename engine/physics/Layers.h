#pragma once
// The 32 physics layers, named in the project settings (assets/settings/layers.json),
// and masks of them. Scene data names layers; code works with their numbers.
#include <array>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

#include "engine/core/SchemaValue.h"

namespace lk {

class Layers {
 public:
  static constexpr int kCount = 32;
  static constexpr int kDefault = 0;
  static constexpr int kIgnoreRaycast = 2;

  // -1 for a name no layer carries (and for the empty name).
  static int NameToLayer(std::string_view name);
  // Empty for an unnamed or out-of-range layer.
  static const std::string& LayerToName(int layer);

  // Replaces the table with the one in the file: {"layers": {"0": "Default", ...}} or
  // {"layers": ["Default", "TransparentFX", ...]}. On failure the table is unchanged
  // and `err` says why.
  static bool Load(const std::string& path, std::string& err);
  static bool LoadFromJson(const Json& j, std::string& err);
  // Back to the built-in table, which matches the shipped settings file.
  static void ResetToDefaults();

 private:
  static std::array<std::string, kCount>& table();
};

struct LayerMask {
  uint32_t bits = 0;

  constexpr LayerMask() = default;
  constexpr explicit LayerMask(uint32_t b) : bits(b) {}

  bool Contains(int layer) const { return layer >= 0 && layer < Layers::kCount && (bits >> layer) & 1u; }
  static constexpr LayerMask Everything() { return LayerMask(0xFFFFFFFFu); }
  // The engine's default query layers: every layer but "Ignore Raycast".
  static constexpr LayerMask DefaultQuery() { return LayerMask(~(1u << Layers::kIgnoreRaycast)); }
  static constexpr LayerMask Of(int layer) { return LayerMask(1u << layer); }
  // Panics nowhere: unknown names are left out. For code and tests with known names.
  static LayerMask GetMask(std::initializer_list<std::string_view> names);

  bool operator==(const LayerMask&) const = default;
};

// Scene data writes a mask as the list of its layer names: ["Characters", "Obstacles"].
template <>
struct FieldTraits<LayerMask> {
  static constexpr const char* kName = "layer mask";
  static Json Get(const LayerMask& m);
  static bool Set(LayerMask& m, const Json& j, ReferenceResolver*, std::string& err);
};

}  // namespace lk
