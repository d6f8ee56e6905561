/*
 * Runs a scene's life: it owns the objects, wakes and starts their components, drives the passes
 * of a frame and frees what was destroyed. Creation is gathered between BeginLoad and EndLoad, so
 * callbacks see finished trees. Destruction has two stages: DestroyTree runs the callbacks and
 * marks objects gone, then Compact drops the pointers to them and frees them or keeps them as
 * spares. Creation serials order the update lists and tag lists. Work lists kept as members are
 * moved out while in use and moved back afterwards, which saves allocations and gives a callback
 * that re-enters a list of its own.
 */
#include "engine/core/World.h"

#include <algorithm>

#include "engine/core/Log.h"
#include "engine/core/SchemaValue.h"

namespace lk {
namespace {

// Live worlds by number (0 is never used); an entry empties when its world goes.
std::vector<World*>& Worlds() {
  static std::vector<World*> worlds{nullptr};
  return worlds;
}

// Number of the world running on this thread; 0 means none.
thread_local uint32_t tRunning = 0;

// The handles' copy of Worlds(): each world's slot table, by number.
std::vector<const ObjectTable*>& Tables() {
  static std::vector<const ObjectTable*> tables{nullptr};
  return tables;
}

// Growing the list can move its array, so the pointer and count are published again after each
// addition. Emptying an entry in place needs no new publication.
void PublishTables() {
  detail::gWorldTables.tables = Tables().data();
  detail::gWorldTables.count = static_cast<uint32_t>(Tables().size());
}

}  // namespace

// What is kept for one template key: a recording of a fresh instance, and finished instances
// waiting to be used again. Objects are recorded parent before child, and the position in that
// order links a spare's objects, the recorded objects and the index stored on each instance
// object.
struct World::SparePool {
  const void* key = nullptr;
  bool usable = false;  // false: this template's instances are built and freed as usual
  // A fresh instance, object by object in creation order.
  struct Object {
    std::string name, tag;
    int layer = 0;
    bool active = true;
    Vec3 position{0.0f};
    Quat rotation{1.0f, 0.0f, 0.0f, 0.0f};
    Vec3 scale{1.0f};
    int32_t parent = -1;  // index of the parent object; -1 for the root
    // The object's range in `settings` and `enabled`, which run in parallel. A root with two
    // components and a child with one get the ranges 0 + 2 and 2 + 1.
    uint32_t firstComponent = 0, componentCount = 0;
  };
  std::vector<Object> objects;
  // Each component's settings, on instances that are on no object, and its enabled flag.
  std::vector<std::unique_ptr<Component>> settings;
  std::vector<char> enabled;
  struct Spare {
    std::vector<std::unique_ptr<GameObject>> objects;  // in creation order
    bool ready = false;
  };
  std::vector<Spare> spares;  // as many as the key keeps, ready or not
  // Equals the number of spares whose own flag is set; ClaimSpares and TakeSpare change both
  // together.
  size_t ready = 0;
};

// Marks a world as the one running on this thread for a frame, a load or its shutdown.
class World::RunningScope {
 public:
  // Remembers the previous number so that scopes nest: DestroyImmediate called inside Step must
  // leave the frame's world marked as running when it returns.
  explicit RunningScope(const World& w) : previous_(tRunning) { tRunning = w.number_; }
  ~RunningScope() { tRunning = previous_; }
  RunningScope(const RunningScope&) = delete;
  RunningScope& operator=(const RunningScope&) = delete;

 private:
  uint32_t previous_;
};

bool SystemRegistry::Register(std::string name, Factory f) {
  // Where it would run in the frame is unknown: refused, in every build. (The log is safe
  // to write from a static initialiser; LK_REGISTER_SYSTEM refuses such a name at compile time.)
  if (!InSystemOrder(name)) {
    Log::Errorf("engine system {} is not in the frame table (SystemOrder.h) and is not registered", name);
    return false;
  }
  const_cast<std::vector<Entry>&>(entries()).push_back({std::move(name), std::move(f)});
  return true;
}

const std::vector<SystemRegistry::Entry>& SystemRegistry::entries() {
  // A function static exists from its first use, so registrations made by static initialisers work
  // whatever order those run in.
  static std::vector<Entry> e;
  return e;
}

World::World() : number_(static_cast<uint32_t>(Worlds().size())) {
  Worlds().push_back(this);
  Tables().push_back(&table_);
  PublishTables();
  std::vector<const SystemRegistry::Entry*> order;
  for (auto& e : SystemRegistry::entries()) order.push_back(&e);
  // Registration order depends on the order of static initialisers, so the frame table decides
  // instead. The sort is stable, so entries with the same name stay in the order they were
  // registered.
  std::stable_sort(order.begin(), order.end(),
                   [](auto* a, auto* b) { return SystemRank(a->name) < SystemRank(b->name); });
  for (auto* e : order) systems_.push_back(e->make());
  for (auto& s : systems_) {
    const WorldSystem& system = *s;  // named first: clang reads typeid(*s) as an operand with side effects
    systemsByType_[typeid(system)] = s.get();
  }
  dueCalls_.reserve(16);
  // Room for every class a game asks for, so a lookup made late takes no memory.
  systemSlots_.reserve(64);
}

World::~World() {
  {
    RunningScope running(*this);
    // Shutdown: every component is disabled and destroyed, then the spares, then the systems go.
    for (auto& o : objects_)
      if (o && !o->transform().parent()) DestroyTree(o.get());
    Compact();
    // Compact can still move dying instances into the pools, so the pools are emptied after it.
    // The systems go last, so they still exist while the components' shutdown callbacks run.
    spares_.clear();
    systems_.clear();
  }
  // Emptied rather than erased: the other worlds keep their numbers, and since a new world takes
  // the list's size as its number, an old number is not given out again.
  Worlds()[number_] = nullptr;
  Tables()[number_] = nullptr;
}

namespace {
// The classes GetSystem has been asked for, by the number each was given.
std::vector<std::type_index>& SystemSlotTypes() {
  static std::vector<std::type_index> types;
  return types;
}
}  // namespace

// Numbers are shared by all worlds and handed out in the order of the calls. There is no search
// for an earlier entry, so asking twice for one class gives two numbers.
size_t World::SystemSlot(std::type_index type) {
  std::vector<std::type_index>& types = SystemSlotTypes();
  types.push_back(type);
  return types.size() - 1;
}

// Extends this world's slots to cover the classes numbered since the last call: with 2 slots
// filled and 5 classes known, it adds slots 2, 3 and 4. A class this world has no system for gets
// a null entry, so that later positions still match their numbers.
void World::FillSystemSlots() const {
  const std::vector<std::type_index>& types = SystemSlotTypes();
  for (size_t k = systemSlots_.size(); k < types.size(); ++k) {
    auto it = systemsByType_.find(types[k]);
    systemSlots_.push_back(it == systemsByType_.end() ? nullptr : it->second);
  }
}

// Null both for a number that was not given out and for a world that has gone.
const ObjectTable* World::TableOf(uint32_t number) {
  const auto& worlds = Worlds();
  return number < worlds.size() && worlds[number] ? &worlds[number]->table_ : nullptr;
}

uint32_t World::RunningNumber() { return tRunning; }

void World::NoteMoved(Transform& t) {
  // The index lets Compact blank this entry directly when the object is freed. Touch checks the
  // slot first, so a transform is not listed twice.
  t.changeSlot_ = static_cast<uint32_t>(moved_.size());
  moved_.push_back(&t);
}

void World::NoteLayoutMoved(Transform& t) {
  t.layoutSlot_ = static_cast<uint32_t>(layoutMoved_.size());
  layoutMoved_.push_back(&t);
}

void World::ClearLayoutMoves() {
  for (Transform* t : layoutMoved_)
    if (t) t->layoutSlot_ = Transform::kNotListed;
  layoutMoved_.clear();
}

// Each slot is reset before the list is dropped: a slot left set would stop Touch from listing the
// transform again, and Compact would use it as an index into the wrong list. Null entries belong
// to objects already freed.
void World::ClearChanges() {
  for (Transform* t : moved_)
    if (t) t->changeSlot_ = Transform::kNotListed;
  moved_.clear();
  layersChanged_ = false;
}

// Tag lists are sorted by serial, so a search meets objects in creation order whenever they were
// tagged: with serials 3 and 9 listed, 5 goes between them. The object's own tag is left for the
// caller to set.
void World::Retag(GameObject& go, const std::string& from, const std::string& to) {
  if (from != "Untagged")
    if (auto it = tagged_.find(from); it != tagged_.end()) std::erase(it->second, &go);
  if (to == "Untagged") return;
  auto& list = tagged_[to];
  auto at = std::lower_bound(list.begin(), list.end(), go.serial_,
                             [](const GameObject* o, uint64_t serial) { return o->serial_ < serial; });
  list.insert(at, &go);
}

// ---------------------------------------------------------------------------
// Frame passes

void World::RunList::Add(Component* c) {
  auto at = std::lower_bound(entries.begin(), entries.end(), c->serial_,
                             [](const Entry& e, uint64_t serial) { return e.serial < serial; });
  ++live;
  if (at != entries.end() && at->serial == c->serial_) {  // a hole it left during this pass
    // A component switched off and on again within a pass gets its old place back, and still runs
    // in this pass if the cursor has not reached it.
    at->c = c;
    return;
  }
  size_t index = static_cast<size_t>(at - entries.begin());
  // The insertion shifts later entries by one. With the cursor at 2 and an insertion at 1, the
  // running entry moves to 3 and the cursor must follow, or that component would be called twice.
  entries.insert(at, {c->serial_, c});
  // Inserted at or before the entry running now: it waits for the next frame, as a
  // component earlier in creation order would.
  if (running && index <= cursor) ++cursor;
}

void World::RunList::Remove(Component* c) {
  auto at = std::lower_bound(entries.begin(), entries.end(), c->serial_,
                             [](const Entry& e, uint64_t serial) { return e.serial < serial; });
  if (at == entries.end() || at->c != c) return;
  --live;
  // Erasing during a pass would shift the entries under the cursor and skip one, so the place is
  // blanked and Run sweeps the holes afterwards.
  if (running) {
    at->c = nullptr;
    holes = true;
  } else {
    entries.erase(at);
  }
}

template <class F>
void World::RunList::Run(F&& call) {
  running = true;
  // The size is read again at each step because a call can add entries; one added behind the
  // cursor's place in serial order still runs in this pass.
  for (cursor = 0; cursor < entries.size(); ++cursor)
    if (Component* c = entries[cursor].c) call(c);
  running = false;
  if (holes) {
    std::erase_if(entries, [](const Entry& e) { return e.c == nullptr; });
    holes = false;
  }
}

// Brings the run lists in line with the component's flags, and has to be called after one of those
// flags changes. `running_` remembers what the lists hold, so repeated calls do nothing.
// FramePasses must give the same answer on leaving as on joining, or an entry stays behind in a
// list.
void World::RefreshRunning(Component* c) {
  const bool run = c->started_ && !c->destroyed_ && c->enabled_ && c->owner_->activeInHierarchy_;
  if (run == c->running_) return;
  c->running_ = run;
  const unsigned passes = c->FramePasses();
  if (run) {
    if (passes & Component::kUpdatePass) updates_.Add(c);
    if (passes & Component::kLateUpdatePass) lateUpdates_.Add(c);
  } else {
    if (passes & Component::kUpdatePass) updates_.Remove(c);
    if (passes & Component::kLateUpdatePass) lateUpdates_.Remove(c);
  }
}

GameObject& World::CreateObject(std::string name, Transform* parent) {
  // Objects are held by pointer, so the returned reference survives growth of the list.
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

// Brings a component to life as far as its state allows: Awake once, then OnEnable when it is
// enabled. The flags are set before the callbacks, so a callback that leads back here does not
// repeat them.
void World::ActivateComponent(Component* c) {
  if (c->destroyed_) return;
  startsPending_ = true;
  if (!c->awoken_) {
    c->awoken_ = true;
    c->Awake();
    // Awake may have switched off its object or destroyed the component, in which case OnEnable
    // must not follow.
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
  // Comes after OnDisable, so routines started in that callback are stopped too. Delayed calls are
  // left alone here; the destroy paths cancel them separately.
  StopRoutines(c);
}

void World::OnActivationChanged(GameObject& go) {
  // Components the callbacks below add are woken by their own registration.
  const size_t count = go.components_.size();
  // All run lists are settled before the first callback. The loops go by index because a callback
  // can add components and so move the array.
  for (size_t i = 0; i < count; ++i)
    if (!go.components_[i]->destroyed_) RefreshRunning(go.components_[i].get());
  if (loading()) return;
  for (size_t i = 0; i < count; ++i) {
    Component* c = go.components_[i].get();
    if (c->destroyed_) continue;
    // Read again for each component, since an earlier callback may have switched the object back.
    if (go.activeInHierarchy())
      ActivateComponent(c);
    else
      DeactivateComponent(c);
  }
}

void World::BeginLoad() { ++loadDepth_; }

void World::EndLoad() {
  // Loads nest and the outermost end does the work. Instantiate with a pose takes the depth from 0
  // to 1 to 2, and the inner end returns at 1 without waking anything.
  if (loadDepth_ == 0 || --loadDepth_ > 0) return;
  RunningScope running(*this);
  // Room for destroying any tree of the world, or all of it, without growing a list.
  if (destroyStackKept_.capacity() < objects_.size()) {
    const size_t room = 2 * objects_.size();
    for (auto* list :
         {&destroyStackKept_, &treeOrderKept_, &treeStackKept_, &destroyingKept_, &pendingDestroy_})
      list->reserve(room);
    dyingKept_.reserve(room);
  }
  // Creation callbacks of everything made during the load, in creation order.
  std::vector<Component*> waiting = std::move(waitingKept_);
  waiting.clear();
  // Collected first, because an Awake can register components and grow the list being walked.
  // Components on inactive objects are passed over below and wake when their object is activated.
  for (Component* c : components_)
    if (c && !c->destroyed_ && !c->awoken_) waiting.push_back(c);
  for (Component* c : waiting)
    if (c->owner_->activeInHierarchy()) ActivateComponent(c);
  waiting.clear();
  waitingKept_ = std::move(waiting);
}

void World::Destroy(GameObject* go) {
  if (!go) return;
  LK_ASSERT(!go->gone_, "destroyed object \"{}\" again after its destruction ran: the pointer is stale",
            go->name_);
  // A second request in the frame of the first is the same request.
  if (go->destroyRequested_) return;
  // The whole tree is marked at once, yet just its top is queued, so a later request for a child
  // returns early. If the child was asked for first, both are queued and FlushDestroys skips the
  // child once it is gone.
  std::vector<GameObject*> stack = std::move(destroyStackKept_);
  stack.assign(1, go);
  while (!stack.empty()) {
    GameObject* g = stack.back();
    stack.pop_back();
    g->destroyRequested_ = true;
    for (Transform* c : g->transform().children()) stack.push_back(&c->gameObject());
  }
  destroyStackKept_ = std::move(stack);
  pendingDestroy_.push_back(go);
}

void World::Destroy(Component* c) {
  if (!c) return;
  LK_ASSERT(!c->destroyed_, "destroyed a {} component of \"{}\" that was already destroyed", c->TypeName(),
            c->owner_->name_);
  if (c->destroyed_) return;
  pendingComponentDestroy_.push_back(c);
}

// Callbacks run and memory is released before this returns, so the pointer must not be used
// afterwards. Anything else already marked gone is cleared by the same Compact.
void World::DestroyImmediate(GameObject* go) {
  if (!go) return;
  LK_ASSERT(!go->gone_, "destroyed object \"{}\" again after its destruction ran: the pointer is stale",
            go->name_);
  RunningScope running(*this);
  DestroyTree(go);
  Compact();
}

void World::DestroyTree(GameObject* go) {
  std::vector<GameObject*> order = std::move(treeOrderKept_);
  std::vector<GameObject*> stack = std::move(treeStackKept_);
  order.clear();
  stack.assign(1, go);
  while (!stack.empty()) {
    GameObject* g = stack.back();
    stack.pop_back();
    order.push_back(g);
    // Children are pushed in reverse so the first is popped first: a root R with children A and B,
    // where A has a child A1, gives R, A, A1, B. The order is fixed before any callback can
    // rearrange the tree.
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
      // From here StartRoutine refuses this component, so OnDestroy cannot leave behind a routine
      // that outlives its owner.
      c->dying_ = true;
      // A component that was not woken gets no OnDestroy, which keeps the two callbacks paired.
      if (c->awoken_) c->OnDestroy();
      c->destroyed_ = true;
      RefreshRunning(c.get());
    }
  }
  order.clear();
  treeOrderKept_ = std::move(order);
  treeStackKept_ = std::move(stack);
  // Just the top is detached. The links inside the tree stay until Compact, where ClaimSpares
  // needs them to compare the instance with its recording.
  go->transform().DetachFromParent();
  needsCompact_ = true;
}

void World::DontDestroyOnLoad(GameObject* go) {
  if (!go) return;
  // UnloadScene checks the persistent flag on root objects alone, so the object has to become a
  // root; its world pose is kept.
  if (go->transform().parent()) go->transform().SetParent(nullptr, true);
  go->persistent_ = true;
}

// Second stage of destruction. Plain pointers in the world's lists are dropped while the objects
// are still readable, and the objects are released last. The early return keeps frames without
// destruction cheap.
void World::Compact() {
  if (!needsCompact_) return;
  needsCompact_ = false;
  auto gone = [](Component* c) { return c == nullptr || c->destroyed_; };
  components_.erase(std::remove_if(components_.begin(), components_.end(), gone), components_.end());
  for (auto& [type, list] : byType_) list.erase(std::remove_if(list.begin(), list.end(), gone), list.end());
  pendingStart_.erase(std::remove_if(pendingStart_.begin(), pendingStart_.end(), gone), pendingStart_.end());
  std::vector<std::unique_ptr<GameObject>> dying = std::move(dyingKept_);
  dying.clear();
  bool taggedDying = false;
  for (auto& o : objects_) {
    if (!o || !o->gone_) continue;
    // Blanked rather than erased, because the other listed transforms store their own index into
    // this list.
    if (o->transform_.inChangeList()) moved_[o->transform_.changeSlot_] = nullptr;
    if (o->transform_.layoutSlot_ != Transform::kNotListed) layoutMoved_[o->transform_.layoutSlot_] = nullptr;
    taggedDying |= o->tag_ != "Untagged";
    dying.push_back(std::move(o));
  }
  if (taggedDying)
    for (auto& [tag, list] : tagged_) std::erase_if(list, [](const GameObject* o) { return o->gone_; });
  objects_.erase(std::remove(objects_.begin(), objects_.end(), nullptr), objects_.end());
  // Has to run before the links are broken below, as it walks the dying trees from parent to
  // child.
  ClaimSpares(dying);
  // Break parent links among the dying before freeing them.
  for (auto& o : dying) {
    o->transform().parent_ = nullptr;
    o->transform().children_.clear();
  }
  // Freed in creation order; an instance claimed as a spare leaves the world here instead.
  for (auto& o : dying) {
    if (!o->pooled_) {
      o.reset();
      continue;
    }
    // A spare gives up its id here and TakeSpare allocates another, so the id of one life is not
    // carried into the next.
    ReleaseId(o->id_);
    o->id_ = {};
    SparePool& pool = *PoolOf(o->spareOf_);
    const uint32_t index = o->spareIndex_;
    pool.spares[o->spareSlot_].objects[index] = std::move(o);
  }
  dying.clear();
  dyingKept_ = std::move(dying);
}

void World::FlushDestroys() {
  // Destroy callbacks may destroy more; loop until settled.
  while (!pendingDestroy_.empty() || !pendingComponentDestroy_.empty()) {
    // Taken out with the spare list swapped in, so the next request finds room.
    std::vector<Component*> comps = std::move(destroyingComponentsKept_);
    comps.clear();
    // Requests made by the callbacks below go into the emptied list and are handled in the next
    // round of the loop, leaving the list being walked untouched.
    comps.swap(pendingComponentDestroy_);
    for (Component* c : comps) {
      // The same component may have been queued more than once, or have gone already with its
      // object.
      if (c->destroyed_) continue;
      DeactivateComponent(c);
      CancelInvokes(c);
      c->dying_ = true;
      if (c->awoken_) c->OnDestroy();
      c->destroyed_ = true;
      RefreshRunning(c);
      auto& list = c->owner_->components_;
      auto it = std::find_if(list.begin(), list.end(), [c](auto& p) { return p.get() == c; });
      if (it != list.end()) {
        // Ownership moves to the object's removed list, so the pointers in the world's lists stay
        // valid until Compact drops them. A filled removed list also tells MatchesFresh that the
        // object no longer equals its template.
        c->owner_->removedComponents_.push_back(std::move(*it));
        list.erase(it);
      }
      needsCompact_ = true;
    }
    comps.clear();
    destroyingComponentsKept_ = std::move(comps);
    std::vector<GameObject*> objs = std::move(destroyingKept_);
    objs.clear();
    objs.swap(pendingDestroy_);
    // Objects stay allocated until Compact, so a child already taken with its
    // parent is simply skipped.
    for (GameObject* go : objs)
      if (!go->gone_) DestroyTree(go);
    objs.clear();
    destroyingKept_ = std::move(objs);
  }
  Compact();
}

// Copies one object and then its children, parent first. Instantiate holds a load open around
// this, so the attached components do not wake before their settings arrive. The copy collects the
// object pairs for redirecting references and the component pairs for copying settings.
GameObject* World::CopyTree(const GameObject& src, Transform* parent, TreeCopy& copy) {
  GameObject& go = CreateObject(src.name_, nullptr);
  go.SetTag(src.tag_);
  go.SetLayer(src.layer_);
  go.activeSelf_ = src.activeSelf_;
  // Written directly: the object has no parent or components yet, so its own flag decides and
  // there is no callback to run.
  go.activeInHierarchy_ = src.activeSelf_;
  go.transform().SetLocalPosition(src.transform().localPosition());
  go.transform().SetLocalRotation(src.transform().localRotation());
  go.transform().SetLocalScale(src.transform().localScale());
  if (parent) go.transform().SetParent(parent, false);
  copy.objects[&src] = &go;
  for (auto& c : src.components_) {
    if (c->destroyed_) continue;
    Component& fresh = go.AttachComponent(c->schema().Create());
    fresh.enabled_ = c->enabled_;
    copy.components.emplace_back(c.get(), &fresh);
  }
  for (Transform* child : src.transform().children()) CopyTree(child->gameObject(), &go.transform(), copy);
  return &go;
}

GameObject* World::Instantiate(const GameObject& original, Transform* parent) {
  BeginLoad();
  TreeCopy copy;
  GameObject* root = CopyTree(original, parent, copy);
  // Settings only, once every object of the copy exists; then references into the
  // original tree are pointed at the copy.
  struct Remapper : ReferenceRemapper {
    std::unordered_map<const GameObject*, GameObject*>* map;
    GameObject* Map(GameObject* o) override {
      // A reference to an object inside the copied tree becomes its counterpart in the copy; one
      // to an object outside it, or null, comes back unchanged.
      auto it = map->find(o);
      return it == map->end() ? o : it->second;
    }
  } remapper;
  remapper.map = &copy.objects;
  for (auto& [from, to] : copy.components) from->schema().CopySettings(*from, *to);
  // Comes after the settings are copied, since copying brings in the references that still point
  // at the original.
  for (auto& [from, to] : copy.components) to->schema().RemapReferences(*to, remapper);
  EndLoad();
  return root;
}

GameObject* World::Instantiate(const GameObject& original, const Vec3& position, const Quat& rotation,
                               Transform* parent) {
  // The outer load keeps the inner Instantiate from waking the copy, so Awake already sees the
  // requested position and rotation.
  BeginLoad();
  GameObject* root = Instantiate(original, parent);
  root->transform().SetPosition(position);
  root->transform().SetRotation(rotation);
  EndLoad();
  return root;
}

// ---------------------------------------------------------------------------
// Spares

World::SparePool* World::PoolOf(const void* key) {
  return const_cast<SparePool*>(static_cast<const World*>(this)->PoolOf(key));
}

const World::SparePool* World::PoolOf(const void* key) const {
  for (auto& p : spares_)
    if (p->key == key) return p.get();
  return nullptr;
}

size_t World::SpareCount(const void* key) const {
  const SparePool* pool = PoolOf(key);
  return pool ? pool->ready : 0;
}

// Records the tree parent before child and says whether instances can be reused. It is refused by
// a removed or destroyed component, by a class whose schema is not reusable, and by a reference
// setting that is filled; null and an empty array are accepted. The walk goes on after a refusal,
// and StoreSpare then marks the pool unusable.
bool World::RecordFresh(SparePool& pool, GameObject& root) {
  bool ok = true;
  auto visit = [&](auto& self, GameObject& go, int32_t parent) -> void {
    SparePool::Object o;
    o.name = go.name_;
    o.tag = go.tag_;
    o.layer = go.layer_;
    o.active = go.activeSelf_;
    o.position = go.transform_.localPosition_;
    o.rotation = go.transform_.localRotation_;
    o.scale = go.transform_.localScale_;
    o.parent = parent;
    o.firstComponent = static_cast<uint32_t>(pool.settings.size());
    if (!go.removedComponents_.empty()) ok = false;
    for (auto& c : go.components_) {
      const Schema& schema = c->schema();
      if (c->destroyed_ || !schema.reusable()) {
        ok = false;
        continue;
      }
      // A copy would have to point a reference into the new instance: not kept.
      for (const FieldDesc& f : schema.fields()) {
        if (!f.remap || !f.setting()) continue;
        const Json v = f.get(*c);
        if (!v.is_null() && !(v.is_array() && v.empty())) ok = false;
      }
      // A detached instance that carries the settings alone, so the recording does not depend on
      // the original staying alive.
      std::unique_ptr<Component> held = schema.Create();
      schema.CopySettings(*c, *held);
      pool.settings.push_back(std::move(held));
      pool.enabled.push_back(c->enabled_);
    }
    o.componentCount = static_cast<uint32_t>(pool.settings.size()) - o.firstComponent;
    const auto me = static_cast<int32_t>(pool.objects.size());
    pool.objects.push_back(std::move(o));
    for (Transform* child : go.transform_.children()) self(self, child->gameObject(), me);
  };
  visit(visit, root, -1);
  return ok;
}

// Whether the tree under `go` is still an instance of the pool's template as it was
// built: the same objects in the same places with the same component classes. `index`
// counts the objects visited.
bool World::MatchesFresh(const SparePool& pool, GameObject& go, uint32_t& index, bool leaving) const {
  const uint32_t me = index++;
  if (me >= pool.objects.size() || go.spareOf_ != pool.key || go.spareIndex_ != me) return false;
  // A live instance is compared with `leaving` false, one that DestroyTree has just marked with
  // true; a tree in a mixture of both states does not match.
  if (leaving != go.gone_ || !go.removedComponents_.empty()) return false;
  const SparePool::Object& o = pool.objects[me];
  if (go.components_.size() != o.componentCount) return false;
  for (uint32_t i = 0; i < o.componentCount; ++i)
    if (go.components_[i]->TypeId() != pool.settings[o.firstComponent + i]->TypeId()) return false;
  for (Transform* child : go.transform_.children()) {
    // The next recorded object must be a child of this one, which rejects added or moved children.
    // A missing last child passes here: with 4 objects recorded the count ends at 3, which is why
    // callers also compare it with the recorded total.
    if (index >= pool.objects.size() || pool.objects[index].parent != static_cast<int32_t>(me)) return false;
    if (!MatchesFresh(pool, child->gameObject(), index, leaving)) return false;
  }
  return true;
}

// Numbers the objects in the same parent-first order as RecordFresh, so index i stands for
// recorded object i.
void World::MarkInstance(GameObject& go, const void* key, uint32_t& index) {
  go.spareOf_ = key;
  go.spareIndex_ = index++;
  for (Transform* child : go.transform_.children()) MarkInstance(child->gameObject(), key, index);
}

void World::NoteInstance(const void* key, GameObject& root) {
  const SparePool* pool = PoolOf(key);
  if (!pool || !pool->usable) return;
  uint32_t marked = 0, matched = 0;
  MarkInstance(root, key, marked);
  // Clearing the key on the root is enough to rule out the whole instance, because ClaimSpares
  // starts from roots and the comparison checks the key there.
  if (!MatchesFresh(*pool, root, matched, false) || matched != pool->objects.size()) root.spareOf_ = nullptr;
}

// The first call for a key records its root as the template, so that root must be as freshly
// built. `keep` can raise the room but does not lower it. The root is destroyed either way, and
// the result tells whether the ready count grew: with room for 3 and 1 ready it becomes 2 and true
// is returned.
bool World::StoreSpare(const void* key, GameObject& root, size_t keep) {
  SparePool* pool = PoolOf(key);
  if (!pool) {
    spares_.push_back(std::make_unique<SparePool>());
    pool = spares_.back().get();
    pool->key = key;
    pool->usable = RecordFresh(*pool, root);
  }
  if (pool->usable && pool->spares.size() < keep) {
    pool->spares.resize(keep);
    for (auto& spare : pool->spares) spare.objects.resize(pool->objects.size());
    reviving_.reserve(pool->objects.size());
  }
  const size_t before = pool->ready;
  NoteInstance(key, root);
  DestroyImmediate(&root);
  return pool->ready > before;
}

// Instances that go whole and unchanged become spares while their key has room.
void World::ClaimSpares(std::vector<std::unique_ptr<GameObject>>& dying) {
  for (auto& o : dying) {
    // Index 0 marks the root of an instance; its other objects are claimed through it or not at
    // all.
    if (!o->spareOf_ || o->spareIndex_ != 0) continue;
    SparePool* pool = PoolOf(o->spareOf_);
    if (!pool || !pool->usable || pool->ready == pool->spares.size()) continue;
    uint32_t count = 0;
    if (!MatchesFresh(*pool, *o, count, true) || count != pool->objects.size()) continue;
    // A free slot must exist because fewer spares are ready than there are places, so the search
    // below ends.
    uint32_t slot = 0;
    while (pool->spares[slot].ready) ++slot;
    pool->spares[slot].ready = true;
    ++pool->ready;
    auto claim = [&](auto& self, GameObject& go) -> void {
      // Claiming just marks the objects. Compact moves them into the slot once their links are
      // broken.
      go.pooled_ = true;
      go.spareSlot_ = slot;
      for (Transform* child : go.transform_.children()) self(self, child->gameObject());
    };
    claim(claim, *o);
  }
}

// Turns a stored instance back into a new one, or returns null when none is ready. Each object is
// first reset to the state of a newly made one, then given the recorded values, so nothing from
// its earlier life carries over.
GameObject* World::TakeSpare(const void* key, Transform* parent) {
  SparePool* pool = PoolOf(key);
  if (!pool || pool->ready == 0) return nullptr;
  size_t slot = pool->spares.size();
  // Counts down before each test, starting from the size. With 3 places and the first two ready it
  // tests 2, then 1, and takes 1; the ready count checked above guarantees a hit.
  while (!pool->spares[--slot].ready) {
  }
  SparePool::Spare& spare = pool->spares[slot];
  spare.ready = false;
  --pool->ready;
  BeginLoad();
  // As the scene loader builds an instance: each object made, its tag, layer, active flag
  // and pose set, its components added, then its children; the settings once every
  // object exists; the creation callbacks when the load ends.
  reviving_.clear();
  for (size_t i = 0; i < pool->objects.size(); ++i) {
    const SparePool::Object& o = pool->objects[i];
    GameObject& go = *spare.objects[i];
    go.id_ = AllocateId();
    go.name_.assign(o.name);
    go.tag_.assign("Untagged");
    go.layer_ = 0;
    go.activeSelf_ = go.activeInHierarchy_ = true;
    go.destroyRequested_ = go.gone_ = go.persistent_ = go.pooled_ = false;
    Transform& t = go.transform_;
    t.parent_ = nullptr;
    t.children_.clear();
    t.localPosition_ = Vec3(0.0f);
    t.localRotation_ = Quat(1.0f, 0.0f, 0.0f, 0.0f);
    t.localScale_ = Vec3(1.0f);
    // Compact blanked the list entries these slots pointed to, so the transform starts unlisted.
    // The direct writes above do not go through Touch.
    t.changeSlot_ = t.layoutSlot_ = Transform::kNotListed;
    t.layoutWatched_ = false;
    // Moving the owning pointer does not move the object, so `go` stays valid. The new serial
    // places it after everything created before.
    objects_.push_back(std::move(spare.objects[i]));
    go.serial_ = NextSerial();
    reviving_.push_back(&go);
    // Parents are recorded before their children, so the parent has already been revived when its
    // index is looked up.
    Transform* under = o.parent < 0 ? parent : &reviving_[static_cast<size_t>(o.parent)]->transform_;
    if (under) t.SetParent(under, false);
    if (go.tag_ != o.tag) {
      // The old tag is passed by reference to the object's own string, so the string may change
      // only after the lists have.
      Retag(go, go.tag_, o.tag);
      go.tag_.assign(o.tag);
    }
    go.SetLayer(o.layer);
    go.SetActive(o.active);
    if (o.position != Vec3(0.0f)) t.SetLocalPosition(o.position);
    if (o.rotation != Quat(1.0f, 0.0f, 0.0f, 0.0f)) t.SetLocalRotation(o.rotation);
    if (o.scale != Vec3(1.0f)) t.SetLocalScale(o.scale);
    for (uint32_t j = 0; j < o.componentCount; ++j) {
      std::unique_ptr<Component>& held = go.components_[j];
      // Renew takes over the released component and returns the one the object will own. It is not
      // given the object, so the owner is set again afterwards. While the load is open,
      // registration lists the component without waking it.
      Component* fresh = held->schema().Renew(held.release());
      held.reset(fresh);
      fresh->owner_ = &go;
      RegisterComponent(fresh);
      if (!pool->enabled[o.firstComponent + j]) fresh->SetEnabled(false);
    }
  }
  // Runs over the recorded settings in the order RecordFresh stored them: objects with 2 and 1
  // components use entries 0 and 1, then 2.
  size_t k = 0;
  for (GameObject* go : reviving_)
    for (auto& c : go->components_) {
      const Component& from = *pool->settings[k++];
      from.schema().CopySettings(from, *c);
    }
  EndLoad();
  return reviving_.front();
}

// Passes active objects that are not gone to `visit`, in creation order, until it returns false.
// No list is kept for "Untagged", so that tag costs a walk over all objects.
template <class F>
void World::VisitTagged(std::string_view tag, F&& visit) const {
  if (tag == "Untagged") {
    for (auto& o : objects_)
      if (o && !o->gone_ && o->activeInHierarchy_ && o->tag_ == tag && !visit(o.get())) return;
    return;
  }
  auto it = tagged_.find(tag);
  if (it == tagged_.end()) return;
  for (GameObject* o : it->second)
    if (!o->gone_ && o->activeInHierarchy_ && !visit(o)) return;
}

GameObject* World::FindWithTag(std::string_view tag) const {
  GameObject* first = nullptr;
  VisitTagged(tag, [&](GameObject* o) {
    first = o;
    return false;
  });
  return first;
}

std::vector<GameObject*> World::FindGameObjectsWithTag(std::string_view tag) const {
  std::vector<GameObject*> out;
  FindGameObjectsWithTag(tag, out);
  return out;
}

size_t World::FindGameObjectsWithTag(std::string_view tag, std::vector<GameObject*>& out) const {
  out.clear();
  VisitTagged(tag, [&](GameObject* o) {
    out.push_back(o);
    return true;
  });
  return out.size();
}

size_t World::CountWithTag(std::string_view tag) const {
  size_t n = 0;
  VisitTagged(tag, [&](GameObject*) {
    ++n;
    return true;
  });
  return n;
}

// Unlike the searches above, this gives the stored list itself: it includes inactive objects, and
// destroyed ones until Compact. The view holds until that tag's list next changes.
std::span<GameObject* const> World::ObjectsTagged(std::string_view tag) const {
  LK_ASSERT(tag != "Untagged", "asked for every untagged object: that list is not kept");
  auto it = tagged_.find(tag);
  if (it == tagged_.end()) return {};
  return it->second;
}

// A leading slash is optional. "Canvas/Panel/Title" looks for roots named Canvas and then for
// "Panel/Title" below them. Several roots can share a name, so a missing or unwanted inactive
// match moves on to the next root.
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
  AllObjects(out);
  return out;
}

// Includes objects already marked gone but not yet freed, which RootObjects leaves out.
size_t World::AllObjects(std::vector<GameObject*>& out) const {
  out.clear();
  for (auto& o : objects_)
    if (o) out.push_back(o.get());
  return out.size();
}

RoutineId World::StartRoutine(Component* owner, Routine routine) {
  LK_ASSERT(!owner->dying_, "started a routine on a {} component of \"{}\" that is being destroyed",
            owner->TypeName(), owner->owner_->name_);
  // It would outlive its owner: never started.
  if (owner->dying_) return {};
  Routine::Handle h = routine.Release();
  if (!h) return {};
  // Set before the first resume, because the routine's body may need its world straight away.
  h.promise().world = this;
  RoutineId id{nextRoutineId_++};
  h.resume();  // runs at once up to its first wait
  if (h.done()) {
    // Finished without waiting, so there is nothing to list; the id returned then matches no
    // entry.
    h.destroy();
    return id;
  }
  routines_.push_back({id, owner, h});
  return id;
}

void World::StopRoutines(Component* owner) {
  for (auto& r : routines_)
    if (r.owner == owner && r.handle) {
      r.handle.destroy();
      // The entry is emptied and not erased, so the indices RunRoutinesAndCalls is using stay
      // valid; that pass sweeps it out at its end.
      r.handle = {};
    }
}

void World::Invoke(Component* owner, std::function<void()> call, float delay) {
  // Due in game time, so the time scale stretches the delay and a scale of 0 holds it. The serial
  // settles ties in the order of the requests.
  delayedCalls_.push_back({owner, time_.time + delay, NextSerial(), std::move(call)});
}

void World::CancelInvokes(Component* owner) {
  for (auto& d : delayedCalls_)
    if (d.owner == owner) d.call = nullptr;
}

void World::RunStarts() {
  // Only a new component or an activation can make a waiting component ready.
  if (!startsPending_) return;
  // Cleared before the walk, so an activation inside a Start sets it again and brings the next
  // frame back here.
  startsPending_ = false;
  // Three lists take turns (the one walked, the one queued into meanwhile, the one
  // kept), so once warm an activation costs no allocation.
  auto pending = std::move(pendingStart_);
  // Components registered by a Start below go into this other list, since growing the one being
  // walked would break the loop.
  pendingStart_ = std::move(startsQueued_);
  pendingStart_.clear();
  std::vector<Component*> keep = std::move(startsKept_);
  keep.clear();
  for (Component* c : pending) {
    if (c->destroyed_ || c->started_) continue;
    if (c->awoken_ && c->isActiveAndEnabled()) {
      c->started_ = true;
      c->Start();
      // The component joins the run lists here, after Start, and so has its first Update later in
      // the same frame.
      RefreshRunning(c);
    } else {
      keep.push_back(c);
    }
  }
  // Those still waiting keep their place ahead of the ones registered during the walk.
  keep.insert(keep.end(), pendingStart_.begin(), pendingStart_.end());
  startsQueued_ = std::move(pendingStart_);
  pending.clear();
  startsKept_ = std::move(pending);
  pendingStart_ = std::move(keep);
}

void World::ResumeRoutine(RunningRoutine& r, size_t slot) {
  Routine::Handle h = r.handle;
  h.resume();
  // The routine may have been stopped (and its slot cleared) while it ran. While it ran
  // the list could only grow, so its entry is still at `slot`; ids are unique.
  auto finish = [](RunningRoutine& rr) {
    if (rr.handle && rr.handle.done()) {
      rr.handle.destroy();
      rr.handle = {};
    }
  };
  if (slot < routines_.size() && routines_[slot].id.value == r.id.value) {
    finish(routines_[slot]);
    return;
  }
  for (auto& rr : routines_)
    if (rr.id.value == r.id.value) finish(rr);
}

void World::RunRoutinesAndCalls() {
  // Fixed before the loop: a routine started during the pass has already run up to its first wait
  // and is looked at next frame.
  size_t n = routines_.size();
  for (size_t i = 0; i < n; ++i) {
    // A copy, because resuming can start other routines and move the list, which would leave a
    // reference dangling.
    RunningRoutine r = routines_[i];
    if (!r.handle) continue;
    // Routines of a disabled component on an active object pass this test and go on; those on an
    // inactive object are held back.
    if (!r.owner->isActiveAndEnabled() && !r.owner->gameObject().activeInHierarchy()) continue;
    auto& p = r.handle.promise();
    bool due = false;
    // `wakeAt` is read on a different clock for each kind: frame number, game time or real time. A
    // real-time wait therefore still ends while the time scale is 0.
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
    if (due) ResumeRoutine(r, i);
  }
  routines_.erase(std::remove_if(routines_.begin(), routines_.end(), [](auto& r) { return !r.handle; }),
                  routines_.end());

  // Due calls are taken out before any of them runs, so a call may add others freely; one added
  // with no delay waits for the next frame.
  std::vector<DelayedCall> due = std::move(dueCalls_);
  due.clear();
  for (auto& d : delayedCalls_)
    if (d.call && d.dueAt <= time_.time) {
      due.push_back(std::move(d));
      // A moved-from function may still test as set, so it is emptied explicitly for the sweep
      // below to find.
      d.call = nullptr;
    }
  delayedCalls_.erase(
      std::remove_if(delayedCalls_.begin(), delayedCalls_.end(), [](auto& d) { return !d.call; }),
      delayedCalls_.end());
  // Earliest first, then by request: of two calls due at 2.0 with orders 7 and 4, the one with 4
  // runs first.
  std::sort(due.begin(), due.end(),
            [](auto& a, auto& b) { return a.dueAt != b.dueAt ? a.dueAt < b.dueAt : a.order < b.order; });
  for (auto& d : due)
    if (d.call && !d.owner->destroyed_) d.call();
  due.clear();
  dueCalls_ = std::move(due);
}

void World::Step(float realDelta) {
  RunningScope running(*this);
  time_.unscaledDeltaTime = realDelta;
  // A real step of 0.02 at scale 0.5 advances game time by 0.01.
  time_.deltaTime = realDelta * time_.timeScale;
  time_.time += time_.deltaTime;
  time_.unscaledTime += realDelta;
  ++time_.frameCount;

  // 1. Input.
  for (auto& s : systems_) s->BeginFrame(*this);
  // 2. Scene start for components that have not started.
  RunStarts();
  // 3. Per-frame updates, in creation order; components made during the pass wait
  //    for the next frame (their scene start comes first).
  updates_.Run([](Component* c) { c->Update(); });
  // 4. Waiting routines and delayed calls whose time has come.
  RunRoutinesAndCalls();
  // 5. Physics, then animators.
  for (auto& s : systems_) s->AfterRoutines(*this, time_.deltaTime);
  // 6. After-update calls.
  lateUpdates_.Run([](Component* c) { c->LateUpdate(); });
  // 7. Drawing.
  for (auto& s : systems_) s->AfterLateUpdate(*this);
  // 8. Deferred destroys, then a requested scene load.
  FlushDestroys();
  if (sceneRequested_) {
    // Cleared before loading, so a request made by the new scene's callbacks is kept for the end
    // of the next frame.
    sceneRequested_ = false;
    LoadSceneNow(requestedScene_);
  }
}

// The load waits for the end of Step, so no pass loses its objects halfway. A later request in the
// same frame replaces an earlier one.
void World::RequestSceneLoad(const std::string& scene) {
  requestedScene_ = scene;
  sceneRequested_ = true;
}

void World::UnloadScene() {
  // Systems are told first, while the scene's objects still exist.
  for (auto& s : systems_) s->BeforeSceneUnload(*this);
  // RootObjects returns a separate list, so callbacks that create or move objects do not disturb
  // this loop.
  for (GameObject* root : RootObjects())
    if (!root->persistent_) DestroyTree(root);
  // Compact is about to free these objects, and a queued pointer would outlive them.
  pendingDestroy_.clear();
  Compact();
}

bool World::LoadSceneNow(const std::string& scene) {
  RunningScope running(*this);
  UnloadScene();
  // Set before the loader runs, so callbacks during the load already see the new name. Without a
  // loader the old scene is gone by now and false is returned.
  activeScene_ = scene;
  if (!sceneLoader_) {
    Log::Errorf("No scene loader is set; cannot load \"{}\"", scene);
    return false;
  }
  BeginLoad();
  bool ok = sceneLoader_(*this, scene);
  // Runs even when the loader reports failure, so the load depth is balanced and whatever was
  // built still wakes.
  EndLoad();
  return ok;
}

}  // namespace lk
