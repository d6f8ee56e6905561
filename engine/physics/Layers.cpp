/*
 * Holds the one shared table of layer names and converts between names, indices and bit masks.
 * Loading fills a separate table and installs it only after validation, so a failed load leaves
 * the current names in place. Masks are written as names and resolved against the table in force
 * at that moment, so settings must be loaded before data that uses their names.
 */
#include "engine/physics/Layers.h"

#include "engine/scene/JsonFile.h"

namespace lk {

namespace {

// Kept identical to assets/settings/layers.json so code and tests that never load
// the settings see the same numbers as the game.
std::array<std::string, Layers::kCount> BuiltInTable() {
  // Slots not assigned here stay empty, which marks the layer as unnamed.
  std::array<std::string, Layers::kCount> t;
  t[0] = "Default";
  t[1] = "TransparentFX";
  t[2] = "Ignore Raycast";
  t[4] = "Water";
  t[5] = "UI";
  t[8] = "Characters";
  t[9] = "DeadBodies";
  t[10] = "Obstacles";
  t[11] = "Floor";
  t[12] = "Triggers";
  t[13] = "Props";
  return t;
}

bool SetSlot(std::array<std::string, Layers::kCount>& t, int index, const Json& name, std::string& err) {
  if (index < 0 || index >= Layers::kCount)
    return err = "layer " + std::to_string(index) + " is out of range 0..31", false;
  if (!name.is_string()) return err = "layer " + std::to_string(index) + ": expected a name", false;
  t[index] = name.get<std::string>();
  return true;
}

}  // namespace

std::array<std::string, Layers::kCount>& Layers::table() {
  // Built on first use, so lookups made during static initialisation elsewhere still find the
  // names.
  static std::array<std::string, kCount> t = BuiltInTable();
  return t;
}

int Layers::NameToLayer(std::string_view name) {
  // Without this check an empty name would match the first unnamed slot, which is 3 in the
  // built-in table.
  if (name.empty()) return -1;
  const auto& t = table();
  for (int i = 0; i < kCount; ++i)
    if (t[i] == name) return i;
  return -1;
}

// The reference points into the live table, so its text changes when another table is installed.
const std::string& Layers::LayerToName(int layer) {
  static const std::string kEmpty;
  if (layer < 0 || layer >= kCount) return kEmpty;
  return table()[layer];
}

bool Layers::LoadFromJson(const Json& j, std::string& err) {
  if (!j.is_object() || !j.contains("layers")) return err = "expected an object with \"layers\"", false;
  const Json& layers = j["layers"];
  // Starts empty, so a loaded file replaces the whole table and does not merge with the built-in
  // names.
  std::array<std::string, kCount> t;
  if (layers.is_array()) {
    if (layers.size() > kCount) return err = "more than 32 layers", false;
    for (size_t i = 0; i < layers.size(); ++i)
      if (!SetSlot(t, static_cast<int>(i), layers[i], err)) return false;
  } else if (layers.is_object()) {
    for (const auto& [key, value] : layers.items()) {
      size_t used = 0;
      int index = -1;
      try {
        index = std::stoi(key, &used);
      } catch (...) {
        used = 0;
      }
      // stoi stops at the first character it cannot use: "8x" gives used = 1 against a size of 2
      // and is refused. The empty key needs its own test because there used and size are both 0.
      if (used != key.size() || key.empty()) return err = "layer key \"" + key + "\" is not a number", false;
      if (!SetSlot(t, index, value, err)) return false;
    }
  } else {
    return err = "\"layers\" must be a list or an object", false;
  }
  // Names must be unique because NameToLayer returns the first match; unnamed slots may repeat.
  for (int a = 0; a < kCount; ++a)
    for (int b = a + 1; b < kCount; ++b)
      if (!t[a].empty() && t[a] == t[b])
        return err = "layer name \"" + t[a] + "\" is used by layers " + std::to_string(a) + " and " +
                     std::to_string(b),
               false;
  table() = t;
  return true;
}

bool Layers::Load(const std::string& path, std::string& err) {
  Json j;
  if (!ReadJsonFile(path, j, err)) return false;
  if (!LoadFromJson(j, err)) return err = path + ": " + err, false;
  return true;
}

void Layers::ResetToDefaults() { table() = BuiltInTable(); }

LayerMask LayerMask::GetMask(std::initializer_list<std::string_view> names) {
  LayerMask m;
  for (std::string_view n : names)
    if (int layer = Layers::NameToLayer(n); layer >= 0) m.bits |= 1u << layer;
  return m;
}

Json FieldTraits<LayerMask>::Get(const LayerMask& m) {
  Json a = Json::array();
  for (int i = 0; i < Layers::kCount; ++i) {
    if (!m.Contains(i)) continue;
    const std::string& n = Layers::LayerToName(i);
    // An unnamed layer in a mask has no name to write; its number keeps it.
    if (n.empty())
      a.push_back(i);
    else
      a.push_back(n);
  }
  return a;
}

bool FieldTraits<LayerMask>::Set(LayerMask& m, const Json& j, ReferenceResolver*, std::string& err) {
  if (!j.is_array()) return err = "expected a list of layer names", false;
  // Collected separately so that a bad element leaves m unchanged.
  LayerMask out;
  for (size_t i = 0; i < j.size(); ++i) {
    const Json& e = j[i];
    int layer = -1;
    if (e.is_string()) {
      layer = Layers::NameToLayer(e.get<std::string>());
      if (layer < 0) return err = "unknown layer \"" + e.get<std::string>() + "\"", false;
    } else if (e.is_number_integer()) {
      long long s = 0;
      unsigned long long u = 0;
      // The bounds matter because shifting a 32-bit value by 32 or more is undefined.
      if (!schema_detail::ReadInteger(e, 0, Layers::kCount - 1, s, u, err))
        return err = "element " + std::to_string(i) + ": " + err, false;
      layer = static_cast<int>(s);
    } else {
      return err = "element " + std::to_string(i) + ": expected a layer name", false;
    }
    // Listing a layer twice, or by both name and number, sets the same bit.
    out.bits |= 1u << layer;
  }
  m = out;
  return true;
}

}  // namespace lk
