/*
 * Starts effects from single calls and plays them out in Update on unscaled time, so they keep
 * their pace while the hit-stop slows the game. OnKill leads to the camera shake and HitStop;
 * OnCaught arms the flash and fills free slots in drops_. Update counts down the hold, fades the
 * flash and brings the cage pieces to rest. OnDisable ends all three at once, so neither a slowed
 * time scale nor a lifted piece stays behind.
 */
#include "game/match/FXManager.h"

#include <algorithm>
#include <cmath>

#include "engine/animation/Animator.h"
#include "engine/core/Schema.h"
#include "engine/core/World.h"
#include "engine/platform/PreferencesStore.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/Template.h"
#include "engine/ui/Image.h"
#include "game/player/CameraFollow.h"
#include "game/progression/SaveKeys.h"

namespace lk {

LK_REGISTER_COMPONENT(FXManager)

InstanceSlot<FXManager> FXManager::instance;

namespace {
constinit bool gHitStopAllowed = false;
}  // namespace

void FXManager::Describe(Schema& s) {
  s.Setting("bloodSplatterFx", &FXManager::bloodSplatterFx);
  s.Setting("flash", &FXManager::flash);
  s.ReadOnly("holdingTime", &FXManager::holding_);
  s.Operation("HitStop", &FXManager::HitStop);
  s.Operation("EndHitStop", &FXManager::EndHitStop);
}

void FXManager::Start() {
  if (bloodSplatterFx)
    bloodSplatterFx->KeepSpares(world(), world().CountWithTag("AI") + world().CountWithTag("Player"));
}

GameObject* FXManager::SpawnFX(const Template& tmpl, Transform& spawnPoint, bool isParent) {
  GameObject* fx = tmpl.Instantiate(world());
  if (!fx) return nullptr;
  fx->transform().SetPosition(spawnPoint.position());
  if (isParent) fx->transform().SetParent(&spawnPoint, true);
  return fx;
}

bool FXManager::ReducedMotion() {
  // Kills and captures ask each time, and a read of the store takes memory: the switch is
  // read again only when it may have changed since.
  static uint64_t readAt = 0;
  static bool reduced = false;
  const PreferencesStore& prefs = Prefs();
  // A changed stamp triggers the read. A stamp of 0 on the first call matches readAt and leaves
  // the switch off without one.
  if (const uint64_t stamp = prefs.KeyStamp(keys::kReducedMotion); stamp != readAt) {
    reduced = prefs.GetInt(keys::kReducedMotion, 0) != 0;
    readAt = stamp;
  }
  return reduced;
}
void FXManager::SetReducedMotion(bool on) { Prefs().SetInt(keys::kReducedMotion, on ? 1 : 0); }
void FXManager::SetHitStopAllowed(bool allowed) { gHitStopAllowed = allowed; }
bool FXManager::hitStopAllowed() { return gHitStopAllowed; }

void FXManager::OnKill(bool playerInvolved) {
  if (ReducedMotion()) return;
  if (CameraFollow* rig = CameraFollow::instance.get())
    rig->Shake(playerInvolved ? kShakeAmplitude : kShakeAmplitude * 0.4f, kShakeSeconds);
  if (playerInvolved) HitStop();
}

void FXManager::OnGeneratorOn(GameObject& lamp) {
  if (!ReducedMotion()) return;
  // A third of the sparks, and the lamp lit at its size at once.
  for (ParticleSystem* p : lamp.GetComponentsInChildren<ParticleSystem>()) {
    p->Stop(false, true);
    p->Emit(p->burstCount / 3);
  }
  if (Animator* pulse = lamp.GetComponent<Animator>(); pulse && pulse->HasState("Lit")) pulse->Play("Lit");
}

void FXManager::OnCaught(GameObject& cage, bool player) {
  const bool reduced = ReducedMotion();
  if (Image* img = flash.get()) {
    img->color = player ? Color(1.0f, 0.25f, 0.2f, 1.0f) : Color(1.0f, 1.0f, 1.0f, 1.0f);
    flashPeak_ = reduced ? 0.3f : (player ? 0.75f : 0.6f);
    flashLength_ = reduced ? 0.6f : 0.3f;
    // Refilled on every capture, so one that comes during a flash restarts it with its own colour,
    // peak and length.
    flashLeft_ = flashLength_;
    img->color.a = flashPeak_;
    img->gameObject().SetActive(true);
  }
  Transform& holder = cage.transform();
  for (size_t i = 1; i < holder.childCount(); ++i) {
    Transform* piece = holder.GetChild(i);
    // A slot is free while its piece reference is not valid; UpdateDrops and FinishDrops free it
    // again with reset.
    auto slot = std::find_if(drops_.begin(), drops_.end(), [](const Drop& d) { return !d.piece.valid(); });
    if (slot == drops_.end()) break;  // more cages at once than there is room for: the rest just appear
    slot->piece = piece;
    // Must be read before the piece is lifted below, since the drop ends at this position.
    slot->rest = piece->localPosition();
    slot->age = 0.0f;
    piece->SetLocalPosition(slot->rest + Vec3(0.0f, kCageDropHeight, 0.0f));
  }
}

void FXManager::HitStop() {
  if (!gHitStopAllowed || ReducedMotion()) return;
  if (holding_) {
    holdLeft_ = kHitStopSeconds;  // a second kill in the hold extends it
    return;
  }
  // Only at the normal pace: a pause or a teaching card keeps the round still itself.
  if (world().time().timeScale <= kHoldScale) return;
  holding_ = true;
  holdLeft_ = kHitStopSeconds;
  // Saved only on entering a hold. The early return above keeps a second kill from saving
  // kHoldScale as the scale to give back.
  scaleBefore_ = world().time().timeScale;
  world().time().timeScale = kHoldScale;
}

void FXManager::EndHitStop() {
  if (!holding_) return;
  holding_ = false;
  // Someone else set the time scale during the hold: theirs stands.
  if (world().time().timeScale == kHoldScale) world().time().timeScale = scaleBefore_;
}

void FXManager::EndAnyHitStop() {
  if (FXManager* fx = instance.get()) fx->EndHitStop();
}

void FXManager::OnDisable() {
  EndHitStop();
  FinishDrops();
  flashLeft_ = 0.0f;
  if (Image* img = flash.get()) img->gameObject().SetActive(false);
}

void FXManager::Update() {
  // Scaled time would run at 0.05 of its pace during the hold and stretch its 0.07 seconds to
  // about 1.4.
  const float dt = world().time().unscaledDeltaTime;
  if (holding_) {
    holdLeft_ -= dt;
    // Another writer has taken over the time scale, so the hold is dropped without putting
    // scaleBefore_ back.
    if (world().time().timeScale != kHoldScale)
      holding_ = false;
    else if (holdLeft_ <= 0.0f)
      EndHitStop();
  }
  UpdateFlash(dt);
  UpdateDrops(dt);
}

void FXManager::UpdateFlash(float dt) {
  if (flashLeft_ <= 0.0f) return;
  Image* img = flash.get();
  // Counts down even without an image, so an interrupted flash still runs out.
  flashLeft_ -= dt;
  if (!img) return;
  if (flashLeft_ <= 0.0f) {
    img->gameObject().SetActive(false);
    return;
  }
  // With half the time left k is 0.5 and the alpha a quarter of the peak: 0.6 gives 0.15.
  const float k = flashLeft_ / flashLength_;
  img->color.a = flashPeak_ * k * k;  // fast at first, then a soft tail
}

void FXManager::UpdateDrops(float dt) {
  for (Drop& d : drops_) {
    Transform* piece = d.piece.get();
    if (!piece) continue;
    d.age += dt;
    // p is 1 when the piece lands, after 0.35 seconds. At p 0.5 the lift is 3 * (1 - 0.25) = 2.25;
    // the bounce peaks at 0.12 at p 1.15, and at p 1.3, about 0.46 seconds in, the piece is done.
    const float p = d.age / kCageDropSeconds;
    float lift = 0.0f;
    if (p < 1.0f) {
      lift = kCageDropHeight * (1.0f - p * p);  // falling faster and faster
    } else if (p < 1.3f) {
      lift = 0.12f * std::sin(3.14159265f * (p - 1.0f) / 0.3f);  // one small bounce
    } else {
      // Sets the exact rest position, so no remainder of the bounce stays, and then frees the
      // slot.
      piece->SetLocalPosition(d.rest);
      d.piece.reset();
      continue;
    }
    piece->SetLocalPosition(d.rest + Vec3(0.0f, lift, 0.0f));
  }
}

// Cuts the falls short: a piece still in the air goes straight to its rest position, as no further
// Update would bring it down.
void FXManager::FinishDrops() {
  for (Drop& d : drops_) {
    if (Transform* piece = d.piece.get()) piece->SetLocalPosition(d.rest);
    d.piece.reset();
  }
}

}  // namespace lk
