#include "engine/physics/PhysicsWorld.h"

#include <algorithm>
#include <cmath>

#include "engine/physics/BulletScene.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/Rigidbody.h"

namespace lk {

LK_REGISTER_SYSTEM(PhysicsWorld)

namespace {
// Frames a collider that moved must stay still before it rejoins the hierarchy.
constexpr int kFramesToSettle = 30;
}  // namespace

PhysicsWorld::PhysicsWorld() {
  // Kept between frames; sized for a crowded round so that no frame grows them.
  receiversScratch_.reserve(32);
}

PhysicsWorld::~PhysicsWorld() {
  bullet_.reset();
  for (Proxy& p : proxies_) {
    p.collider->physics_ = nullptr;
    p.collider->proxy_ = -1;
  }
  for (Rigidbody* rb : bodies_) rb->physics_ = nullptr;
}

// ---------------------------------------------------------------------------
// Membership and the shape cache

void PhysicsWorld::Register(Collider* c) {
  if (c->physics_) return;
  world_ = &c->world();
  Proxy p;
  p.collider = c;
  p.order = c->creationOrder();
  p.onBody = c->GetComponent<Rigidbody>() != nullptr;
  p.alwaysMoving = p.onBody || dynamic_cast<CharacterController*>(c) != nullptr;
  p.moving = p.alwaysMoving;
  c->physics_ = this;
  c->proxy_ = static_cast<int>(proxies_.size());
  proxies_.push_back(p);
  membershipDirty_ = watchDirty_ = true;
  if (!p.moving) staticsDirty_ = true;
}

void PhysicsWorld::Unregister(Collider* c) {
  if (c->physics_ != this) return;
  int i = c->proxy_;
  if (!proxies_[i].moving) staticsDirty_ = true;
  if (bullet_) bullet_->Forget(c);
  if (i != static_cast<int>(proxies_.size()) - 1) {
    proxies_[i] = proxies_.back();
    proxies_[i].collider->proxy_ = i;
  }
  proxies_.pop_back();
  c->physics_ = nullptr;
  c->proxy_ = -1;
  membershipDirty_ = watchDirty_ = true;
  // Pairs of a collider that is gone can never be reported again; its order
  // number is never reused, so stale keys are harmless and drop at the next step.
}

void PhysicsWorld::Register(Rigidbody* rb) {
  if (rb->physics_) return;
  world_ = &rb->world();
  rb->physics_ = this;
  bodies_.push_back(rb);
  // Colliders made before their body was added take its motion from now on.
  for (Collider* c : rb->gameObject().GetComponents<Collider>()) {
    if (c->physics_ != this) continue;
    Proxy& p = proxies_[c->proxy_];
    p.alwaysMoving = p.onBody = true;
    if (!p.moving) {
      p.moving = true;
      membershipDirty_ = staticsDirty_ = true;
    }
  }
}

void PhysicsWorld::Unregister(Rigidbody* rb) {
  if (rb->physics_ != this) return;
  if (bullet_) bullet_->Forget(rb);
  bodies_.erase(std::remove(bodies_.begin(), bodies_.end(), rb), bodies_.end());
  rb->physics_ = nullptr;
  for (Collider* c : rb->gameObject().GetComponents<Collider>()) {
    if (c->physics_ != this) continue;
    Proxy& p = proxies_[c->proxy_];
    p.onBody = false;
    p.alwaysMoving = dynamic_cast<CharacterController*>(c) != nullptr;
  }
}

namespace {
uint32_t LayerBitOf(const Collider* c) {
  int layer = c->gameObject().layer();
  return layer >= 0 && layer < Layers::kCount ? 1u << layer : 0u;
}
}  // namespace

bool PhysicsWorld::RefreshProxy(Proxy& p) {
  ColliderPose pose = ColliderPose::Of(p.collider->transform());
  uint64_t version = p.collider->shapeVersion();
  if (!p.fresh && pose == p.pose && version == p.shapeVersion) return false;
  p.pose = pose;
  p.shapeVersion = version;
  p.shape = p.collider->ShapeAt(pose);
  p.aabb = p.shape.WorldAabb();
  if (p.fresh) p.layerBit = LayerBitOf(p.collider);
  p.fresh = false;
  return true;
}

void PhysicsWorld::Revalidate(Proxy& p) {
  ++lastRevalidated_;
  bool wasFresh = p.fresh;
  if (!RefreshProxy(p)) return;
  p.stillFrames = 0;
  if (!wasFresh && !p.moving) {
    p.moving = true;
    membershipDirty_ = staticsDirty_ = true;
  } else if (p.moving && !membershipDirty_) {
    grid_.Set(p.slot, p.aabb, p.layerBit);
  }
}

void PhysicsWorld::Sync() {
  lastRevalidated_ = 0;
  if (!world_) return;
  const std::vector<Transform*>& moved = world_->movedTransforms();
  const bool layersChanged = world_->layersChanged();
  if (!membershipDirty_ && !staticsDirty_ && !firstSync_ && moved.empty() && !shapesChanged_ &&
      !layersChanged)
    return;
  bool staticLayersChanged = false, movingLayersChanged = false;
  if (layersChanged || firstSync_) {
    for (Proxy& p : proxies_) {
      uint32_t bit = LayerBitOf(p.collider);
      if (bit != p.layerBit && !p.fresh) (p.moving ? movingLayersChanged : staticLayersChanged) = true;
      p.layerBit = bit;
    }
  }
  // Visiting every collider after each move made a frame of N moving characters
  // cost N^2: only the colliders on or under the transforms that moved since the
  // last sync are revalidated.
  bool visitAll = firstSync_ || membershipDirty_ || watchDirty_ || shapesChanged_;
  if (!visitAll && !moved.empty()) {
    ++pass_;
    for (const Transform* t : moved) {
      if (!t) continue;  // freed since it moved
      auto it = watch_.find(t);
      if (it == watch_.end()) continue;
      // Reparented: what it holds may have changed.
      if (t->parent() != it->second.parent) {
        visitAll = watchDirty_ = true;
        break;
      }
      for (int i : it->second.proxies) {
        Proxy& p = proxies_[i];
        if (p.pass == pass_) continue;
        p.pass = pass_;
        Revalidate(p);
      }
    }
  }
  if (visitAll) {
    for (Proxy& p : proxies_) Revalidate(p);
    // A parent change may have gone by unseen.
    if (!watchDirty_ && WatchStale()) watchDirty_ = true;
  }
  if (membershipDirty_) {
    RebuildMoving();
  } else if (movingLayersChanged) {
    movingLayers_ = 0;
    for (int i : moving_) {
      const Proxy& p = proxies_[i];
      movingLayers_ |= p.layerBit;
      grid_.Set(p.slot, p.aabb, p.layerBit);
    }
  }
  if (watchDirty_) RebuildWatch();
  if (staticsDirty_) {
    RebuildStatics();
  } else if (staticLayersChanged) {
    std::vector<uint32_t>& bits = staticBits_;
    bits.resize(statics_.size());
    for (size_t k = 0; k < statics_.size(); ++k)
      bits[k] = statics_[k].layerBit = hot_[k].layerBit = proxies_[statics_[k].proxy].layerBit;
    bvh_.SetLayerBits(bits);
  }
  world_->ClearChanges();
  ++syncs_;
  firstSync_ = false;
  shapesChanged_ = false;
}

void PhysicsWorld::RebuildMoving() {
  moving_.clear();
  movingLayers_ = 0;
  for (size_t i = 0; i < proxies_.size(); ++i) {
    Proxy& p = proxies_[i];
    p.slot = -1;
    if (!p.moving) continue;
    p.slot = static_cast<int>(moving_.size());
    moving_.push_back(static_cast<int>(i));
    movingLayers_ |= p.layerBit;
  }
  grid_.Reset(moving_.size());
  for (int i : moving_) grid_.Set(proxies_[i].slot, proxies_[i].aabb, proxies_[i].layerBit);
  membershipDirty_ = false;
}

void PhysicsWorld::RebuildWatch() {
  // Entries are refilled, not rebuilt: after a collider came or went, the transforms
  // still watched keep their entries and lists, so the rebuild takes no memory for them.
  // Entries no collider reaches any more (destroyed transforms among them) go.
  // The entries that go are kept for the transforms that come (a body left by a kill as
  // its victim goes), so such a rebuild takes no memory either.
  for (auto& [t, w] : watch_) w.proxies.clear();
  unwatched_.clear();
  for (size_t i = 0; i < proxies_.size(); ++i)
    for (const Transform* t = &proxies_[i].collider->transform(); t; t = t->parent()) {
      auto it = watch_.find(t);
      if (it == watch_.end()) {
        unwatched_.emplace_back(t, static_cast<int>(i));
        continue;
      }
      it->second.parent = t->parent();
      it->second.proxies.push_back(static_cast<int>(i));
    }
  // Room in the table and the lists for the colliders a round brings (bodies), the
  // entries of those it takes away still in the table.
  const size_t entries = std::max(watch_.size(), proxies_.size()) + kSpareWatch;
  if (static_cast<float>(watch_.bucket_count()) * watch_.max_load_factor() < static_cast<float>(entries))
    watch_.reserve(2 * entries);
  if (unwatched_.capacity() < entries) unwatched_.reserve(2 * entries);
  if (spareWatch_.capacity() < entries) spareWatch_.reserve(2 * entries);
  for (auto it = watch_.begin(); it != watch_.end();) {
    auto next = std::next(it);
    if (it->second.proxies.empty()) spareWatch_.push_back(watch_.extract(it));
    it = next;
  }
  for (const auto& [t, i] : unwatched_) {
    auto it = watch_.find(t);
    if (it == watch_.end()) {
      if (spareWatch_.empty()) {
        it = watch_.try_emplace(t).first;
      } else {
        auto node = std::move(spareWatch_.back());
        spareWatch_.pop_back();
        node.key() = t;
        it = watch_.insert(std::move(node)).position;
      }
    }
    it->second.parent = t->parent();
    it->second.proxies.push_back(i);
  }
  if (!spareWatchMade_) {
    // The first rebuild also makes a few spare entries, for colliders that come before
    // any went (the first kill's body): made under a stand-in key, no transform's.
    spareWatchMade_ = true;
    const auto* standIn = reinterpret_cast<const Transform*>(alignof(Transform));
    for (size_t k = 0; k < kSpareWatch; ++k) {
      watch_[standIn].proxies.reserve(4);
      spareWatch_.push_back(watch_.extract(standIn));
    }
  }
  watchDirty_ = false;
}

bool PhysicsWorld::WatchStale() const {
  for (const auto& [t, w] : watch_)
    if (t->parent() != w.parent) return true;
  return false;
}

void PhysicsWorld::RebuildStatics() {
  std::vector<int>& ids = staticIds_;
  std::vector<geom::Aabb>& boxes = staticBoxes_;
  std::vector<uint32_t>& bits = staticBits_;
  ids.clear();
  boxes.clear();
  bits.clear();
  // Room for a few more statics than now: a body left by a kill does not grow the lists.
  auto room = [n = proxies_.size()](auto& list) {
    if (list.capacity() < n) list.reserve(n + n / 2 + 16);
  };
  room(ids);
  room(boxes);
  room(bits);
  room(statics_);
  room(hot_);
  for (size_t i = 0; i < proxies_.size(); ++i) {
    if (proxies_[i].moving) continue;
    ids.push_back(static_cast<int>(i));
    boxes.push_back(proxies_[i].aabb);
    bits.push_back(proxies_[i].layerBit);
  }
  bvh_.Build(boxes, bits);
  statics_.clear();
  hot_.clear();
  for (uint32_t k : bvh_.order()) {
    const Proxy& p = proxies_[ids[k]];
    statics_.push_back({p.layerBit, ids[k], p.shape, p.collider, p.order});
    bool aligned = p.shape.type == geom::ShapeType::Box && p.shape.axisAligned;
    hot_.push_back({p.shape.center - p.shape.halfExtents, p.layerBit, p.shape.center + p.shape.halfExtents,
                    aligned ? 1u : 0u});
  }
  staticsDirty_ = false;
  ++bvhBuilds_;
}

void PhysicsWorld::PromoteStillColliders() {
  for (Proxy& p : proxies_) {
    if (!p.moving || p.alwaysMoving) continue;
    if (++p.stillFrames >= kFramesToSettle) {
      p.moving = false;
      membershipDirty_ = staticsDirty_ = true;
    }
  }
}

const geom::Shape* PhysicsWorld::ShapeOf(const Collider* c) {
  if (c->physics_ != this) return nullptr;
  Sync();
  return &proxies_[c->proxy_].shape;
}

template <class F>
void PhysicsWorld::ForEachNearBox(const geom::Aabb& box, F&& f) {
  bvh_.QueryBox(box, ~0u, [&](uint32_t k) {
    const StaticItem& it = statics_[k];
    f(it.collider, it.shape, it.order, false);
  });
  grid_.Query(box, ~0u, [&](int slot) {
    const Proxy& p = proxies_[moving_[slot]];
    f(p.collider, p.shape, p.order, true);
  });
}

void PhysicsWorld::CollectSolids(const geom::Aabb& box, std::vector<Collider*>& out) {
  Sync();
  ForEachNearBox(box, [&](Collider* c, const geom::Shape&, uint64_t, bool) {
    if (!c->isTrigger && c->isActiveAndEnabled()) out.push_back(c);
  });
}

// ---------------------------------------------------------------------------
// Ray casts

bool PhysicsWorld::NearestHit::Report(const geom::Ray& ray, RaycastHit& hit) const {
  if (!found) return false;
  hit.collider = collider;
  hit.distance = best;
  hit.point = ray.origin + ray.dir * best;
  hit.normal = normal;
  return true;
}

bool PhysicsWorld::RayHitsStatic(uint32_t k, const geom::Ray& ray, float limit, geom::RayResult& r) const {
  const StaticHot& h = hot_[k];
  if (!h.alignedBox) return geom::RayShape(ray, statics_[k].shape, limit, r);
  int axis;
  if (!geom::SlabEntry(ray.origin, ray.dir, ray.invDir, h.min, h.max, limit, r.t, axis)) return false;
  r.normal = Vec3(0.0f);
  r.normal[axis] = ray.dir[axis] > 0.0f ? -1.0f : 1.0f;
  return true;
}

bool PhysicsWorld::RaycastInternal(const geom::Ray& ray, float maxDistance, RaycastHit& hit, LayerMask mask,
                                   bool hitTriggers) {
  Sync();
  NearestHit nearest(maxDistance);
  float tMax = maxDistance;
  bvh_.Raycast(ray, tMax, mask.bits, [&](uint32_t k, float& limit) {
    if (!(hot_[k].layerBit & mask.bits)) return;
    geom::RayResult r;
    if (!RayHitsStatic(k, ray, limit, r)) return;
    const StaticItem& it = statics_[k];
    if (nearest.Loses(r, it.order) || !Accepts(it.collider, hitTriggers)) return;
    nearest.Take(r, it.collider, it.order);
    limit = r.t;
  });
  if (movingLayers_ & mask.bits) {
    // Only movers whose boxes touch the part of the ray before the nearest hit so
    // far can be hit; grown a little so rounding never drops one the exact test takes.
    geom::Aabb reach{Vec3(-kInfinity), Vec3(kInfinity)};
    if (std::isfinite(nearest.best)) {
      const Vec3 end = ray.origin + ray.dir * nearest.best;
      const Vec3 far = glm::max(glm::abs(ray.origin), glm::abs(end));
      reach.min = glm::min(ray.origin, end) - (Vec3(1e-3f) + far * 1e-5f);
      reach.max = glm::max(ray.origin, end) + (Vec3(1e-3f) + far * 1e-5f);
    }
    grid_.Query(reach, mask.bits, [&](int slot) {
      const Proxy& p = proxies_[moving_[slot]];
      if (!Accepts(p.collider, hitTriggers)) return;
      geom::RayResult r;
      if (!geom::RayShape(ray, p.shape, nearest.best, r) || nearest.Loses(r, p.order)) return;
      nearest.Take(r, p.collider, p.order);
    });
  }
  return nearest.Report(ray, hit);
}

bool PhysicsWorld::Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, RaycastHit& hit,
                           LayerMask mask, QueryTriggers triggers) {
  float len = glm::length(direction);
  if (!(len > 0.0f) || !(maxDistance >= 0.0f)) return false;
  return RaycastInternal(geom::Ray(origin, direction * (1.0f / len)), maxDistance, hit, mask,
                         HitTriggers(triggers));
}

bool PhysicsWorld::Raycast(const Vec3& origin, const Vec3& direction, float maxDistance, LayerMask mask,
                           QueryTriggers triggers) {
  RaycastHit hit;
  return Raycast(origin, direction, maxDistance, hit, mask, triggers);
}

std::vector<RaycastHit> PhysicsWorld::RaycastAll(const Vec3& origin, const Vec3& direction, float maxDistance,
                                                 LayerMask mask, QueryTriggers triggers) {
  std::vector<RaycastHit> hits;
  float len = glm::length(direction);
  if (!(len > 0.0f) || !(maxDistance >= 0.0f)) return hits;
  geom::Ray ray(origin, direction / len);
  bool hitTriggers = HitTriggers(triggers);
  Sync();
  std::vector<std::pair<uint64_t, RaycastHit>> found;
  auto consider = [&](const geom::Shape& s, Collider* c, uint64_t order, uint32_t layerBit) {
    geom::RayResult r;
    if (!(layerBit & mask.bits) || !geom::RayShape(ray, s, maxDistance, r) || !Accepts(c, hitTriggers))
      return;
    RaycastHit h;
    h.collider = c;
    h.distance = r.t;
    h.point = origin + ray.dir * r.t;
    h.normal = r.normal;
    found.push_back({order, h});
  };
  float tMax = maxDistance;
  bvh_.Raycast(ray, tMax, mask.bits, [&](uint32_t k, float&) {
    const StaticItem& it = statics_[k];
    consider(it.shape, it.collider, it.order, it.layerBit);
  });
  for (int i : moving_) {
    const Proxy& p = proxies_[i];
    consider(p.shape, p.collider, p.order, p.layerBit);
  }
  std::sort(found.begin(), found.end(), [](const auto& a, const auto& b) {
    return a.second.distance != b.second.distance ? a.second.distance < b.second.distance : a.first < b.first;
  });
  hits.reserve(found.size());
  for (auto& f : found) hits.push_back(f.second);
  return hits;
}

bool PhysicsWorld::Linecast(const Vec3& start, const Vec3& end, RaycastHit& hit, LayerMask mask,
                            QueryTriggers triggers) {
  Vec3 d = end - start;
  return Raycast(start, d, glm::length(d), hit, mask, triggers);
}

bool PhysicsWorld::Linecast(const Vec3& start, const Vec3& end, LayerMask mask, QueryTriggers triggers) {
  RaycastHit hit;
  return Linecast(start, end, hit, mask, triggers);
}

// ---------------------------------------------------------------------------
// Overlaps

size_t PhysicsWorld::OverlapSphereNonAlloc(const Vec3& center, float radius, std::vector<Collider*>& results,
                                           LayerMask mask, QueryTriggers triggers) {
  results.clear();
  if (!(radius >= 0.0f)) return 0;
  bool hitTriggers = HitTriggers(triggers);
  Sync();
  bvh_.QuerySphere(center, radius, mask.bits, [&](uint32_t k) {
    const StaticItem& it = statics_[k];
    if ((it.layerBit & mask.bits) && geom::SphereOverlaps(center, radius, it.shape) &&
        Accepts(it.collider, hitTriggers))
      results.push_back(it.collider);
  });
  // The grid tests the cached box first: it rules out most movers of a crowd without
  // reaching into the collider and its object.
  const geom::Aabb reach{center - Vec3(radius), center + Vec3(radius)};
  grid_.Query(reach, mask.bits, [&](int slot) {
    const Proxy& p = proxies_[moving_[slot]];
    if (geom::SphereOverlaps(center, radius, p.shape) && Accepts(p.collider, hitTriggers))
      results.push_back(p.collider);
  });
  std::sort(results.begin(), results.end(),
            [](const Collider* a, const Collider* b) { return a->creationOrder() < b->creationOrder(); });
  return results.size();
}

std::vector<Collider*> PhysicsWorld::OverlapSphere(const Vec3& center, float radius, LayerMask mask,
                                                   QueryTriggers triggers) {
  std::vector<Collider*> out;
  OverlapSphereNonAlloc(center, radius, out, mask, triggers);
  return out;
}

bool PhysicsWorld::CheckSphere(const Vec3& center, float radius, LayerMask mask, QueryTriggers triggers) {
  if (!(radius >= 0.0f)) return false;
  bool hitTriggers = HitTriggers(triggers);
  Sync();
  bool any = false;
  bvh_.QuerySphere(center, radius, mask.bits, [&](uint32_t k) {
    const StaticItem& it = statics_[k];
    if (!any && (it.layerBit & mask.bits) && geom::SphereOverlaps(center, radius, it.shape) &&
        Accepts(it.collider, hitTriggers))
      any = true;
  });
  if (any) return true;
  const geom::Aabb reach{center - Vec3(radius), center + Vec3(radius)};
  grid_.Query(reach, mask.bits, [&](int slot) {
    const Proxy& p = proxies_[moving_[slot]];
    if (!any && Accepts(p.collider, hitTriggers) && geom::SphereOverlaps(center, radius, p.shape)) any = true;
  });
  return any;
}

// ---------------------------------------------------------------------------
// The frame step

void PhysicsWorld::AfterRoutines(World& world, float dt) {
  world_ = &world;
  UpdateTriggers();
  StepBodies(dt);
  Sync();
  PromoteStillColliders();
}

void PhysicsWorld::UpdateTriggers() {
  Sync();
  // The lists are kept between frames; taken out while in use, so a pass started from
  // a callback works on lists of its own.
  std::vector<PairKey> current = std::move(pairsScratch_);
  std::vector<TriggerEvent> events = std::move(eventsScratch_);
  current.clear();
  events.clear();
  for (const Proxy& tp : proxies_) {
    Collider* t = tp.collider;
    if (!t->isTrigger || !t->isActiveAndEnabled()) continue;
    auto visit = [&](Collider* o, const geom::Shape& shape, uint64_t order, bool moving) {
      if (o == t || o->isTrigger || !o->isActiveAndEnabled() || &o->gameObject() == &t->gameObject()) return;
      // Two colliders that stay put start no contact: only a known one needs the test.
      PairKey key{tp.order, order};
      bool known = std::binary_search(triggerPairs_.begin(), triggerPairs_.end(), key);
      if (!known && !tp.moving && !moving) return;
      if (!geom::ShapesOverlap(tp.shape, shape)) return;
      current.push_back(key);
      if (!known) events.push_back({Ref<Collider>(t), Ref<Collider>(o), key});
    };
    // Both lists are sorted below, so the order of the visits does not matter. A still
    // trigger with no known contact can start one only with a mover.
    const auto known = std::lower_bound(triggerPairs_.begin(), triggerPairs_.end(), PairKey{tp.order, 0});
    if (tp.moving || (known != triggerPairs_.end() && known->trigger == tp.order)) {
      ForEachNearBox(tp.aabb, visit);
    } else {
      grid_.Query(tp.aabb, ~0u, [&](int slot) {
        const Proxy& p = proxies_[moving_[slot]];
        visit(p.collider, p.shape, p.order, true);
      });
    }
  }
  std::sort(current.begin(), current.end());
  std::swap(triggerPairs_, current);
  pairsScratch_ = std::move(current);
  std::sort(events.begin(), events.end(),
            [](const TriggerEvent& a, const TriggerEvent& b) { return a.key < b.key; });

  // Callbacks may enable, disable, create or destroy anything: every step below
  // re-checks through handles.
  std::vector<Ref<Component>> receivers = std::move(receiversScratch_);
  for (const TriggerEvent& e : events) {
    Collider* t = e.trigger.get();
    Collider* o = e.other.get();
    if (!t || !o || !t->isActiveAndEnabled() || !o->isActiveAndEnabled()) continue;
    receivers.clear();
    for (const auto& c : t->gameObject().components()) receivers.emplace_back(c.get());
    for (const Ref<Component>& r : receivers) {
      Component* c = r.get();
      Collider* other = e.other.get();
      if (!other) break;
      if (c && c->isActiveAndEnabled()) c->OnTriggerEnter(*other);
    }
  }
  receivers.clear();
  receiversScratch_ = std::move(receivers);
  events.clear();
  eventsScratch_ = std::move(events);
}

void PhysicsWorld::StepBodies(float dt) {
  if (bodies_.empty() && !bullet_) return;
  if (!bullet_) bullet_ = std::make_unique<BulletScene>();
  Sync();
  bullet_->Step(*this, dt);
}

}  // namespace lk
