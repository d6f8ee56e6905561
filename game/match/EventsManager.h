#pragma once
// Owns the life of one round: counts finished rounds across launches, marks the
// first launch, times the round, raises the round events and runs the end-of-round
// sequence exactly once.
#include <string>

#include "engine/core/Component.h"
#include "engine/core/Event.h"
#include "game/core/Singleton.h"

namespace lk {

class Animator;

class EventsManager final : public Component {
  LK_COMPONENT(EventsManager)
 public:
  static InstanceSlot<EventsManager> instance;

  bool hasGameEnded = false;
  Ref<Animator> buttonSelectionAnim;
  int sessionsCount = 0;
  float levelTimer = 0.0f;
  bool hasRoundStarted = false;
  Event OnGameStart;
  Event OnWinGame;
  Event OnLoseGame;
  Event OnGameEnd;

  void StartGame();
  void Win();
  void Lose();
  void GameOver();
  void AnalyticsSendEvent(const std::string& placement);
  void IncrementSessions();
  void CheckFirstTime();

  static void Describe(Schema& s);
  void Awake() override;
  void Start() override;
  void Update() override;
};

}  // namespace lk
