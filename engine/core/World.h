#pragma once
// The running game: every scene object, the frame loop, time, routines, scene
// loading and the engine systems (physics, input, audio ...).
#include <functional>
#include <memory>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/Time.h"

namespace lk {

class World;

// An engine subsystem with hooks at fixed points of the frame. Systems register
// themselves (LK_REGISTER_SYSTEM) and every world gets one of each.
class WorldSystem {
 public:
  virtual ~WorldSystem() = default;
  // Lower runs first within each hook.
  virtual int Priority() const { return 0; }
  virtual void BeginFrame(World&) {}            // input
  virtual void AfterRoutines(World&, float) {}  // physics: triggers, rigid bodies
  virtual void AfterLateUpdate(World&) {}       // drawing
  virtual void BeforeSceneUnload(World&) {}
};

class SystemRegistry {
 public:
  using Factory = std::function<std::unique_ptr<WorldSystem>()>;
  static bool Register(Factory f);
  static const std::vector<Factory>& factories();
};

class World {
 public:
  World();
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // The world whose frame is running (or the last one made); components reach the
  // engine through their object, this is for code that has no object.
  static World* Current();
  void MakeCurrent();

  // Objects.
  GameObject& CreateObject(std::string name, Transform* parent = nullptr);
  // Deferred: the object and its children go at the end of this frame.
  void Destroy(GameObject* go);
  void Destroy(Component* c);
  // Destroys at once, outside the frame loop (tests, scene unload).
  void DestroyImmediate(GameObject* go);
  void DontDestroyOnLoad(GameObject* go);
  bool IsPersistent(const GameObject* go) const;

  // Copies an object tree with its components and settings; references inside the
  // copy that pointed into the original tree point into the copy.
  GameObject* Instantiate(const GameObject& original, Transform* parent = nullptr);
  GameObject* Instantiate(const GameObject& original, const Vec3& position, const Quat& rotation,
                          Transform* parent = nullptr);

  // Lookups, in creation order; only active objects unless asked otherwise.
  GameObject* FindWithTag(std::string_view tag) const;
  std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag) const;
  size_t CountWithTag(std::string_view tag) const;
  // A root object by name, or a path "Root/Child/Grandchild".
  GameObject* Find(std::string_view nameOrPath, bool includeInactive = false) const;
  template <class T>
  T* FindObjectOfType(bool includeInactive = false) const {
    for (Component* c : components_)
      if (c && !c->destroyed_ && (includeInactive || c->isActiveAndEnabled()))
        if (auto* p = GameObject::As<T>(c)) return p;
    return nullptr;
  }
  template <class T>
  std::vector<T*> FindObjectsOfType(bool includeInactive = false) const {
    std::vector<T*> out;
    if constexpr (GameObject::IsExactType<T>()) {
      // Per-frame scene searches (generators, the referee's checks) look in the type's own list.
      auto it = byType_.find(T::StaticTypeId());
      if (it == byType_.end()) return out;
      for (Component* c : it->second)
        if (!c->destroyed_ && (includeInactive || c->isActiveAndEnabled())) out.push_back(static_cast<T*>(c));
      return out;
    }
    for (Component* c : components_)
      if (c && !c->destroyed_ && (includeInactive || c->isActiveAndEnabled()))
        if (auto* p = GameObject::As<T>(c)) out.push_back(p);
    return out;
  }
  // The same lookups into a caller's list, for searches made every frame: the list is
  // cleared and filled (its storage is kept), and the count found is returned.
  size_t FindGameObjectsWithTag(std::string_view tag, std::vector<GameObject*>& out) const;
  template <class T>
  size_t FindObjectsOfType(std::vector<T*>& out, bool includeInactive = false) const {
    out.clear();
    if constexpr (GameObject::IsExactType<T>()) {
      auto it = byType_.find(T::StaticTypeId());
      if (it == byType_.end()) return 0;
      for (Component* c : it->second)
        if (!c->destroyed_ && (includeInactive || c->isActiveAndEnabled())) out.push_back(static_cast<T*>(c));
      return out.size();
    }
    for (Component* c : components_)
      if (c && !c->destroyed_ && (includeInactive || c->isActiveAndEnabled()))
        if (auto* p = GameObject::As<T>(c)) out.push_back(p);
    return out.size();
  }
  std::vector<GameObject*> RootObjects() const;
  // Every live object in creation order (destroy requested or not).
  std::vector<GameObject*> AllObjects() const;
  size_t AllObjects(std::vector<GameObject*>& out) const;

  // Time.
  Time& time() { return time_; }
  const Time& time() const { return time_; }

  // Runs one frame of `realDelta` seconds (before the time scale).
  void Step(float realDelta);

  // Scene loading. The loader creates the scene's objects between BeginLoad and
  // EndLoad; creation callbacks of the new objects run at EndLoad, in creation order.
  using SceneLoader = std::function<bool(World&, const std::string& scene)>;
  void SetSceneLoader(SceneLoader loader) { sceneLoader_ = std::move(loader); }
  // Deferred to the end of the frame.
  void RequestSceneLoad(const std::string& scene);
  // At once: unloads every object that does not survive loads, then loads.
  bool LoadSceneNow(const std::string& scene);
  const std::string& activeScene() const { return activeScene_; }
  void BeginLoad();
  void EndLoad();
  bool loading() const { return loadDepth_ > 0; }
  void UnloadScene();

  // Systems.
  template <class T>
  T* GetSystem() const {
    auto it = systemsByType_.find(typeid(T));
    return it == systemsByType_.end() ? nullptr : static_cast<T*>(it->second);
  }

  // Engine internals used by GameObject and Component.
  void RegisterComponent(Component* c);
  void OnActivationChanged(GameObject& go);
  void ActivateComponent(Component* c);
  void DeactivateComponent(Component* c);
  RoutineId StartRoutine(Component* owner, Routine routine);
  void StopRoutine(RoutineId id);
  void StopRoutines(Component* owner);
  void Invoke(Component* owner, std::function<void()> call, float delay);
  void CancelInvokes(Component* owner);
  uint64_t NextSerial() { return ++serial_; }
  void QueueSceneStart(Component* c) { pendingStart_.push_back(c); }

 private:
  struct RunningRoutine {
    RoutineId id;
    Component* owner;
    Routine::Handle handle;
  };
  struct DelayedCall {
    Component* owner;
    double dueAt;
    uint64_t order;
    std::function<void()> call;
  };

  void RunStarts();
  void RunRoutinesAndCalls();
  void ResumeRoutine(RunningRoutine& r);
  void FlushDestroys();
  void DestroyTree(GameObject* go);
  void Compact();
  GameObject* CloneTree(const GameObject& src, Transform* parent,
                        std::unordered_map<const GameObject*, GameObject*>& map);
  void AwakeTree(GameObject* go);

  std::vector<std::unique_ptr<GameObject>> objects_;  // creation order; null once gone
  std::vector<Component*> components_;                // creation order; null once gone
  // The same components by exact type, each list in creation order.
  std::unordered_map<const void*, std::vector<Component*>> byType_;
  bool startsPending_ = false;  // a component may have become ready to start
  std::vector<Component*> pendingStart_;
  std::vector<GameObject*> pendingDestroy_;
  std::vector<Component*> pendingComponentDestroy_;
  std::vector<GameObject*> loadedDuringLoad_;
  std::vector<RunningRoutine> routines_;
  std::vector<DelayedCall> delayedCalls_;
  std::vector<std::unique_ptr<WorldSystem>> systems_;
  std::unordered_map<std::type_index, WorldSystem*> systemsByType_;
  Time time_;
  SceneLoader sceneLoader_;
  std::string activeScene_;
  std::string requestedScene_;
  bool sceneRequested_ = false;
  int loadDepth_ = 0;
  uint64_t serial_ = 0;
  unsigned long long nextRoutineId_ = 1;
  bool needsCompact_ = false;
  std::vector<Component*> activationScratch_;  // OnActivationChanged's copy, kept between calls
  std::vector<Component*> startsQueued_, startsKept_;  // RunStarts' spare lists
};

}  // namespace lk

#define LK_REGISTER_SYSTEM(T)                                                                     \
  namespace {                                                                                     \
  [[maybe_unused]] const bool kSystemRegistered_##T =                                             \
      ::lk::SystemRegistry::Register([] { return std::unique_ptr<::lk::WorldSystem>(new T()); }); \
  }
