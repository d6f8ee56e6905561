/*
 * Maps reference units to screen pixels: ScaleFactor() turns a screen size into one factor, Size()
 * and ChildRect() build on it, and Layout() writes it to a root canvas's transform. Enabling and
 * disabling add the canvas to the world's interface system and take it off, when there is one.
 * SettingsChanged() compares the settings with the copy that it or Awake() last stored.
 */
#include "engine/ui/Canvas.h"

#include <algorithm>
#include <cmath>

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Schema.h"
#include "engine/core/World.h"
#include "engine/render/Screen.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/UISystem.h"

namespace lk {

LK_REGISTER_COMPONENT(Canvas)

float Canvas::ScaleFactor(int w, int h) const {
  // Also keeps a zero or negative reference side out of the divisions and logarithms below.
  if (!scaleWithScreenSize || referenceResolution.x <= 0.0f || referenceResolution.y <= 0.0f) return 1.0f;
  if (expand)
    return std::min(static_cast<float>(w) / referenceResolution.x,
                    static_cast<float>(h) / referenceResolution.y);
  const float m = std::clamp(matchWidthOrHeight, 0.0f, 1.0f);
  // Blended in log space, so that halving one side and doubling the other cancel out.
  const float lw = std::log2(static_cast<float>(w) / referenceResolution.x);
  const float lh = std::log2(static_cast<float>(h) / referenceResolution.y);
  // With m = 0.5, a 1080 x 960 screen against a 540 x 960 reference gives lw = 1, lh = 0 and a
  // factor of 2^0.5, about 1.414.
  return std::exp2(lw + (lh - lw) * m);
}

float Canvas::scaleFactor() const { return ScaleFactor(Screen::width(), Screen::height()); }

Vec2 Canvas::Size(int w, int h) const {
  return Vec2(static_cast<float>(w), static_cast<float>(h)) / ScaleFactor(w, h);
}

Rect Canvas::ChildRect(int w, int h) const {
  const Vec2 size = Size(w, h);
  // Limited to the canvas height, so an oversized strip leaves a rect of zero height, not a
  // negative one.
  const float inset = std::clamp(safeAreaBottom, 0.0f, size.y);
  return {-size.x * 0.5f, -size.y * 0.5f + inset, size.x, size.y - inset};
}

bool Canvas::isRootCanvas() const {
  for (Transform* t = transform().parent(); t; t = t->parent())
    if (t->gameObject().GetComponent<Canvas>()) return false;
  return true;
}

Canvas* Canvas::RootCanvasOf(const GameObject& go) {
  Canvas* found = nullptr;
  // Keeps climbing after a hit, so the outermost canvas is the one returned.
  for (const Transform* t = &go.transform(); t; t = t->parent())
    if (Canvas* c = t->gameObject().GetComponent<Canvas>()) found = c;
  return found;
}

void Canvas::Layout() {
  if (!isRootCanvas()) return;
  const int w = Screen::width(), h = Screen::height();
  const float s = ScaleFactor(w, h);
  Transform& t = transform();
  Vec3 p = t.position();
  Vec3 want(static_cast<float>(w) * 0.5f, static_cast<float>(h) * 0.5f, p.z);
  // Each part is written only when it differs, so the call made every frame leaves a settled
  // transform untouched.
  if (p != want) t.SetPosition(want);
  if (t.localRotation() != Quat(1, 0, 0, 0)) t.SetLocalRotation(Quat(1, 0, 0, 0));
  if (t.localScale() != Vec3(s, s, 1.0f)) t.SetLocalScale(Vec3(s, s, 1.0f));
}

void Canvas::Describe(Schema& s) {
  s.Setting("referenceResolution", &Canvas::referenceResolution);
  s.Setting("matchWidthOrHeight", &Canvas::matchWidthOrHeight);
  s.Setting("expand", &Canvas::expand);
  s.Setting("scaleWithScreenSize", &Canvas::scaleWithScreenSize);
  s.Setting("safeAreaBottom", &Canvas::safeAreaBottom);
  s.Setting("sortingOrder", &Canvas::sortingOrder);
}

bool Canvas::SettingsChanged() {
  const Settings now = Current();
  if (now == seen_) return false;
  seen_ = now;
  return true;
}

void Canvas::Awake() {
  seen_ = Current();
  transform().WatchForLayout();
  RectTransform::NoteShapeChange();
  Layout();
}

void Canvas::OnDestroy() { RectTransform::NoteShapeChange(); }

void Canvas::OnEnable() {
  if (auto* ui = UISystem::Of(world())) ui->Add(this);
}

void Canvas::OnDisable() {
  if (auto* ui = UISystem::Of(world())) ui->Remove(this);
}

}  // namespace lk
