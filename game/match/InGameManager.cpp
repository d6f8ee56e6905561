/*
 * Applies the round's rules to the objects tagged AI and Player. SetRolesForAI has to run before
 * SetFOVForAI, because the cones and survivorCounter follow the role flags it sets. Both look the
 * player up again and keep it in the player field, which the win checks then read without a
 * search. Update tests the survivor's side and then the impostor's, until EventsManager reports
 * that the round has ended.
 */
#include "game/match/InGameManager.h"

#include "engine/animation/Animator.h"
#include "engine/core/Random.h"
#include "engine/core/Schema.h"
#include "engine/core/World.h"
#include "game/agents/AI.h"
#include "game/match/ButtonGenerator.h"
#include "game/match/EventsManager.h"
#include "game/match/Teleporter.h"
#include "game/player/CameraFollow.h"
#include "game/player/Controls.h"
#include "game/player/Pointer.h"
#include "game/ui/UIManager.h"

namespace lk {

LK_REGISTER_COMPONENT(InGameManager)

InstanceSlot<InGameManager> InGameManager::instance;

void InGameManager::Describe(Schema& s) {
  s.State("player", &InGameManager::player);
  s.State("impostorCaughtCounter", &InGameManager::impostorCaughtCounter);
  s.State("survivorCounter", &InGameManager::survivorCounter);
  s.State("impostorCounter", &InGameManager::impostorCounter);
  s.State("buttonCounter", &InGameManager::buttonCounter);
  s.State("killCounter", &InGameManager::killCounter);
  s.State("userCaughtImpostor", &InGameManager::userCaughtImpostor);
  s.Operation("SetRolesForAI", &InGameManager::SetRolesForAI);
  s.Operation("SetFOVForAI", &InGameManager::SetFOVForAI);
  s.Operation("UpdateButtonCounter", &InGameManager::UpdateButtonCounter);
  s.Operation("WinSurvivor", &InGameManager::WinSurvivor);
  s.Operation("ImpostorAnimation", &InGameManager::ImpostorAnimation);
  s.Operation("SurvivorAnimation", &InGameManager::SurvivorAnimation);
}

Controls* InGameManager::FindPlayer() {
  GameObject* go = world().FindWithTag("Player");
  // A missing object or component clears the stored reference, so the win checks do not go on with
  // an earlier player.
  player = go ? go->GetComponent<Controls>() : nullptr;
  return player.get();
}

std::vector<Controls*> InGameManager::AgentControls() const {
  std::vector<Controls*> out;
  for (GameObject* go : world().FindGameObjectsWithTag("AI"))
    if (Controls* c = go->GetComponent<Controls>()) out.push_back(c);
  return out;
}

void InGameManager::SetRolesForAI() {
  Controls* me = FindPlayer();
  if (!me) return;
  std::vector<Controls*> agents = AgentControls();
  if (agents.empty()) return;
  const int count = static_cast<int>(agents.size());
  auto makeImpostor = [](Controls* a, bool showKnife) {
    a->isImpostor = true;
    a->aiShowKnife = showKnife;
    if (AI* brain = a->GetComponent<AI>()) brain->startSpeed = kImpostorStartSpeed;
  };
  // Agents whose role was fixed before the draw keep it: a fixed impostor counts
  // towards the impostors the draw makes, a fixed survivor is never drawn. With no
  // role fixed the draw takes exactly the same random numbers as without the option.
  auto fixedAs = [](Controls* a, Controls::FixedRole role) { return a->fixedRole == role; };
  if (me->isSurvivor) {
    for (Controls* a : agents) {
      // An agent that is already an impostor is passed over, so impostorCounter does not count it
      // twice.
      if (!fixedAs(a, Controls::FixedRole::Impostor) || a->isImpostor) continue;
      makeImpostor(a, false);
      ++impostorCounter;
    }
    // Leaving out present impostors makes each successful draw a different agent.
    auto drawable = [&](Controls* a) { return !a->isImpostor && !fixedAs(a, Controls::FixedRole::Survivor); };
    // Draw until two different agents are impostors. With fewer than two agents
    // that never happens, so the drawing also ends once no agent is left to draw.
    auto noneLeft = [&] {
      for (Controls* a : agents)
        if (drawable(a)) return false;
      return true;
    };
    // One fixed impostor starts the counter at 1, so a single draw succeeds; with two fixed there
    // is no draw. A pick that is not drawable uses up a random number and tries again.
    while (impostorCounter < 2 && !noneLeft()) {
      Controls* a = agents[static_cast<size_t>(Rng().Range(0, count))];
      if (!drawable(a)) continue;
      makeImpostor(a, false);
      ++impostorCounter;
    }
  } else if (me->isImpostor) {
    // A fixed impostor takes the place of the drawn partner. If several are fixed, each becomes
    // one and no draw follows.
    bool partnerFixed = false;
    for (Controls* a : agents) {
      if (!fixedAs(a, Controls::FixedRole::Impostor)) continue;
      makeImpostor(a, true);
      partnerFixed = true;
    }
    bool anyDrawable = false;
    for (Controls* a : agents) anyDrawable = anyDrawable || !fixedAs(a, Controls::FixedRole::Survivor);
    if (!partnerFixed && anyDrawable) {
      Controls* partner = nullptr;
      // This loop can end only because anyDrawable has shown that at least one agent is not a
      // fixed survivor.
      do {
        partner = agents[static_cast<size_t>(Rng().Range(0, count))];
      } while (fixedAs(partner, Controls::FixedRole::Survivor));
      makeImpostor(partner, true);
    }
  }
  // Has to follow the draw, since whoever is not an impostor by now becomes a survivor. While the
  // player has no side, no agent gets one either.
  if (me->isSurvivor || me->isImpostor)
    for (Controls* a : agents)
      if (!a->isImpostor) a->isSurvivor = true;
}

void InGameManager::SetFOVForAI() {
  Controls* me = FindPlayer();
  if (!me) return;
  std::vector<Controls*> agents = AgentControls();
  if (me->isSurvivor) {
    if (GameObject* cone = me->VisualFOVObj()) cone->SetActive(true);
    for (Controls* a : agents)
      if (GameObject* cone = a->VisualFOVObj()) cone->SetActive(false);
  } else if (me->isImpostor) {
    for (Controls* a : agents) {
      if (!a->isSurvivor) continue;
      if (GameObject* cone = a->VisualFOVObj()) cone->SetActive(true);
      // Adds to the present value, so one call a round gives the number of surviving agents. A
      // survivor player's round leaves this counter alone.
      ++survivorCounter;
    }
  }
  if (UIManager* ui = UIManager::instance.get()) ui->UpdateCounter();
}

void InGameManager::Update() {
  // Without an events manager the checks simply keep running.
  if (EventsManager* em = EventsManager::instance.get(); em && em->hasGameEnded) return;
  WinCheckForSurvivor();
  WinCheckForImpostor();
}

void InGameManager::WinCheckForSurvivor() {
  world().FindObjectsOfType(generators_);
  Controls* me = player.get();
  UIManager* ui = UIManager::instance.get();
  // Comes before the generator test, so catching two impostors wins whatever the generators'
  // state.
  if (impostorCaughtCounter >= 2 && me && me->isSurvivor) {
    CameraFollow::SetEndView();
    if (ui) ui->ShowWin();
    return;
  }
  for (ButtonGenerator* g : generators_)
    if (!g->isPressed) return;
  // Every generator is on; with none in the scene this holds too.
  if (me && me->isSurvivor) {
    // For a survivor the generators only open the way out. This is reached again each frame while
    // they are all on and the round runs.
    if (Teleporter* exit = Teleporter::instance.get()) exit->ActivateTeleporter(PlayerPointer());
    return;
  }
  // For a player who is not a survivor, all generators on means the round is lost.
  CameraFollow::SetEndView();
  if (ui) ui->ShowLose();
}

Pointer* InGameManager::PlayerPointer() const {
  Controls* me = player.get();
  return me ? me->gameObject().GetComponentInChildren<Pointer>(true) : nullptr;
}

void InGameManager::WinCheckForImpostor() {
  // An impostor's partner carries the AI tag too, so the limit is one and not zero: with three
  // tagged agents left the round goes on, with one it is won.
  if (world().CountWithTag("AI") > 1) return;
  Controls* me = player.get();
  if (!me || !me->isImpostor) return;
  if (UIManager* ui = UIManager::instance.get()) ui->ShowWin();
  CameraFollow::SetEndView();
}

void InGameManager::WinSurvivor() {
  if (UIManager* ui = UIManager::instance.get()) ui->ShowWin();
  CameraFollow::SetEndView();
  // AgentControls returns a list of its own, so the loop does not depend on the world's tag lookup
  // while Caught runs.
  for (Controls* a : AgentControls())
    if (a->isImpostor) a->Caught();
}

// Reaches the agents only, not the player; an impostor without an animator is passed over.
void InGameManager::ImpostorAnimation(const std::string& animation) {
  for (Controls* a : AgentControls())
    if (a->isImpostor)
      if (Animator* anim = a->anim.get()) anim->SetTrigger(animation);
}

void InGameManager::SurvivorAnimation(const std::string& animation) {
  for (Controls* a : AgentControls())
    if (a->isSurvivor)
      if (Animator* anim = a->anim.get()) anim->SetTrigger(animation);
}

// Counts afresh from the flags instead of adding one, so a generator pressed twice still counts
// once. It shares generators_ with the survivor check, and both refill the list before reading it.
void InGameManager::UpdateButtonCounter() {
  buttonCounter = 0;
  world().FindObjectsOfType(generators_);
  for (ButtonGenerator* g : generators_)
    if (g->isPressed) ++buttonCounter;
}

}  // namespace lk
