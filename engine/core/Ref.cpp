/*
 * Hands out and retires the object slots behind handles, and supplies the lookups Ref needs, since
 * its header only forward-declares the scene types. Transforms and components answer with their
 * GameObject's id, so a handle to either dies with that object.
 */
#include "engine/core/Ref.h"

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"
#include "engine/core/World.h"

namespace lk {

ObjectId ObjectTable::Allocate(uint32_t world) {
  if (!free_.empty()) {
    uint32_t index = free_.back();
    free_.pop_back();
    return {world, index, generations_[index]};
  }
  generations_.push_back(1);
  // Room to free every slot, made while slots are made: a release takes no memory.
  if (free_.capacity() < generations_.capacity()) free_.reserve(generations_.capacity());
  return {world, static_cast<uint32_t>(generations_.size() - 1), 1};
}

void ObjectTable::Release(ObjectId id) {
  // A stale id is ignored; otherwise a second release would put the slot in free_ twice and two
  // objects could share it.
  if (!Alive(id)) return;
  // Slot 3 at generation 1 moves to 2: old handles stop matching, and Allocate later hands the
  // slot out with generation 2.
  ++generations_[id.index];
  free_.push_back(id.index);
}

namespace detail {

WorldTables gWorldTables;
uint32_t RunningWorld() { return World::RunningNumber(); }

ObjectId IdOf(const GameObject* go) { return go->id(); }
ObjectId IdOf(const Transform* t) { return t->gameObject().id(); }
ObjectId IdOf(const Component* c) { return c->gameObject().id(); }
bool ComponentDestroyed(const Component* c) { return c->destroyed(); }

void HandleMisuse(ObjectId id, bool gone, const char* file, int line) {
  std::string message;
  // Tested first, because Ref::Use reports an empty handle as gone too.
  if (id.world == 0)
    message = "used an empty handle: check it (if (ref) ...) before using it";
  else if (gone)
    message = fmt::format(
        "used a handle to an object that was destroyed (slot {} of world {}): check it (if (ref) ...) before "
        "using it",
        id.index, id.world);
  else
    message = fmt::format(
        "used a handle to an object of world {} while world {} runs: a handle kept across worlds (a static "
        "slot filled by another world?)",
        id.world, RunningWorld());
  AssertFailed(file, line, "handle in use", message);
}

}  // namespace detail
}  // namespace lk
