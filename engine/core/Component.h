#pragma once
// Base class of every component. The world calls the lifecycle operations in the
// frame order written in docs/ARCHITECTURE.md.
#include <functional>
#include <memory>
#include <string>
#include <type_traits>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/GameObject.h"
#include "engine/core/Routine.h"
#include "engine/core/Schema.h"

namespace lk {

class Collider;
class World;

class Component {
 public:
  Component() = default;
  // Objects are copied through the schema (settings only), never by copying a component.
  Component(const Component&) = delete;
  Component& operator=(const Component&) = delete;
  virtual ~Component() = default;

  virtual const char* TypeName() const = 0;
  // One address per component class, unique in the program: lookups compare it instead
  // of casting (see GameObject::As).
  virtual const void* TypeId() const = 0;
  // The description of this component's class (LK_COMPONENT): settings, runtime state,
  // read-only values and operations by name, for scene data, object copies, the
  // automation script, buttons and animation events.
  virtual const Schema& schema() const = 0;
  // A class with something to describe declares its own `static void Describe(Schema&)`
  // (calling its base's first); this one describes nothing.
  static void Describe(Schema&) {}
  // Which per-frame passes the class has (kUpdatePass, kLateUpdatePass): the frame
  // visits a component only in the passes its class overrides.
  static constexpr unsigned kUpdatePass = 1, kLateUpdatePass = 2;
  virtual unsigned FramePasses() const { return kUpdatePass | kLateUpdatePass; }

  // False only for an instance not added to an object (a class's default probe).
  bool attached() const { return owner_ != nullptr; }
  GameObject& gameObject() const { return *owner_; }
  Transform& transform() const { return owner_->transform(); }
  World& world() const { return owner_->world(); }
  const std::string& name() const { return owner_->name(); }
  const std::string& tag() const { return owner_->tag(); }
  bool CompareTag(std::string_view t) const { return owner_->CompareTag(t); }

  bool enabled() const { return enabled_; }
  void SetEnabled(bool enabled);
  bool isActiveAndEnabled() const { return enabled_ && owner_ && owner_->activeInHierarchy(); }
  bool destroyed() const { return destroyed_; }

  template <class T>
  T* GetComponent() const {
    return owner_->GetComponent<T>();
  }
  template <class T>
  T* GetComponentInChildren(bool includeInactive = false) const {
    return owner_->GetComponentInChildren<T>(includeInactive);
  }

  // Routines and delayed calls in game time, owned by this component.
  RoutineId StartRoutine(Routine routine);
  void Invoke(std::function<void()> call, float delaySeconds);
  void CancelInvokes();

  // Lifecycle.
  virtual void Awake() {}
  virtual void OnEnable() {}
  virtual void Start() {}
  virtual void Update() {}
  virtual void LateUpdate() {}
  virtual void OnTriggerEnter(Collider& other) {}
  virtual void OnMouseDown() {}
  virtual void OnDisable() {}
  virtual void OnDestroy() {}

 private:
  friend class GameObject;
  friend class World;
  GameObject* owner_ = nullptr;
  uint64_t serial_ = 0;
  bool enabled_ = true;
  bool awoken_ = false;
  bool started_ = false;
  bool live_ = false;     // OnEnable called without a matching OnDisable
  bool running_ = false;  // in the world's frame passes
  bool dying_ = false;    // its destroy callbacks are running or have run
  bool destroyed_ = false;
};

}  // namespace lk

// Inside a component class body: names the type and gives its schema.
#define LK_COMPONENT(T)                                                                                    \
 public:                                                                                                   \
  static constexpr const char* kTypeName = #T;                                                             \
  const char* TypeName() const override { return kTypeName; }                                              \
  static const void* StaticTypeId() {                                                                      \
    static const char id = 0;                                                                              \
    return &id;                                                                                            \
  }                                                                                                        \
  const void* TypeId() const override { return StaticTypeId(); }                                           \
  unsigned FramePasses() const override {                                                                  \
    return (std::is_same_v<decltype(&T::Update), void (::lk::Component::*)()> ? 0u : kUpdatePass) |        \
           (std::is_same_v<decltype(&T::LateUpdate), void (::lk::Component::*)()> ? 0u : kLateUpdatePass); \
  }                                                                                                        \
  const ::lk::Schema& schema() const override { return ::lk::Schema::Of<T>(); }                            \
                                                                                                           \
 private:
