#pragma once
// Handles to scene objects and their components that know when the object is gone.
//
// Every GameObject owns a slot in a process-wide table; the slot's generation is
// bumped when the object is really destroyed (at the end of the frame it was
// destroyed in), so every handle to it reports "gone" from then on, and a slot that
// is reused never revives an old handle.
#include <cstdint>
#include <type_traits>
#include <vector>

namespace lk {

class GameObject;
class Component;
class Transform;

struct ObjectId {
  uint32_t index = UINT32_MAX;
  uint32_t generation = 0;
  bool operator==(const ObjectId&) const = default;
};

class ObjectTable {
 public:
  static ObjectId Allocate();
  static void Release(ObjectId id);
  static bool Alive(ObjectId id) {
    return id.index < generations().size() && generations()[id.index] == id.generation;
  }

 private:
  static std::vector<uint32_t>& generations();
  static std::vector<uint32_t>& freeList();
};

namespace detail {
ObjectId IdOf(const GameObject* go);
ObjectId IdOf(const Transform* t);
ObjectId IdOf(const Component* c);
bool ComponentDestroyed(const Component* c);
}  // namespace detail

template <class T>
class Ref {
 public:
  Ref() = default;
  Ref(std::nullptr_t) {}
  Ref(T* ptr) : ptr_(ptr) {  // NOLINT: implicit on purpose, like a pointer
    if (ptr_) id_ = detail::IdOf(ptr_);
  }
  template <class U, class = std::enable_if_t<std::is_convertible_v<U*, T*>>>
  Ref(const Ref<U>& other) : Ref(other.get()) {}

  // "Still exists": the object has not been destroyed (and, for a component,
  // the component itself has not been removed).
  bool valid() const {
    if (!ptr_ || !ObjectTable::Alive(id_)) return false;
    if constexpr (std::is_base_of_v<Component, T>) return !detail::ComponentDestroyed(ptr_);
    return true;
  }
  explicit operator bool() const { return valid(); }
  T* get() const { return valid() ? ptr_ : nullptr; }
  T* operator->() const { return get(); }
  T& operator*() const { return *get(); }
  // The pointer even when gone; only for identity comparisons, never dereference.
  T* raw() const { return ptr_; }
  bool operator==(const Ref& o) const { return get() == o.get(); }
  bool operator==(const T* p) const { return get() == p; }
  void reset() { *this = Ref(); }

 private:
  T* ptr_ = nullptr;
  ObjectId id_;
};

}  // namespace lk
