#pragma once
// The teaching cards: one per side, saying how that side wins and how it loses. A side's
// card covers the screen the first time that side is picked and holds the round (game
// time stands at 0) until one tap anywhere on it; tapped away, it is kept in the store as
// seen and never comes up by itself again. The start screen's "?" shows both once more,
// the survivor's first.
//
// The round starts underneath as it always does: roles are drawn and the clock is set,
// then nothing moves or counts until the tap. The pause menu still works over a card; a
// tap that reaches the card while the game is paused (only a script can do that) is
// ignored, so resuming gives the card's hold back and the tap then releases it.
#include "engine/core/Component.h"
#include "game/core/Singleton.h"

namespace lk {

class TeachingCard final : public Component {
  LK_COMPONENT(TeachingCard)
 public:
  static InstanceSlot<TeachingCard> instance;

  enum class Side { None = 0, Survivor = 1, Impostor = 2 };

  Ref<GameObject> survivorCard;
  Ref<GameObject> impostorCard;

  // The card up now, None when none is.
  Side showing() const { return showing_; }
  // Whether the game time is stopped by a card.
  bool holding() const { return holding_; }
  static bool Taught(Side side);

  // What the "?" does: both cards, one after the other; game time is left alone.
  void ShowBoth();
  // What a tap on the card up does: the next card of a "?" comes, else the card goes and
  // the round (if held) runs on.
  void Dismiss();

  static void Describe(Schema& s);
  void Awake() override { instance = this; }
  void Start() override;
  void OnDisable() override;

 private:
  // Raised with the round's start: the player's side is known by then.
  void OnRoundStart();
  void Show(Side side);
  void Hold();
  void Release();
  GameObject* CardOf(Side side) const;

  Side showing_ = Side::None;
  Side next_ = Side::None;
  bool holding_ = false;
  float timeScaleBefore_ = 1.0f;
};

}  // namespace lk
