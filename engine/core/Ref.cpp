#include "engine/core/Ref.h"

#include "engine/core/Component.h"
#include "engine/core/GameObject.h"

namespace lk {

std::vector<uint32_t>& ObjectTable::generations() {
  static std::vector<uint32_t> g;
  return g;
}

std::vector<uint32_t>& ObjectTable::freeList() {
  static std::vector<uint32_t> f;
  return f;
}

ObjectId ObjectTable::Allocate() {
  auto& gens = generations();
  auto& free = freeList();
  if (!free.empty()) {
    uint32_t index = free.back();
    free.pop_back();
    return {index, gens[index]};
  }
  gens.push_back(1);
  return {static_cast<uint32_t>(gens.size() - 1), 1};
}

void ObjectTable::Release(ObjectId id) {
  if (!Alive(id)) return;
  ++generations()[id.index];
  freeList().push_back(id.index);
}

namespace detail {
ObjectId IdOf(const GameObject* go) { return go->id(); }
ObjectId IdOf(const Transform* t) { return t->gameObject().id(); }
ObjectId IdOf(const Component* c) { return c->gameObject().id(); }
bool ComponentDestroyed(const Component* c) { return c->destroyed(); }
}  // namespace detail

}  // namespace lk
