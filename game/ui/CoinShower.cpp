/*
 * Flies the child images along curves from one transform to another. Play fixes a start, a bend
 * and a delay for each coin and one shared end; Update then moves them all by a single clock and
 * hides each as it lands. Disabling the component ends the show early and hides the images.
 */
#include "game/ui/CoinShower.h"

#include <algorithm>

#include "engine/core/GameObject.h"
#include "engine/core/Schema.h"
#include "engine/core/World.h"
#include "engine/ui/RectTransform.h"
#include "game/match/FXManager.h"

namespace lk {

LK_REGISTER_COMPONENT(CoinShower)

void CoinShower::Describe(Schema& s) {
  s.Setting("from", &CoinShower::from);
  s.Setting("to", &CoinShower::to);
  s.ReadOnly("playing", &CoinShower::playing_);
  s.Operation("Play", &CoinShower::Play);
}

void CoinShower::Play() {
  Transform* a = from.get();
  Transform* b = to.get();
  if (!a || !b) return;
  HideAll();
  // Reference units to screen pixels, from this full-panel holder's own rect.
  float unit = 1.0f;
  // A rect 1080 units wide shown 540 pixels wide gives 0.5, which scales the random offsets below.
  // The width test keeps the division from hitting zero; unit then stays 1.
  if (RectTransform* rt = GetComponent<RectTransform>(); rt && rt->RectSize().x > 0.0f)
    unit = rt->ScreenRect().width / rt->RectSize().x;
  const bool reduced = FXManager::ReducedMotion();
  end_ = b->position();
  coins_.clear();
  int n = 0;
  for (Transform* image : transform().children()) {
    const int i = n++;
    // Keeps children 0, 3, 6 and so on: ten images give four coins.
    if (reduced && i % 3 != 0) continue;
    Coin c;
    c.image = image;
    // Counts the coins kept, not the children, so the tripled step preserves the timing: child 3
    // leaves at 0.135 s either way.
    c.delay = static_cast<float>(coins_.size()) * (reduced ? 3.0f : 1.0f) * kStaggerSeconds;
    c.start = a->position() + Vec3(rng_.Range(-70.0f, 70.0f), rng_.Range(-20.0f, 20.0f), 0.0f) * unit;
    // Up and out first, then down into the wallet; straight under reduced motion.
    c.bend = reduced ? (c.start + end_) * 0.5f
                     : c.start + Vec3(rng_.Range(-160.0f, 160.0f), rng_.Range(140.0f, 260.0f), 0.0f) * unit;
    coins_.push_back(c);
  }
  time_ = 0.0f;
  playing_ = !coins_.empty();
}

void CoinShower::Update() {
  if (!playing_) return;
  time_ += world().time().unscaledDeltaTime;
  bool anyLeft = false;
  for (Coin& c : coins_) {
    Transform* image = c.image.get();
    if (!image) continue;
    const float p = (time_ - c.delay) / kFlightSeconds;
    // A waiting coin stays hidden but still counts as left; otherwise playing_ could drop before
    // the last coins take off.
    if (p < 0.0f) {
      anyLeft = true;
      continue;
    }
    if (p >= 1.0f) {
      image->gameObject().SetActive(false);
      continue;
    }
    anyLeft = true;
    image->gameObject().SetActive(true);
    // Eases in and out: p of 0.25 gives about 0.16, 0.5 gives 0.5, and both ends are met exactly.
    const float t = p * p * (3.0f - 2.0f * p);
    const float u = 1.0f - t;
    // A quadratic curve that is pulled towards the bend. With the bend halfway between start and
    // end it reduces to u * start + t * end, a straight line.
    image->SetPosition(u * u * c.start + 2.0f * u * t * c.bend + t * t * end_);
    const float size = 1.25f - 0.6f * t;
    image->SetLocalScale(Vec3(size, size, 1.0f));
  }
  if (!anyLeft) playing_ = false;
}

void CoinShower::HideAll() {
  for (Transform* image : transform().children()) image->gameObject().SetActive(false);
}

void CoinShower::OnDisable() {
  playing_ = false;
  HideAll();
}

}  // namespace lk
