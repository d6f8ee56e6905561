#pragma once
// The static `instance` slot of a scene manager. It is a handle, so it empties
// itself when the manager's object goes with its scene and never dangles.
#include "engine/core/Ref.h"

namespace lk {

template <class T>
class InstanceSlot {
 public:
  T* get() const { return ref_.get(); }
  T* operator->() const { return ref_.operator->(); }  // a loud failure when empty or gone
  explicit operator bool() const { return ref_.valid(); }
  InstanceSlot& operator=(T* p) {
    ref_ = Ref<T>(p);
    return *this;
  }
  bool operator==(const T* p) const { return ref_.get() == p; }

 private:
  Ref<T> ref_;
};

}  // namespace lk
