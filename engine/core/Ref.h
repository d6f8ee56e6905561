#pragma once
// Handles to scene objects and their components that know when the object is gone.
//
// Every World keeps a table of object slots; a slot's generation is bumped when its
// object is really destroyed (at the end of the frame it was destroyed in), so every
// handle to it reports "gone" from then on, and a slot that is reused never revives
// an old handle. A handle names its world too: two worlds in one process have their
// own slots, and a handle outlives its world safely (it reports gone).
//
// `valid()`, `get()` and `operator bool` are the checks; `->` and `*` are uses, and
// using a handle that is gone, or one into another world while a world's frame runs,
// is a loud failure in checked builds (see Assert.h).
#include <cstdint>
#include <type_traits>
#include <vector>

#include "engine/core/Assert.h"

namespace lk {

class GameObject;
class Component;
class Transform;

struct ObjectId {
  uint32_t world = 0;  // 0: no world
  uint32_t index = UINT32_MAX;
  uint32_t generation = 0;
  bool operator==(const ObjectId&) const = default;
};

// The object slots of one world.
class ObjectTable {
 public:
  ObjectId Allocate(uint32_t world);
  void Release(ObjectId id);
  bool Alive(ObjectId id) const {
    return id.index < generations_.size() && generations_[id.index] == id.generation;
  }

 private:
  std::vector<uint32_t> generations_;
  std::vector<uint32_t> free_;
};

namespace detail {
// The slot tables of the worlds by number, null for one that is gone (World keeps it):
// read in line, since every handle check asks.
struct WorldTables {
  const ObjectTable* const* tables = nullptr;
  uint32_t count = 0;
};
extern WorldTables gWorldTables;
// The slot table of a live world by its number; nullptr once that world is gone.
inline const ObjectTable* TableOfWorld(uint32_t world) {
  return world < gWorldTables.count ? gWorldTables.tables[world] : nullptr;
}
// The number of the world whose frame, load or shutdown runs on this thread; 0 outside.
uint32_t RunningWorld();
ObjectId IdOf(const GameObject* go);
ObjectId IdOf(const Transform* t);
ObjectId IdOf(const Component* c);
bool ComponentDestroyed(const Component* c);
[[noreturn]] void HandleMisuse(ObjectId id, bool gone, const char* file, int line);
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
    if (!ptr_) return false;
    const ObjectTable* table = detail::TableOfWorld(id_.world);
    if (!table || !table->Alive(id_)) return false;
    if constexpr (std::is_base_of_v<Component, T>) return !detail::ComponentDestroyed(ptr_);
    return true;
  }
  explicit operator bool() const { return valid(); }
  T* get() const { return valid() ? ptr_ : nullptr; }
  T* operator->() const { return Use(); }
  T& operator*() const { return *Use(); }
  // The pointer even when gone; only for identity comparisons, never dereference.
  T* raw() const { return ptr_; }
  // The world the object lives (or lived) in; 0 for an empty handle.
  uint32_t world() const { return id_.world; }
  bool operator==(const Ref& o) const { return get() == o.get(); }
  bool operator==(const T* p) const { return get() == p; }
  void reset() { *this = Ref(); }

 private:
  T* Use() const {
#if LK_CHECKS_ENABLED
    const bool live = valid();
    if (!live || (detail::RunningWorld() != 0 && detail::RunningWorld() != id_.world))
      detail::HandleMisuse(id_, !live, __FILE__, __LINE__);
#endif
    return get();
  }

  T* ptr_ = nullptr;
  ObjectId id_;
};

}  // namespace lk
