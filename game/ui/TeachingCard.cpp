/*
 * Shows the card of the player's side when a round starts and stops game time under it until
 * Dismiss. OnRoundStart picks the side and calls Show and Hold; ShowBoth queues the second card in
 * next_ and holds nothing. Dismiss either moves on to the queued card or ends in Release, which
 * acts only if a hold is on.
 */
#include "game/ui/TeachingCard.h"

#include "engine/core/GameObject.h"
#include "engine/core/Schema.h"
#include "engine/core/World.h"
#include "engine/platform/PreferencesStore.h"
#include "game/match/EventsManager.h"
#include "game/match/FXManager.h"
#include "game/player/Controls.h"
#include "game/progression/SaveKeys.h"
#include "game/ui/PauseMenu.h"

namespace lk {

LK_REGISTER_COMPONENT(TeachingCard)

InstanceSlot<TeachingCard> TeachingCard::instance;

namespace {
const char* KeyOf(TeachingCard::Side side) {
  return side == TeachingCard::Side::Survivor ? keys::kTaughtSurvivor : keys::kTaughtImpostor;
}
}  // namespace

void TeachingCard::Describe(Schema& s) {
  s.Setting("survivorCard", &TeachingCard::survivorCard);
  s.Setting("impostorCard", &TeachingCard::impostorCard);
  s.ReadOnly("showing", [](const TeachingCard& c) { return static_cast<int>(c.showing_); });
  s.ReadOnly("holding", &TeachingCard::holding_);
  s.Operation("ShowBoth", &TeachingCard::ShowBoth);
  s.Operation("Dismiss", &TeachingCard::Dismiss);
}

// The key's presence is what counts, not its value. None is ruled out first because KeyOf would
// give it the impostor's key.
bool TeachingCard::Taught(Side side) { return side != Side::None && Prefs().HasKey(KeyOf(side)); }

void TeachingCard::Start() {
  if (EventsManager* em = EventsManager::instance.get())
    em->OnGameStart.Add(Callback::Bind(this, &TeachingCard::OnRoundStart));
}

// Like a pause, a hold never outlives the cards: a restart under one does not start the
// next scene frozen.
void TeachingCard::OnDisable() {
  if (EventsManager* em = EventsManager::instance.get())
    em->OnGameStart.Remove(Callback::Bind(this, &TeachingCard::OnRoundStart));
  Release();
}

GameObject* TeachingCard::CardOf(Side side) const {
  switch (side) {
    case Side::Survivor:
      return survivorCard.get();
    case Side::Impostor:
      return impostorCard.get();
    case Side::None:
      break;
  }
  return nullptr;
}

void TeachingCard::Show(Side side) {
  // Passing None matches neither side, so both cards are hidden.
  for (Side other : {Side::Survivor, Side::Impostor})
    if (GameObject* card = CardOf(other); card && card->activeSelf() != (other == side))
      card->SetActive(other == side);
  showing_ = side;
}

void TeachingCard::OnRoundStart() {
  // A "?" still up when a side is picked gives way to what the pick shows.
  next_ = Side::None;
  const GameObject* go = world().FindWithTag("Player");
  const Controls* me = go ? go->GetComponent<Controls>() : nullptr;
  const Side side = !me              ? Side::None
                    : me->isSurvivor ? Side::Survivor
                    : me->isImpostor ? Side::Impostor
                                     : Side::None;
  // Show is still called here, to put away a card that ShowBoth left up.
  if (side == Side::None || Taught(side)) {
    Show(Side::None);
    return;
  }
  Show(side);
  Hold();
}

void TeachingCard::ShowBoth() {
  Show(Side::Survivor);
  next_ = Side::Impostor;
}

void TeachingCard::Dismiss() {
  if (showing_ == Side::None) return;
  if (const PauseMenu* menu = PauseMenu::instance.get(); menu && menu->isPaused()) return;
  // Cards tapped away after ShowBoth are marked too, so they no longer come up at a round's start.
  if (!Taught(showing_)) Prefs().SetInt(KeyOf(showing_), 1);
  // Taken out before Show, so the tap on the second card finds None and ends the sequence.
  const Side next = next_;
  next_ = Side::None;
  Show(next);
  if (next == Side::None) Release();
}

void TeachingCard::Hold() {
  // A second hold would save the 0 set by the first, and Release would bring that back.
  if (holding_) return;
  holding_ = true;
  // Ended before the scale is read, or Release would restore the hit-stop's scale.
  FXManager::EndAnyHitStop();
  timeScaleBefore_ = world().time().timeScale;
  world().time().timeScale = 0.0f;
}

void TeachingCard::Release() {
  if (!holding_) return;
  holding_ = false;
  world().time().timeScale = timeScaleBefore_;
}

}  // namespace lk
