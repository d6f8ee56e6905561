#include "engine/core/World.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/Schema.h"

namespace lk {
namespace {
World* gCurrent = nullptr;
}

bool SystemRegistry::Register(Factory f) {
  const_cast<std::vector<Factory>&>(factories()).push_back(std::move(f));
  return true;
}

const std::vector<SystemRegistry::Factory>& SystemRegistry::factories() {
  static std::vector<Factory> f;
  return f;
}

World::World() {
  gCurrent = this;
  for (auto& f : SystemRegistry::factories()) systems_.push_back(f());
  std::stable_sort(systems_.begin(), systems_.end(),
                   [](auto& a, auto& b) { return a->Priority() < b->Priority(); });
  for (auto& s : systems_) systemsByType_[typeid(*s)] = s.get();
}

World::~World() {
  gCurrent = this;
  // Shutdown: every component is disabled and destroyed, then the systems go.
  for (auto& o : objects_)
    if (o && !o->transform().parent()) DestroyTree(o.get());
  Compact();
  systems_.clear();
  if (gCurrent == this) gCurrent = nullptr;
}

World* World::Current() { return gCurrent; }
void World::MakeCurrent() { gCurrent = this; }

GameObject& World::CreateObject(std::string name, Transform* parent) {
  objects_.push_back(std::make_unique<GameObject>(this, std::move(name)));
  GameObject& go = *objects_.back();
  go.serial_ = NextSerial();
  if (parent) go.transform().SetParent(parent, false);
  return go;
}

void World::RegisterComponent(Component* c) {
  c->serial_ = NextSerial();
  components_.push_back(c);
  byType_[c->TypeId()].push_back(c);
  pendingStart_.push_back(c);
  startsPending_ = true;
  if (loading()) return;  // EndLoad wakes it with the rest of the load
  if (c->owner_->activeInHierarchy()) ActivateComponent(c);
}

void World::ActivateComponent(Component* c) {
  if (c->destroyed_) return;
  startsPending_ = true;
  if (!c->awoken_) {
    c->awoken_ = true;
    c->Awake();
    if (!c->owner_->activeInHierarchy() || c->destroyed_) return;
  }
  if (c->enabled_ && !c->live_) {
    c->live_ = true;
    c->OnEnable();
  }
}

void World::DeactivateComponent(Component* c) {
  if (c->live_) {
    c->live_ = false;
    c->OnDisable();
  }
  StopRoutines(c);
}

void World::OnActivationChanged(GameObject& go) {
  if (loading()) return;
  // Copy: callbacks may add components. The copy's storage is kept between calls and
  // taken out while in use, so a nested change gets one of its own.
  std::vector<Component*> comps = std::move(activationScratch_);
  comps.clear();
  for (auto& c : go.components_) comps.push_back(c.get());
  for (Component* c : comps) {
    if (c->destroyed_) continue;
    if (go.activeInHierarchy())
      ActivateComponent(c);
    else
      DeactivateComponent(c);
  }
  if (comps.capacity() > activationScratch_.capacity()) activationScratch_ = std::move(comps);
}

void World::BeginLoad() { ++loadDepth_; }

void World::EndLoad() {
  if (loadDepth_ == 0 || --loadDepth_ > 0) return;
  // Creation callbacks of everything made during the load, in creation order.
  std::vector<Component*> waiting;
  for (Component* c : components_)
    if (c && !c->destroyed_ && !c->awoken_) waiting.push_back(c);
  for (Component* c : waiting)
    if (c->owner_->activeInHierarchy()) ActivateComponent(c);
}

void World::Destroy(GameObject* go) {
  if (!go || go->destroyRequested_) return;
  std::vector<GameObject*> stack{go};
  while (!stack.empty()) {
    GameObject* g = stack.back();
    stack.pop_back();
    g->destroyRequested_ = true;
    for (Transform* c : g->transform().children()) stack.push_back(&c->gameObject());
  }
  pendingDestroy_.push_back(go);
}

void World::Destroy(Component* c) {
  if (!c || c->destroyed_) return;
  pendingComponentDestroy_.push_back(c);
}

void World::DestroyImmediate(GameObject* go) {
  if (!go) return;
  DestroyTree(go);
  Compact();
}

void World::DestroyTree(GameObject* go) {
  std::vector<GameObject*> order;
  std::vector<GameObject*> stack{go};
  while (!stack.empty()) {
    GameObject* g = stack.back();
    stack.pop_back();
    order.push_back(g);
    for (auto it = g->transform().children().rbegin(); it != g->transform().children().rend(); ++it)
      stack.push_back(&(*it)->gameObject());
  }
  for (GameObject* g : order) {
    g->destroyRequested_ = true;
    g->gone_ = true;
    for (auto& c : g->components_) {
      if (c->destroyed_) continue;
      DeactivateComponent(c.get());
      CancelInvokes(c.get());
      if (c->awoken_) c->OnDestroy();
      c->destroyed_ = true;
    }
  }
  go->transform().DetachFromParent();
  needsCompact_ = true;
}

void World::DontDestroyOnLoad(GameObject* go) {
  if (!go) return;
  if (go->transform().parent()) go->transform().SetParent(nullptr, true);
  go->persistent_ = true;
}

bool World::IsPersistent(const GameObject* go) const {
  while (go->transform().parent()) go = &go->transform().parent()->gameObject();
  return go->persistent_;
}

void World::Compact() {
  if (!needsCompact_) return;
  needsCompact_ = false;
  auto gone = [](Component* c) { return c == nullptr || c->destroyed_; };
  components_.erase(std::remove_if(components_.begin(), components_.end(), gone), components_.end());
  for (auto& [type, list] : byType_) list.erase(std::remove_if(list.begin(), list.end(), gone), list.end());
  pendingStart_.erase(std::remove_if(pendingStart_.begin(), pendingStart_.end(), gone), pendingStart_.end());
  std::vector<std::unique_ptr<GameObject>> dying;
  for (auto& o : objects_) {
    if (!o) continue;
    if (o->gone_) dying.push_back(std::move(o));
  }
  objects_.erase(std::remove(objects_.begin(), objects_.end(), nullptr), objects_.end());
  // Break parent links among the dying before freeing them.
  for (auto& o : dying) {
    o->transform().parent_ = nullptr;
    o->transform().children_.clear();
  }
  dying.clear();
}

void World::FlushDestroys() {
  // Destroy callbacks may destroy more; loop until settled.
  while (!pendingDestroy_.empty() || !pendingComponentDestroy_.empty()) {
    auto comps = std::move(pendingComponentDestroy_);
    pendingComponentDestroy_.clear();
    for (Component* c : comps) {
      if (c->destroyed_) continue;
      DeactivateComponent(c);
      CancelInvokes(c);
      if (c->awoken_) c->OnDestroy();
      c->destroyed_ = true;
      auto& list = c->owner_->components_;
      auto it = std::find_if(list.begin(), list.end(), [c](auto& p) { return p.get() == c; });
      if (it != list.end()) {
        c->owner_->removedComponents_.push_back(std::move(*it));
        list.erase(it);
      }
      needsCompact_ = true;
    }
    auto objs = std::move(pendingDestroy_);
    pendingDestroy_.clear();
    // Objects stay allocated until Compact, so a child already taken with its
    // parent is simply skipped.
    for (GameObject* go : objs)
      if (!go->gone_) DestroyTree(go);
  }
  Compact();
}

GameObject* World::CloneTree(const GameObject& src, Transform* parent,
                             std::unordered_map<const GameObject*, GameObject*>& map) {
  GameObject& copy = CreateObject(src.name_, nullptr);
  copy.tag_ = src.tag_;
  copy.layer_ = src.layer_;
  copy.activeSelf_ = src.activeSelf_;
  copy.activeInHierarchy_ = src.activeSelf_;
  copy.transform().SetLocalPosition(src.transform().localPosition());
  copy.transform().SetLocalRotation(src.transform().localRotation());
  copy.transform().SetLocalScale(src.transform().localScale());
  if (parent) copy.transform().SetParent(parent, false);
  map[&src] = &copy;
  for (auto& c : src.components_)
    if (!c->destroyed_) copy.AttachComponent(c->CloneComponent());
  for (Transform* child : src.transform().children()) CloneTree(child->gameObject(), &copy.transform(), map);
  return &copy;
}

GameObject* World::Instantiate(const GameObject& original, Transform* parent) {
  BeginLoad();
  std::unordered_map<const GameObject*, GameObject*> map;
  GameObject* root = CloneTree(original, parent, map);
  struct Remapper : ReferenceRemapper {
    std::unordered_map<const GameObject*, GameObject*>* map;
    GameObject* Map(GameObject* o) override {
      auto it = map->find(o);
      return it == map->end() ? o : it->second;
    }
  } remapper;
  remapper.map = &map;
  for (auto& [orig, copy] : map) {
    for (auto& c : copy->components_) {
      Schema s;
      c->Describe(s);
      for (auto& f : s.fields())
        if (f.remap) f.remap(remapper);
    }
  }
  EndLoad();
  return root;
}

GameObject* World::Instantiate(const GameObject& original, const Vec3& position, const Quat& rotation,
                               Transform* parent) {
  BeginLoad();
  GameObject* root = Instantiate(original, parent);
  root->transform().SetPosition(position);
  root->transform().SetRotation(rotation);
  EndLoad();
  return root;
}

GameObject* World::FindWithTag(std::string_view tag) const {
  for (auto& o : objects_)
    if (o && !o->gone_ && o->activeInHierarchy_ && o->tag_ == tag) return o.get();
  return nullptr;
}

std::vector<GameObject*> World::FindGameObjectsWithTag(std::string_view tag) const {
  std::vector<GameObject*> out;
  for (auto& o : objects_)
    if (o && !o->gone_ && o->activeInHierarchy_ && o->tag_ == tag) out.push_back(o.get());
  return out;
}

size_t World::FindGameObjectsWithTag(std::string_view tag, std::vector<GameObject*>& out) const {
  out.clear();
  for (auto& o : objects_)
    if (o && !o->gone_ && o->activeInHierarchy_ && o->tag_ == tag) out.push_back(o.get());
  return out.size();
}

size_t World::CountWithTag(std::string_view tag) const {
  size_t n = 0;
  for (auto& o : objects_)
    if (o && !o->gone_ && o->activeInHierarchy_ && o->tag_ == tag) ++n;
  return n;
}

GameObject* World::Find(std::string_view path, bool includeInactive) const {
  if (!path.empty() && path.front() == '/') path.remove_prefix(1);
  size_t slash = path.find('/');
  std::string_view rootName = path.substr(0, slash);
  for (auto& o : objects_) {
    if (!o || o->gone_ || o->transform().parent() || o->name_ != rootName) continue;
    GameObject* found = o.get();
    if (slash != std::string_view::npos) {
      Transform* t = o->transform().Find(path.substr(slash + 1));
      found = t ? &t->gameObject() : nullptr;
    }
    if (found && (includeInactive || found->activeInHierarchy_)) return found;
  }
  return nullptr;
}

std::vector<GameObject*> World::RootObjects() const {
  std::vector<GameObject*> out;
  for (auto& o : objects_)
    if (o && !o->gone_ && !o->transform().parent()) out.push_back(o.get());
  return out;
}

std::vector<GameObject*> World::AllObjects() const {
  std::vector<GameObject*> out;
  for (auto& o : objects_)
    if (o) out.push_back(o.get());
  return out;
}

size_t World::AllObjects(std::vector<GameObject*>& out) const {
  out.clear();
  for (auto& o : objects_)
    if (o) out.push_back(o.get());
  return out.size();
}

RoutineId World::StartRoutine(Component* owner, Routine routine) {
  Routine::Handle h = routine.Release();
  if (!h) return {};
  h.promise().world = this;
  RoutineId id{nextRoutineId_++};
  h.resume();  // runs at once up to its first wait
  if (h.done()) {
    h.destroy();
    return id;
  }
  routines_.push_back({id, owner, h});
  return id;
}

void World::StopRoutine(RoutineId id) {
  for (auto& r : routines_)
    if (r.id.value == id.value && r.handle) {
      r.handle.destroy();
      r.handle = {};
    }
}

void World::StopRoutines(Component* owner) {
  for (auto& r : routines_)
    if (r.owner == owner && r.handle) {
      r.handle.destroy();
      r.handle = {};
    }
}

void World::Invoke(Component* owner, std::function<void()> call, float delay) {
  delayedCalls_.push_back({owner, time_.time + delay, NextSerial(), std::move(call)});
}

void World::CancelInvokes(Component* owner) {
  for (auto& d : delayedCalls_)
    if (d.owner == owner) d.call = nullptr;
}

void World::RunStarts() {
  // Only a new component or an activation can make a waiting component ready.
  if (!startsPending_) return;
  startsPending_ = false;
  // Three lists take turns (the one walked, the one queued into meanwhile, the one
  // kept), so once warm an activation costs no allocation.
  auto pending = std::move(pendingStart_);
  pendingStart_ = std::move(startsQueued_);
  pendingStart_.clear();
  std::vector<Component*> keep = std::move(startsKept_);
  keep.clear();
  for (Component* c : pending) {
    if (c->destroyed_ || c->started_) continue;
    if (c->awoken_ && c->isActiveAndEnabled()) {
      c->started_ = true;
      c->Start();
    } else {
      keep.push_back(c);
    }
  }
  keep.insert(keep.end(), pendingStart_.begin(), pendingStart_.end());
  startsQueued_ = std::move(pendingStart_);
  pending.clear();
  startsKept_ = std::move(pending);
  pendingStart_ = std::move(keep);
}

void World::ResumeRoutine(RunningRoutine& r) {
  Routine::Handle h = r.handle;
  h.resume();
  // The routine may have been stopped (and its slot cleared) while it ran.
  for (auto& rr : routines_) {
    if (rr.id.value == r.id.value && rr.handle && rr.handle.done()) {
      rr.handle.destroy();
      rr.handle = {};
    }
  }
}

void World::RunRoutinesAndCalls() {
  size_t n = routines_.size();
  for (size_t i = 0; i < n; ++i) {
    RunningRoutine r = routines_[i];
    if (!r.handle) continue;
    if (!r.owner->isActiveAndEnabled() && !r.owner->gameObject().activeInHierarchy()) continue;
    auto& p = r.handle.promise();
    bool due = false;
    switch (p.waitKind) {
      case WaitKind::Frame:
        due = static_cast<double>(time_.frameCount) >= p.wakeAt;
        break;
      case WaitKind::GameSeconds:
        due = time_.time >= p.wakeAt;
        break;
      case WaitKind::RealSeconds:
        due = time_.unscaledTime >= p.wakeAt;
        break;
      case WaitKind::Condition:
        due = p.condition && p.condition();
        break;
    }
    if (due) ResumeRoutine(r);
  }
  routines_.erase(std::remove_if(routines_.begin(), routines_.end(), [](auto& r) { return !r.handle; }),
                  routines_.end());

  std::vector<DelayedCall> due;
  for (auto& d : delayedCalls_)
    if (d.call && d.dueAt <= time_.time) {
      due.push_back(std::move(d));
      d.call = nullptr;
    }
  delayedCalls_.erase(
      std::remove_if(delayedCalls_.begin(), delayedCalls_.end(), [](auto& d) { return !d.call; }),
      delayedCalls_.end());
  std::sort(due.begin(), due.end(),
            [](auto& a, auto& b) { return a.dueAt != b.dueAt ? a.dueAt < b.dueAt : a.order < b.order; });
  for (auto& d : due)
    if (d.call && !d.owner->destroyed_) d.call();
}

void World::Step(float realDelta) {
  gCurrent = this;
  time_.unscaledDeltaTime = realDelta;
  time_.deltaTime = realDelta * time_.timeScale;
  time_.time += time_.deltaTime;
  time_.unscaledTime += realDelta;
  ++time_.frameCount;

  // 1. Input.
  for (auto& s : systems_) s->BeginFrame(*this);
  // 2. Scene start for components that have not started.
  RunStarts();
  // 3. Per-frame updates, in creation order; components made during the loop wait
  //    for the next frame (their scene start comes first).
  size_t n = components_.size();
  for (size_t i = 0; i < n; ++i) {
    Component* c = components_[i];
    if (c && c->started_ && !c->destroyed_ && c->isActiveAndEnabled()) c->Update();
  }
  // 4. Waiting routines and delayed calls whose time has come.
  RunRoutinesAndCalls();
  // 5. Physics.
  for (auto& s : systems_) s->AfterRoutines(*this, time_.deltaTime);
  // 6. After-update calls.
  n = components_.size();
  for (size_t i = 0; i < n; ++i) {
    Component* c = components_[i];
    if (c && c->started_ && !c->destroyed_ && c->isActiveAndEnabled()) c->LateUpdate();
  }
  // 7. Drawing.
  for (auto& s : systems_) s->AfterLateUpdate(*this);
  // 8. Deferred destroys, then a requested scene load.
  FlushDestroys();
  if (sceneRequested_) {
    sceneRequested_ = false;
    LoadSceneNow(requestedScene_);
  }
}

void World::RequestSceneLoad(const std::string& scene) {
  requestedScene_ = scene;
  sceneRequested_ = true;
}

void World::UnloadScene() {
  for (auto& s : systems_) s->BeforeSceneUnload(*this);
  for (GameObject* root : RootObjects())
    if (!root->persistent_) DestroyTree(root);
  pendingDestroy_.clear();
  Compact();
}

bool World::LoadSceneNow(const std::string& scene) {
  UnloadScene();
  activeScene_ = scene;
  if (!sceneLoader_) {
    Log::Errorf("No scene loader is set; cannot load \"{}\"", scene);
    return false;
  }
  BeginLoad();
  bool ok = sceneLoader_(*this, scene);
  EndLoad();
  return ok;
}

}  // namespace lk
