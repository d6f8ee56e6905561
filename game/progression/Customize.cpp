/*
 * Publishes itself as the shared instance on waking and, when asked, switches the heartbeat
 * animation on if more than one session is counted; with one session or no events manager the
 * animator is left alone.
 */
#include "game/progression/Customize.h"

#include "engine/animation/Animator.h"
#include "engine/core/Schema.h"
#include "game/match/EventsManager.h"

namespace lk {

LK_REGISTER_COMPONENT(Customize)

InstanceSlot<Customize> Customize::instance;

void Customize::Describe(Schema& s) {
  s.State("anim", &Customize::anim);
  s.Operation("ShopCheck", &Customize::ShopCheck);
}

void Customize::Awake() {
  instance = this;
  anim = GetComponent<Animator>();
}

void Customize::ShopCheck() {
  EventsManager* em = EventsManager::instance.get();
  if (!em || em->sessionsCount <= 1) return;
  if (Animator* a = anim.get()) a->SetBool("isHeartbeat", true);
}

}  // namespace lk
