#pragma once
// A scene object: name, tag, layer, active flag, a transform and its components.
#include <cstdint>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/core/Transform.h"

namespace lk {

class Component;
class World;

class GameObject {
 public:
  GameObject(World* world, std::string name);
  ~GameObject();
  GameObject(const GameObject&) = delete;
  GameObject& operator=(const GameObject&) = delete;

  World& world() const { return *world_; }
  ObjectId id() const { return id_; }

  const std::string& name() const { return name_; }
  void SetName(std::string name) { name_ = std::move(name); }
  const std::string& tag() const { return tag_; }
  void SetTag(std::string tag);
  bool CompareTag(std::string_view tag) const { return tag_ == tag; }
  int layer() const { return layer_; }
  // Noted in the world's change log, so caches of layers (the physics broadphase)
  // refresh only when some layer changed.
  void SetLayer(int layer);

  // Own flag vs. effective flag (own flag and every ancestor's).
  bool activeSelf() const { return activeSelf_; }
  bool activeInHierarchy() const { return activeInHierarchy_; }
  void SetActive(bool active);

  // Destroy was requested; the object goes away at the end of the frame.
  bool destroyRequested() const { return destroyRequested_; }

  Transform& transform() { return transform_; }
  const Transform& transform() const { return transform_; }

  // Components.
  template <class T, class... Args>
  T& AddComponent(Args&&... args) {
    auto c = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *c;
    AttachComponent(std::move(c));
    return ref;
  }
  Component& AttachComponent(std::unique_ptr<Component> c);

  template <class T>
  T* GetComponent() const {
    for (auto& c : components_)
      if (auto* p = As<T>(c.get()); p && !ComponentGone(c.get())) return p;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponents() const {
    std::vector<T*> out;
    for (auto& c : components_)
      if (auto* p = As<T>(c.get()); p && !ComponentGone(c.get())) out.push_back(p);
    return out;
  }
  // A component as T, or nullptr. An object of a final component type can only be that
  // type itself, so comparing type ids is enough; lookups in hot loops (vision, kill and
  // objective queries) are mostly of final game components.
  template <class T, class C>
  static T* As(C* c) {
    if constexpr (IsExactType<T>())
      return c->TypeId() == T::StaticTypeId() ? static_cast<T*>(c) : nullptr;
    else
      return dynamic_cast<T*>(c);
  }
  template <class T>
  static constexpr bool IsExactType() {
    return std::is_final_v<T> && requires { T::StaticTypeId(); };
  }
  // Searches this object, then its children depth first.
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    if (includeInactive || activeInHierarchy_)
      if (T* p = GetComponent<T>()) return p;
    for (Transform* child : transform_.children())
      if (T* p = child->gameObject().GetComponentInChildren<T>(includeInactive)) return p;
    return nullptr;
  }
  template <class T>
  std::vector<T*> GetComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    CollectInChildren<T>(out, includeInactive);
    return out;
  }
  Component* GetComponentByTypeName(std::string_view typeName) const;
  const std::vector<std::unique_ptr<Component>>& components() const { return components_; }

 private:
  friend class World;
  friend class Transform;
  void OnParentChanged();
  template <class T>
  void CollectInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (includeInactive || activeInHierarchy_)
      for (T* p : GetComponents<T>()) out.push_back(p);
    for (Transform* child : transform_.children())
      child->gameObject().CollectInChildren<T>(out, includeInactive);
  }
  static bool ComponentGone(const Component* c);
  void RefreshActiveInHierarchy();

  World* world_;
  ObjectId id_;
  std::string name_;
  std::string tag_ = "Untagged";
  int layer_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = true;
  bool destroyRequested_ = false;
  bool gone_ = false;  // destroy callbacks have run; freed at the next compaction
  bool persistent_ = false;
  bool pooled_ = false;  // leaving the world for its template's spares (World::Compact)
  uint64_t serial_ = 0;  // creation order, for deterministic lookups
  // Built from a template the world keeps spares of: which one (World::StoreSpare), and
  // the object's place in the instance, in creation order (0 is the instance's root).
  const void* spareOf_ = nullptr;
  uint32_t spareIndex_ = 0;
  uint32_t spareSlot_ = 0;  // while pooled_: the spare it goes to
  Transform transform_;
  std::vector<std::unique_ptr<Component>> components_;
  // Components removed on their own are kept here until the object goes, so
  // handles to them can still tell they are gone.
  std::vector<std::unique_ptr<Component>> removedComponents_;
};

}  // namespace lk
