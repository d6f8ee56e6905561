/*
 * Keeps a scene object's tag, layer, activity and components in step with its world. Effective
 * activity is cached per object: a change of the own flag or of the parent goes through
 * RefreshActiveInHierarchy, which passes a changed result down to the children.
 */
#include "engine/core/GameObject.h"

#include "engine/core/Component.h"
#include "engine/core/World.h"

namespace lk {

GameObject::GameObject(World* world, std::string name)
    : world_(world), id_(world->AllocateId()), name_(std::move(name)), transform_(this) {}

GameObject::~GameObject() { world_->ReleaseId(id_); }

void GameObject::SetTag(std::string tag) {
  if (tag == tag_) return;
  // The world is given both the old and the new tag, so tag_ is overwritten only afterwards.
  world_->Retag(*this, tag_, tag);
  tag_ = std::move(tag);
}

void GameObject::SetLayer(int layer) {
  if (layer == layer_) return;
  layer_ = layer;
  world_->NoteLayerChanged();
}

void GameObject::SetActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  RefreshActiveInHierarchy();
}

void GameObject::OnParentChanged() { RefreshActiveInHierarchy(); }

void GameObject::RefreshActiveInHierarchy() {
  Transform* p = transform_.parent();
  bool now = activeSelf_ && (!p || p->gameObject().activeInHierarchy_);
  // Children depend on this object only through this value, so an unchanged one ends the walk:
  // deactivating an object under an inactive parent notifies nobody.
  if (now == activeInHierarchy_) {
    return;
  }
  activeInHierarchy_ = now;
  world_->OnActivationChanged(*this);
  for (Transform* child : transform_.children()) child->gameObject().RefreshActiveInHierarchy();
}

Component& GameObject::AttachComponent(std::unique_ptr<Component> c) {
  Component* raw = c.get();
  // Set before registration, so the world receives a component that already has its owner.
  raw->owner_ = this;
  components_.push_back(std::move(c));
  world_->RegisterComponent(raw);
  return *raw;
}

Component* GameObject::GetComponentByTypeName(std::string_view typeName) const {
  for (auto& c : components_)
    if (!c->destroyed() && typeName == c->TypeName()) return c.get();
  return nullptr;
}

bool GameObject::ComponentGone(const Component* c) { return c->destroyed(); }

}  // namespace lk
