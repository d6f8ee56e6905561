#pragma once
// The running game: every scene object, the frame loop, time, routines, scene
// loading and the engine systems (physics, input, audio ...).
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <typeindex>
#include <unordered_map>
#include <vector>

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/SystemOrder.h"
#include "engine/core/Time.h"

namespace lk {

class World;

// An engine subsystem with hooks at fixed points of the frame. Systems register
// themselves (LK_REGISTER_SYSTEM) and every world gets one of each, ordered by the
// frame table in SystemOrder.h.
class WorldSystem {
 public:
  virtual ~WorldSystem() = default;
  virtual void BeginFrame(World&) {}            // input
  virtual void AfterRoutines(World&, float) {}  // physics: triggers, rigid bodies
  virtual void AfterLateUpdate(World&) {}       // drawing
  virtual void BeforeSceneUnload(World&) {}
};

class SystemRegistry {
 public:
  using Factory = std::function<std::unique_ptr<WorldSystem>()>;
  struct Entry {
    std::string name;
    Factory make;
  };
  static bool Register(std::string name, Factory f);
  static const std::vector<Entry>& entries();
};

class World {
 public:
  World();
  ~World();
  World(const World&) = delete;
  World& operator=(const World&) = delete;

  // This world's number, unique in the process; handles carry it.
  uint32_t number() const { return number_; }
  // The object slots of the live world with that number; nullptr once it is gone.
  static const ObjectTable* TableOf(uint32_t number);
  // The number of the world whose frame, load or shutdown runs on this thread, 0 outside.
  static uint32_t RunningNumber();

  // Objects.
  GameObject& CreateObject(std::string name, Transform* parent = nullptr);
  // Deferred: the object and its children go at the end of this frame.
  void Destroy(GameObject* go);
  void Destroy(Component* c);
  // Destroys at once, outside the frame loop (tests, scene unload).
  void DestroyImmediate(GameObject* go);
  void DontDestroyOnLoad(GameObject* go);

  // Copies an object tree: fresh components of the same classes with the original's
  // settings (through each class's schema) and enabled flags, names, tags, layers, active
  // flags and local poses. Runtime state starts from the class defaults and no event
  // subscriber is carried over. References inside the copy that pointed into the
  // original tree point into the copy.
  GameObject* Instantiate(const GameObject& original, Transform* parent = nullptr);
  GameObject* Instantiate(const GameObject& original, const Vec3& position, const Quat& rotation,
                          Transform* parent = nullptr);

  // Spares: instances of a template kept out of the world, so that building one mid-round
  // takes no memory. `key` names the template (Template::spareKey). An instance built from it
  // and noted (NoteInstance) becomes a spare again when it goes, whole and unchanged in
  // shape, while the key has room; TakeSpare makes a spare into a fresh instance, exactly
  // as building it would: the same creation order, names, flags, poses, fresh components
  // (each class's constructor runs again in place) with the template's settings, and the
  // creation callbacks at the end of the load it is taken in. Only templates whose
  // component classes are reusable (Schema::reusable) and that hold no reference are kept.
  //
  // Takes `root`, an instance built in a load still open (no creation callback has run
  // on it), out of the world as a spare, the key keeping at most `keep`; the first one
  // also records what a fresh instance is. False when the key cannot keep it (then the
  // instance is destroyed as it stands).
  bool StoreSpare(const void* key, GameObject& root, size_t keep);
  // Marks a freshly built instance as the key's, so that it is kept when it goes.
  void NoteInstance(const void* key, GameObject& root);
  // A spare made into a fresh instance under `parent`, inside the load open now; nullptr
  // when the key has none.
  GameObject* TakeSpare(const void* key, Transform* parent);
  size_t SpareCount(const void* key) const;

  // Lookups, in creation order; only active objects unless asked otherwise.
  // Tag lookups read an index of the objects by tag, so they cost what they return.
  GameObject* FindWithTag(std::string_view tag) const;
  std::vector<GameObject*> FindGameObjectsWithTag(std::string_view tag) const;
  size_t CountWithTag(std::string_view tag) const;
  // Every object with the tag, active or not, in creation order, without a copy
  // (not for "Untagged", which is not indexed). Valid until objects change tags or go.
  std::span<GameObject* const> ObjectsTagged(std::string_view tag) const;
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
    FindObjectsOfType(out, includeInactive);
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
    // By a number the class gets on its first lookup: a frame asks for its systems
    // thousands of times, and hashing the class's name each time showed in its cost.
    static const size_t slot = SystemSlot(typeid(T));
    if (slot >= systemSlots_.size()) FillSystemSlots();
    return static_cast<T*>(systemSlots_[slot]);
  }

  // What moved since the change list was last cleared: every transform whose local
  // pose or parent changed, each once (null where one was freed since), and whether
  // any object's layer changed. Read by caches of world poses (the physics cache),
  // which clear it once they are current.
  const std::vector<Transform*>& movedTransforms() const { return moved_; }
  bool layersChanged() const { return layersChanged_; }
  // Layer changes of objects of this world so far (never cleared).
  uint64_t layerChanges() const { return layerChanges_; }
  // The serial of the object or component created last: it moves on with every one.
  uint64_t lastSerial() const { return serial_; }
  void ClearChanges();
  // The same for the transforms the interface lays out (Transform::WatchForLayout):
  // each changed one once, null where one was freed since. Kept apart from the list
  // above, which the physics cache clears mid-frame; the interface's layout clears it.
  const std::vector<Transform*>& layoutMoves() const { return layoutMoved_; }
  void ClearLayoutMoves();

  // Counters for tests and benchmarks: components the frame's update and
  // after-update passes visit.
  size_t updateCount() const { return updates_.live; }
  size_t lateUpdateCount() const { return lateUpdates_.live; }

 private:
  friend class GameObject;
  friend class Component;
  friend class Transform;

  // Components of one frame pass (Update or LateUpdate), in creation order: those
  // that are started, enabled, on an active object and have the pass. Entries that
  // leave while the pass runs become holes, closed after it.
  struct RunList {
    struct Entry {
      uint64_t serial;
      Component* c;
    };
    std::vector<Entry> entries;
    size_t live = 0;
    size_t cursor = 0;  // the entry being run, while running
    bool running = false;
    bool holes = false;
    void Add(Component* c);
    void Remove(Component* c);
    template <class F>
    void Run(F&& call);
  };
  class RunningScope;

  // Engine internals used by GameObject, Component and Transform.
  ObjectId AllocateId() { return table_.Allocate(number_); }
  void ReleaseId(ObjectId id) { table_.Release(id); }
  void NoteMoved(Transform& t);
  void NoteLayoutMoved(Transform& t);
  void NoteLayerChanged() {
    layersChanged_ = true;
    ++layerChanges_;
  }
  void Retag(GameObject& go, const std::string& from, const std::string& to);
  void RegisterComponent(Component* c);
  void OnActivationChanged(GameObject& go);
  void ActivateComponent(Component* c);
  void DeactivateComponent(Component* c);
  // Puts the component in or takes it out of the frame passes it has, as its flags say.
  void RefreshRunning(Component* c);
  RoutineId StartRoutine(Component* owner, Routine routine);
  void StopRoutines(Component* owner);
  void Invoke(Component* owner, std::function<void()> call, float delay);
  void CancelInvokes(Component* owner);
  uint64_t NextSerial() { return ++serial_; }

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
  void ResumeRoutine(RunningRoutine& r, size_t slot);
  void FlushDestroys();
  void DestroyTree(GameObject* go);
  void Compact();
  // Spares (see StoreSpare).
  struct SparePool;
  SparePool* PoolOf(const void* key);
  const SparePool* PoolOf(const void* key) const;
  bool RecordFresh(SparePool& pool, GameObject& root);
  bool MatchesFresh(const SparePool& pool, GameObject& go, uint32_t& index, bool leaving) const;
  void MarkInstance(GameObject& go, const void* key, uint32_t& index);
  void ClaimSpares(std::vector<std::unique_ptr<GameObject>>& dying);
  // Calls visit(object) for every live active object with the tag, in creation order,
  // until it returns false: through the tag index, or a walk of every object for
  // "Untagged", which is not indexed.
  template <class F>
  void VisitTagged(std::string_view tag, F&& visit) const;
  struct TreeCopy {
    std::unordered_map<const GameObject*, GameObject*> objects;
    std::vector<std::pair<const Component*, Component*>> components;  // original, copy
  };
  GameObject* CopyTree(const GameObject& src, Transform* parent, TreeCopy& copy);

  uint32_t number_;
  ObjectTable table_;
  std::vector<Transform*> moved_;
  std::vector<Transform*> layoutMoved_;
  bool layersChanged_ = false;
  uint64_t layerChanges_ = 0;
  struct TagHash {
    using is_transparent = void;
    size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
  };
  // Objects by tag in creation order ("Untagged" is not indexed).
  std::unordered_map<std::string, std::vector<GameObject*>, TagHash, std::equal_to<>> tagged_;
  RunList updates_;
  RunList lateUpdates_;
  std::vector<std::unique_ptr<GameObject>> objects_;  // creation order; null once gone
  std::vector<Component*> components_;                // creation order; null once gone
  // The same components by exact type, each list in creation order.
  std::unordered_map<const void*, std::vector<Component*>> byType_;
  bool startsPending_ = false;  // a component may have become ready to start
  std::vector<Component*> pendingStart_;
  std::vector<GameObject*> pendingDestroy_;
  std::vector<Component*> pendingComponentDestroy_;
  std::vector<RunningRoutine> routines_;
  std::vector<DelayedCall> delayedCalls_;
  // The calls due this frame; kept between frames so a call coming due takes no memory.
  std::vector<DelayedCall> dueCalls_;
  std::vector<std::unique_ptr<WorldSystem>> systems_;
  std::unordered_map<std::type_index, WorldSystem*> systemsByType_;
  // systemsByType_ by the numbers SystemSlot gives out (null for a class it lacks).
  mutable std::vector<WorldSystem*> systemSlots_;
  static size_t SystemSlot(std::type_index type);
  void FillSystemSlots() const;
  Time time_;
  SceneLoader sceneLoader_;
  std::string activeScene_;
  std::string requestedScene_;
  bool sceneRequested_ = false;
  int loadDepth_ = 0;
  uint64_t serial_ = 0;
  unsigned long long nextRoutineId_ = 1;
  bool needsCompact_ = false;
  std::vector<Component*> startsQueued_, startsKept_;  // RunStarts' spare lists
  // Spare lists of loads and destruction, kept between frames (taken out while in use,
  // so a nested call works on lists of its own): creating or destroying an object
  // mid-round does not grow them.
  std::vector<Component*> waitingKept_, destroyingComponentsKept_;
  std::vector<GameObject*> destroyStackKept_, treeOrderKept_, treeStackKept_, destroyingKept_;
  std::vector<std::unique_ptr<GameObject>> dyingKept_;
  std::vector<std::unique_ptr<SparePool>> spares_;
  std::vector<GameObject*> reviving_;  // TakeSpare's objects of one instance, in creation order
};

}  // namespace lk

// In the system's source file; the system's name must be in the frame table (SystemOrder.h).
#define LK_REGISTER_SYSTEM(T)                                                                         \
  static_assert(::lk::InSystemOrder(#T), "system " #T " is not in the frame table (SystemOrder.h)");  \
  namespace {                                                                                         \
  [[maybe_unused]] const bool kSystemRegistered_##T =                                                 \
      ::lk::SystemRegistry::Register(#T, [] { return std::unique_ptr<::lk::WorldSystem>(new T()); }); \
  }
