/*
 * Builds materials from JSON, copies them and decides where they fall in the drawing order.
 * Loading starts from a default material and overwrites the keys present, stopping at the first
 * bad one.
 */
#include "engine/render/Material.h"

#include "engine/scene/AssetDatabase.h"

namespace lk {

int Material::EffectiveRenderQueue() const {
  // Any negative value selects the shader's own queue, not just -1; 0 is a real queue.
  if (renderQueue >= 0) return renderQueue;
  return shader == ShaderKind::Transparent ? kQueueTransparent : kQueueOpaque;
}

bool Material::IsTransparent() const {
  // A lit material with renderQueue 3000 counts as transparent, and a transparent shader does so
  // even with its queue set to 2000.
  return shader == ShaderKind::Transparent || EffectiveRenderQueue() >= kQueueTransparent;
}

std::shared_ptr<Material> Material::Clone(const std::string& suffix) const {
  auto m = std::make_shared<Material>(*this);
  m->name += suffix;
  return m;
}

std::shared_ptr<Material> Material::FromJson(const Json& doc, std::string& error) {
  if (!doc.is_object()) return error = "a material must be a JSON object", nullptr;
  auto m = std::make_shared<Material>();
  for (auto it = doc.begin(); it != doc.end(); ++it) {
    const std::string& key = it.key();
    std::string err;
    bool ok = true;
    if (key == "color") {
      ok = FieldTraits<Color>::Set(m->color, it.value(), nullptr, err);
    } else if (key == "texture") {
      // An explicit null means no texture, the same as leaving the key out.
      if (it.value().is_null())
        m->texture.clear();
      else
        ok = FieldTraits<std::string>::Set(m->texture, it.value(), nullptr, err);
    } else if (key == "shader") {
      ok = FieldTraits<ShaderKind>::Set(m->shader, it.value(), nullptr, err);
    } else if (key == "renderQueue") {
      ok = FieldTraits<int>::Set(m->renderQueue, it.value(), nullptr, err);
    } else if (key == "name") {
      ok = FieldTraits<std::string>::Set(m->name, it.value(), nullptr, err);
    } else {
      // Unknown keys fail the whole load, so a misspelt key is reported rather than ignored.
      error = "unknown material key \"" + key + "\"";
      return nullptr;
    }
    if (!ok) {
      error = "\"" + key + "\": " + err;
      return nullptr;
    }
  }
  return m;
}

namespace {
std::shared_ptr<void> LoadMaterial(const std::filesystem::path&, const Json* doc, std::string& error) {
  if (!doc) return error = "materials are JSON files", nullptr;
  return Material::FromJson(*doc, error);
}
}  // namespace

LK_REGISTER_ASSET_KIND(Material, "materials", {".json"}, LoadMaterial)

}  // namespace lk
