#include "engine/ui/UISystem.h"

#include <algorithm>

#include "engine/input/Input.h"
#include "engine/render/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/FloatingJoystick.h"
#include "engine/ui/Graphic.h"
#include "engine/ui/InputField.h"
#include "engine/ui/RectTransform.h"

namespace lk {

LK_REGISTER_SYSTEM(UISystem)

namespace {

template <class T>
void AddTo(std::vector<T*>& v, T* p) {
  if (std::find(v.begin(), v.end(), p) == v.end()) v.push_back(p);
}
template <class T>
void RemoveFrom(std::vector<T*>& v, T* p) {
  auto it = std::find(v.begin(), v.end(), p);
  if (it != v.end()) v.erase(it);
}

void Collect(GameObject& go, std::vector<GameObject*>& out, bool includeInactive) {
  if (!includeInactive && !go.activeInHierarchy()) return;
  out.push_back(&go);
  for (Transform* child : go.transform().children()) Collect(child->gameObject(), out, includeInactive);
}

bool IsRaycastTarget(const GameObject& go) {
  if (!go.GetComponent<RectTransform>()) return false;
  for (Graphic* g : go.GetComponents<Graphic>())
    if (g->raycastTarget && g->isActiveAndEnabled()) return true;
  if (Button* b = go.GetComponent<Button>(); b && b->isActiveAndEnabled()) return true;
  if (InputField* f = go.GetComponent<InputField>(); f && f->isActiveAndEnabled()) return true;
  return false;
}

}  // namespace

void UISystem::Add(Canvas* c) {
  // Room for screens that come and go over a scene (the ad banner, an ad's screen): the
  // canvas list and the layout's copy of it do not grow as they are switched on.
  if (canvases_.capacity() == canvases_.size()) {
    canvases_.reserve(2 * canvases_.size() + 8);
    layoutCanvases_.reserve(canvases_.capacity());
  }
  AddTo(canvases_, c);
  world_ = &c->world();
  RectTransform::NoteShapeChange();
}
void UISystem::Remove(Canvas* c) {
  RemoveFrom(canvases_, c);
  RectTransform::NoteShapeChange();
}
void UISystem::Add(FloatingJoystick* j) { AddTo(joysticks_, j); }
void UISystem::Remove(FloatingJoystick* j) { RemoveFrom(joysticks_, j); }

std::vector<Canvas*> UISystem::canvases() const {
  std::vector<Canvas*> out;
  canvases(out);
  return out;
}

void UISystem::canvases(std::vector<Canvas*>& out) const {
  out.clear();
  for (Canvas* c : canvases_)
    if (c->isRootCanvas()) out.push_back(c);
  // Insertion sort: stable, and unlike std::stable_sort it needs no buffer.
  for (size_t i = 1; i < out.size(); ++i)
    for (size_t j = i; j > 0 && out[j]->sortingOrder < out[j - 1]->sortingOrder; --j)
      std::swap(out[j], out[j - 1]);
}

void UISystem::CollectObjects(Canvas& canvas, std::vector<GameObject*>& out) {
  Collect(canvas.gameObject(), out, false);
}

bool UISystem::NeedsFullLayout() {
  bool changed = RectTransform::shapeChanges() != seenShape_ ||
                 Transform::layoutParentChanges() != seenParents_ || Screen::width() != seenWidth_ ||
                 Screen::height() != seenHeight_;
  for (Canvas* c : canvases_) changed |= c->SettingsChanged();  // each one's note kept current
  return changed;
}

void UISystem::ForceFullLayout() {
  for (Canvas* c : canvases_) c->SettingsChanged();
  seenShape_ = RectTransform::shapeChanges();
  seenParents_ = Transform::layoutParentChanges();
  seenWidth_ = Screen::width();
  seenHeight_ = Screen::height();
  const uint64_t passNumber = fullPassNumber_ = ++lastFullPass_;

  // Taken out while in use: a layout started from inside this one gets lists of its own.
  std::vector<Canvas*> roots = std::move(layoutCanvases_);
  std::vector<GameObject*> objects = std::move(layoutObjects_);
  canvases(roots);
  RectTransform::LayoutPass pass;
  for (Canvas* c : roots) {
    c->Layout();
    objects.clear();
    // Inactive ones too: a panel shown later this frame is already in place.
    Collect(c->gameObject(), objects, true);
    for (GameObject* go : objects) {
      // Every object in between too: moving one of them under another parent moves the
      // rects below it.
      go->transform().WatchForLayout();
      if (auto* rt = go->GetComponent<RectTransform>()) {
        rt->fullPass_ = passNumber;
        rt->Layout();
      }
    }
  }
  layoutCanvases_ = std::move(roots);
  layoutObjects_ = std::move(objects);
  // What changed is laid out now, the pass's own moves included.
  if (world_) world_->ClearLayoutMoves();
}

void UISystem::LayoutAll() {
  if (NeedsFullLayout()) {
    ++fullLayouts_;
    return ForceFullLayout();
  }
  // Taken out while in use, as above.
  std::vector<Canvas*> roots = std::move(layoutCanvases_);
  canvases(roots);
  // A canvas follows its parent too, which need not be watched: always laid out.
  for (Canvas* c : roots) c->Layout();
  layoutCanvases_ = std::move(roots);
  if (!world_) return;
  // A rect's place depends only on its own settings and transform and on the rects
  // above it, whose sizes did not change (else this would be a full pass), so only the
  // rects whose transform changed need laying out. Laying one out moves its own
  // transform only, which is listed already: the list does not grow while walked.
  const std::vector<Transform*>& moved = world_->layoutMoves();
  if (moved.empty()) return;
  RectTransform::LayoutPass pass;
  for (size_t i = 0; i < moved.size(); ++i) {
    Transform* t = moved[i];
    if (!t) continue;
    // Only those the last full pass covered: a rect outside every enabled root canvas
    // is not the interface's to place.
    if (auto* rt = t->gameObject().GetComponent<RectTransform>(); rt && rt->fullPass_ == fullPassNumber_) {
      rt->Layout();
      ++movedLayouts_;
    }
  }
  world_->ClearLayoutMoves();
}

GameObject* UISystem::RaycastTop(const Vec2& screen) const {
  GameObject* top = nullptr;
  // Taken out while in use, like the layout's lists.
  std::vector<Canvas*> roots = std::move(hitCanvases_);
  std::vector<GameObject*> objects = std::move(hitObjects_);
  canvases(roots);
  for (Canvas* c : roots) {
    objects.clear();
    CollectObjects(*c, objects);
    for (GameObject* go : objects)
      if (IsRaycastTarget(*go) && go->GetComponent<RectTransform>()->Contains(screen)) top = go;
  }
  hitCanvases_ = std::move(roots);
  hitObjects_ = std::move(objects);
  return top;
}

namespace {
// The nearest button or input field on the object or above it, up to its canvas.
Component* Receiver(GameObject* go) {
  for (Transform* t = &go->transform(); t; t = t->parent()) {
    GameObject& g = t->gameObject();
    if (Button* b = g.GetComponent<Button>(); b && b->isActiveAndEnabled()) return b;
    if (InputField* f = g.GetComponent<InputField>(); f && f->isActiveAndEnabled()) return f;
    if (Canvas* c = g.GetComponent<Canvas>(); c && c->isRootCanvas()) break;
  }
  return nullptr;
}
}  // namespace

Button* UISystem::ButtonAt(const Vec2& screen) const {
  GameObject* top = RaycastTop(screen);
  if (!top) return nullptr;
  auto* b = dynamic_cast<Button*>(Receiver(top));
  return b && b->interactable ? b : nullptr;
}

bool UISystem::HandleTap(const Vec2& screen) {
  GameObject* top = RaycastTop(screen);
  Component* receiver = top ? Receiver(top) : nullptr;
  auto* field = dynamic_cast<InputField*>(receiver);
  if (field != focused_.get()) SetFocus(nullptr);
  if (auto* b = dynamic_cast<Button*>(receiver)) b->Press();
  if (field) field->Focus();
  return top != nullptr;
}

InputField* UISystem::focusedInputField() const { return focused_.get(); }

void UISystem::SetFocus(InputField* field) {
  InputField* previous = focused_.get();
  focused_ = field;
  if (previous && previous != field) previous->Unfocus();
  // At once, not at the next frame: keys that come before it must already be the field's.
  if (InputField* any = field ? field : previous)
    if (Input* input = Input::Of(any->world())) input->SetKeyboardCaptured(focused_.get() != nullptr);
}

void UISystem::BeginFrame(World& world) {
  LayoutAll();
  tapsConsumed_.clear();
  Input* input = Input::Of(world);
  if (!input) return;
  // A focused field that went without ending its edit (destroyed with its object)
  // gives the keyboard back here.
  input->SetKeyboardCaptured(focused_.get() != nullptr);
  for (const Vec2& tap : input->tapsThisFrame()) tapsConsumed_.push_back(HandleTap(tap));
  // A pressed button may switch joysticks off: walk a copy and skip the ones gone.
  std::vector<FloatingJoystick*> sticks = std::move(sticks_);
  sticks.assign(joysticks_.begin(), joysticks_.end());
  for (FloatingJoystick* j : sticks)
    if (std::find(joysticks_.begin(), joysticks_.end(), j) != joysticks_.end()) j->Tick(*input, *this);
  sticks_ = std::move(sticks);
}

void UISystem::AfterLateUpdate(World&) { LayoutAll(); }

}  // namespace lk
