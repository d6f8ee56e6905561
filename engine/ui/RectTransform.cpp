/*
 * Computes each rect from its parent's and keeps the transform's x, y and anchoredPosition_ in
 * step. LocalRectOf and RectSize call each other up the parent chain to a root canvas or the
 * screen size, and AnchorPoint places the anchor in the rect found there. Layout uses that point
 * to settle which of the two positions was written last, and the setters go through it. ScreenRect
 * follows the same chain downward with MapToScreen to get pixels.
 */
#include "engine/ui/RectTransform.h"

#include "engine/core/ComponentRegistry.h"
#include "engine/core/Schema.h"
#include "engine/render/Screen.h"
#include "engine/ui/Canvas.h"

namespace lk {

LK_REGISTER_COMPONENT(RectTransform)

int RectTransform::ScreenW() { return Screen::width(); }
int RectTransform::ScreenH() { return Screen::height(); }

namespace {
const Canvas* RootCanvasHere(const GameObject& go) {
  const Canvas* c = go.GetComponent<Canvas>();
  return c && c->isRootCanvas() ? c : nullptr;
}
}  // namespace

Rect RectTransform::LocalRectOf(const Transform& t, int w, int h) {
  const GameObject& go = t.gameObject();
  if (const Canvas* c = RootCanvasHere(go)) return c->ChildRect(w, h);
  if (const RectTransform* rt = go.GetComponent<RectTransform>()) {
    // The remembered rect counts only for the same pass number and screen size. Outside a pass
    // runningPass_ is 0 and the rect is worked out anew, since sizes may change between calls.
    if (runningPass_ != 0 && rt->rectPass_ == runningPass_ && rt->rectW_ == w && rt->rectH_ == h)
      return rt->rect_;
    Vec2 size = rt->RectSize(w, h);
    const Rect rect{-rt->pivot_.x * size.x, -rt->pivot_.y * size.y, size.x, size.y};
    if (runningPass_ != 0) {
      rt->rectPass_ = runningPass_;
      rt->rectW_ = w;
      rt->rectH_ = h;
      rt->rect_ = rect;
    }
    return rect;
  }
  if (const Transform* p = t.parent()) return LocalRectOf(*p, w, h);
  return {0.0f, 0.0f, static_cast<float>(w), static_cast<float>(h)};
}

// A fresh number makes rects remembered by earlier passes stale without clearing them. The
// destructor restores the outer pass's number, so passes can nest.
RectTransform::LayoutPass::LayoutPass() : previous_(runningPass_) { runningPass_ = ++nextPass_; }
RectTransform::LayoutPass::~LayoutPass() { runningPass_ = previous_; }

Vec2 RectTransform::RectSize(int w, int h) const {
  const Transform* p = transform().parent();
  Vec2 parentSize = p ? LocalRectOf(*p, w, h).size() : Vec2(static_cast<float>(w), static_cast<float>(h));
  // Anchors set apart stretch with the parent: width 800, anchors 0 to 1 and sizeDelta -20 give
  // 780. Equal anchors leave sizeDelta alone as the size.
  return parentSize * (anchorMax_ - anchorMin_) + sizeDelta_;
}

Vec2 RectTransform::AnchorPoint(int w, int h) const {
  const Transform* p = transform().parent();
  Rect parent = p ? LocalRectOf(*p, w, h) : Rect{0.0f, 0.0f, static_cast<float>(w), static_cast<float>(h)};
  return parent.min() + parent.size() * (anchorMin_ + (anchorMax_ - anchorMin_) * pivot_);
}

void RectTransform::Layout() {
  if (RootCanvasHere(gameObject())) return;  // the canvas places itself
  const Vec2 anchor = AnchorPoint(ScreenW(), ScreenH());
  const Vec3 local = transform().localPosition();
  const Vec2 now(local.x, local.y);
  // Without a pending write, a transform that left lastLocal_ was moved by other code, so its
  // offset is read back: with the anchor at 100, moving x from 120 to 150 turns 20 into 50. If
  // only the anchor moved, the offset stays and the transform follows.
  if (!anchoredDirty_ && now != lastLocal_) anchoredPosition_ = now - anchor;
  const Vec2 want = anchor + anchoredPosition_;
  if (want != now) transform().SetLocalPosition(Vec3(want, local.z));
  lastLocal_ = want;
  anchoredDirty_ = false;
}

Vec2 RectTransform::anchoredPosition() {
  Layout();
  return anchoredPosition_;
}

void RectTransform::SetAnchoredPosition(const Vec2& v) {
  anchoredPosition_ = v;
  anchoredDirty_ = true;
  Layout();
}

// Anchor, pivot and size changes move the anchor point; anchoredPosition stays. They
// also resize or move the rect the children lay out in, so all of them follow on the
// next pass.
void RectTransform::SetShape(Vec2& field, const Vec2& v) {
  // Settles a pending transform move against the old anchor point; once the field changes it would
  // be measured from the new one.
  Layout();
  if (field != v) NoteShapeChange();
  field = v;
  Layout();
}
void RectTransform::SetAnchorMin(const Vec2& v) { SetShape(anchorMin_, v); }
void RectTransform::SetAnchorMax(const Vec2& v) { SetShape(anchorMax_, v); }
void RectTransform::SetPivot(const Vec2& v) { SetShape(pivot_, v); }
void RectTransform::SetSizeDelta(const Vec2& v) { SetShape(sizeDelta_, v); }

Rect RectTransform::ScreenRect() { return ScreenRect(ScreenW(), ScreenH()); }

// A level's layout leaves the levels above it as they are, so each level can be laid
// out right before it is mapped.
void RectTransform::MapToScreen(Transform& t, int w, int h, Vec2& origin, Vec2& scale) {
  const GameObject& go = t.gameObject();
  if (const Canvas* c = RootCanvasHere(go)) {
    origin = Vec2(static_cast<float>(w), static_cast<float>(h)) * 0.5f;
    scale = Vec2(c->ScaleFactor(w, h));
    return;
  }
  if (Transform* p = t.parent()) MapToScreen(*p, w, h, origin, scale);
  Vec2 local;
  if (auto* rt = go.GetComponent<RectTransform>()) {
    rt->Layout();
    // Uses anchoredPosition_ and not the transform, because Layout works for the current screen
    // while w and h may be another size.
    local = rt->AnchorPoint(w, h) + rt->anchoredPosition_;
  } else {
    local = Vec2(t.localPosition());
  }
  origin += scale * local;
  scale *= Vec2(t.localScale());
}

Rect RectTransform::ScreenRect(int w, int h) {
  Vec2 origin(0.0f), scale(1.0f);
  MapToScreen(transform(), w, h, origin, scale);
  Rect own = LocalRectOf(transform(), w, h);
  Vec2 a = origin + scale * own.min(), b = origin + scale * own.max();
  // A negative scale swaps the corners, so they are sorted to keep width and height from going
  // negative.
  return Rect::FromMinMax(glm::min(a, b), glm::max(a, b));
}

void RectTransform::GetWorldCorners(Vec3 corners[4]) {
  Layout();
  const Rect r = LocalRectOf(transform(), ScreenW(), ScreenH());
  const Mat4 m = transform().localToWorldMatrix();
  const Vec2 local[4] = {r.min(), {r.x, r.y + r.height}, r.max(), {r.x + r.width, r.y}};
  for (int i = 0; i < 4; ++i) corners[i] = Vec3(m * Vec4(local[i], 0.0f, 1.0f));
}

bool RectTransform::Contains(const Vec2& screenPoint) { return ScreenRect().Contains(screenPoint); }

void RectTransform::Describe(Schema& s) {
  s.Property(
      "anchorMin", [](const RectTransform& c) { return c.anchorMin_; },
      [](RectTransform& c, Vec2 v) { c.SetAnchorMin(v); });
  s.Property(
      "anchorMax", [](const RectTransform& c) { return c.anchorMax_; },
      [](RectTransform& c, Vec2 v) { c.SetAnchorMax(v); });
  s.Property(
      "pivot", [](const RectTransform& c) { return c.pivot_; },
      [](RectTransform& c, Vec2 v) { c.SetPivot(v); });
  s.Property(
      "sizeDelta", [](const RectTransform& c) { return c.sizeDelta_; },
      [](RectTransform& c, Vec2 v) { c.SetSizeDelta(v); });
  // Read as anchoredPosition() reads it, laid out first; a rect not on an object yet
  // (the class default) has nothing to lay out against.
  s.Property(
      "anchoredPosition",
      [](const RectTransform& c) {
        return c.attached() ? const_cast<RectTransform&>(c).anchoredPosition() : c.anchoredPosition_;
      },
      [](RectTransform& c, Vec2 v) { c.SetAnchoredPosition(v); });
}

void RectTransform::Awake() {
  transform().WatchForLayout();
  // A new rect changes what its children lay out in, so the next pass must be a full one.
  NoteShapeChange();
  Layout();
}

void RectTransform::OnDestroy() { NoteShapeChange(); }

}  // namespace lk
