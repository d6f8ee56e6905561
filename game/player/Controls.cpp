/*
 * Runs one character, player or agent, through a fixed sequence each frame: move, turn, animate,
 * read the input state, then play the impostor. isInput and hasSpawnedProp carry the state between
 * those steps: moving gives up the prop and allows a kill, standing still places one prop per
 * stop. A kill takes two calls, KillRange choosing the victim and starting the slash, and Slash
 * later removing it and updating the counters. Caught and Win take the character out of play, and
 * the hat and material methods dress it and its dummy. The scene references are checked before
 * use, so a character may lack some of them.
 */
#include "game/player/Controls.h"

#include "engine/animation/Animator.h"
#include "engine/core/CheckedNumbers.h"
#include "engine/core/Log.h"
#include "engine/core/Random.h"
#include "engine/core/Schema.h"
#include "engine/core/World.h"
#include "engine/math/MathUtil.h"
#include "engine/physics/CharacterController.h"
#include "engine/physics/PhysicsWorld.h"
#include "engine/platform/PreferencesStore.h"
#include "engine/render/Material.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/scene/Template.h"
#include "game/agents/AI.h"
#include "game/agents/FieldOfView.h"
#include "game/match/AudioManager.h"
#include "game/match/EventsManager.h"
#include "game/match/FXManager.h"
#include "game/match/InGameManager.h"
#include "game/match/RoundRecord.h"
#include "game/match/SpawnManager.h"
#include "game/player/CameraFollow.h"
#include "game/player/InputControls.h"
#include "game/progression/ProfileManager.h"
#include "game/progression/SaveKeys.h"
#include "game/services/Vibration.h"
#include "game/ui/UIManager.h"

namespace lk {

LK_REGISTER_COMPONENT(Controls)

void Controls::Describe(Schema& s) {
  s.Setting("speed", &Controls::speed);
  s.Setting("guysMask", &Controls::guysMask);
  s.Setting("visualCharacterObj", &Controls::visualCharacterObj);
  s.Setting("visualFOVObj", &Controls::visualFOVObj);
  s.Setting("arrowPointerObj", &Controls::arrowPointerObj);
  s.Setting("dummyObj", &Controls::dummyObj);
  s.Setting("hatPos", &Controls::hatPos);
  s.Setting("knifePos", &Controls::knifePos);
  s.Setting("dummyHatPos", &Controls::dummyHatPos);
  s.Setting("dummyKnifePos", &Controls::dummyKnifePos);
  s.State("isSurvivor", &Controls::isSurvivor);
  s.State("isImpostor", &Controls::isImpostor);
  s.Setting("fixedRole", &Controls::fixedRole);
  s.Setting("props", &Controls::props);
  s.Setting("propsSpawnPoint", &Controls::propsSpawnPoint);
  s.Setting("killRange", &Controls::killRange);
  s.Setting("cage", &Controls::cage);
  s.Setting("knife", &Controls::knife);
  s.Setting("animKnife", &Controls::animKnife);
  s.Setting("aiShowKnife", &Controls::aiShowKnife);
  s.State("isInput", &Controls::isInput);
  s.State("hasSpawnedProp", &Controls::hasSpawnedProp);
  s.State("spawnedProp", &Controls::spawnedProp);
  s.State("closestGuy", &Controls::closestGuy);
  s.State("isRevealed", &Controls::isRevealed);
  s.Operation("StopInput", &Controls::StopInput);
  s.Operation("OnWin", &Controls::OnWin);
  s.Operation("OnLose", &Controls::OnLose);
  s.Operation("KnifeShow", &Controls::KnifeShow);
  s.Operation("Slash", &Controls::Slash);
  s.Operation("KnifeHide", &Controls::KnifeHide);
  s.Operation("HideArrowPointer", &Controls::HideArrowPointer);
  s.Operation("Caught", &Controls::Caught);
  s.Operation("Win", &Controls::Win);
  s.Operation("SetDummyMaterial", &Controls::SetDummyMaterial);
  s.Operation("RandomizeHat", &Controls::RandomizeHat);
  s.Operation("OnEndAnimation", &Controls::OnEndAnimation);
  // The argument arrives as text, so it is turned into a number before the call.
  s.Operation("ApplyHat", [](Controls& c, const std::string& i) { c.ApplyHat(IntArgument(i, "ApplyHat")); });
}

void Controls::Awake() {
  // A character without InputControls reads as zero deflection in Horizontal and Vertical, so
  // Movement and Rotate leave it where it is.
  input = GetComponent<InputControls>();
  anim = GetComponent<Animator>();
  controller = GetComponent<CharacterController>();
  if (IsPlayer()) Vibration::Init();
}

void Controls::Start() {
  nearby_.reserve(world().FindObjectsOfType<Controls>(true).size());  // the kill query never grows it
  // Props to hide as, built ahead (Template::KeepSpares): enough of each for every
  // impostor of a round to stand as it at once, and one more leaving.
  for (const std::shared_ptr<Template>& prop : props)
    if (prop) prop->KeepSpares(world(), kPropSpares);
  // The stored index is read only once the profile has an unlocked hat; until then the player
  // starts without one.
  if (IsPlayer())
    if (ProfileManager* wallet = ProfileManager::instance.get(); wallet && !wallet->unlockedHats.empty())
      ShowStoredHat();
  if (EventsManager* em = EventsManager::instance.get()) {
    em->OnWinGame.Add(Callback::Bind(this, &Controls::OnWin));
    em->OnLoseGame.Add(Callback::Bind(this, &Controls::OnLose));
  }
}

// Takes off the two callbacks added in Start; each Bind has to name the same object and method as
// there to match.
void Controls::OnDisable() {
  if (EventsManager* em = EventsManager::instance.get()) {
    em->OnWinGame.Remove(Callback::Bind(this, &Controls::OnWin));
    em->OnLoseGame.Remove(Callback::Bind(this, &Controls::OnLose));
  }
}

void Controls::ShowStoredHat() {
  Transform* holder = hatPos.get();
  if (!holder) return;
  int index = Prefs().GetInt(keys::kHatIndex);
  // Preferences outlive the scene, so the index may not fit this holder: with 5 hats, 0 to 4 are
  // shown and 5 or -1 is refused.
  if (index < 0 || static_cast<size_t>(index) >= holder->childCount()) {
    Log::Warningf("Stored hat {} is not among the {} hats; no hat shown", index, holder->childCount());
    return;
  }
  holder->GetChild(static_cast<size_t>(index))->gameObject().SetActive(true);
}

void Controls::StopInput() {
  // Once the game is marked as ended this does nothing at all, so the speeds and the joystick stay
  // as they are.
  if (EventsManager* em = EventsManager::instance.get(); em && em->hasGameEnded) return;
  if (UIManager* ui = UIManager::instance.get()) ui->DisableJoystick();
  isInput = false;
  speed = 0.0f;
  // An agent walks by its AI's speed rather than by the joystick, so zeroing speed alone would not
  // hold it.
  if (!IsPlayer())
    if (AI* brain = GetComponent<AI>()) brain->startSpeed = 0.0f;
}

float Controls::Horizontal() const { return input ? input->Horizontal : 0.0f; }
float Controls::Vertical() const { return input ? input->Vertical : 0.0f; }

void Controls::Update() {
  Movement();
  Rotate();
  Animation();
  InputTest();
  Impostor();
}

// Horizontal only, no gravity and no normalisation: half a deflection walks at half speed.
void Controls::Movement() {
  CharacterController* mover = controller.get();
  if (!mover) return;
  Vec3 direction(Horizontal(), 0.0f, Vertical());
  // deltaTime makes speed a distance per second: at speed 5, full deflection over a 0.02 s frame
  // moves 0.1.
  mover->Move(direction * speed * world().time().deltaTime);
}

void Controls::Rotate() {
  Vec3 direction(Horizontal(), 0.0f, Vertical());
  // With no deflection the look point would be the character's own position, which gives no
  // direction; returning keeps the last heading.
  if (direction.x == 0.0f && direction.z == 0.0f) return;
  transform().LookAt(transform().position() + direction);
}

// isInput still holds the previous frame's value here.
void Controls::Animation() {
  // Characters other than the player report moving on every frame, standing or not.
  if (Animator* a = anim.get()) a->SetBool("isMoving", IsPlayer() ? isInput : true);
}

void Controls::InputTest() {
  if (Horizontal() == 0.0f && Vertical() == 0.0f) {
    isInput = false;
    return;
  }
  isInput = true;
  // Giving up the flag lets the next stop place a new prop.
  hasSpawnedProp = false;
  MoveToProp();
  // While the player hid, Impostor had the camera on the prop, which MoveToProp has just
  // destroyed, so the target goes back to the character.
  if (CameraFollow* rig = CameraFollow::instance.get()) rig->target = &transform();
}

}  // namespace lk

namespace lk {

// The character jumps to the prop's x and z at its own height, and the prop goes.
void Controls::MoveToProp() {
  GameObject* prop = spawnedProp.get();
  if (!prop) return;
  Vec3 p = prop->transform().position();
  Vec3 at(p.x, transform().position().y, p.z);
  if (CharacterController* mover = controller.get())
    mover->SetPositionDirect(at);
  else
    transform().SetPosition(at);
  world().Destroy(prop);
  // Emptied at once, so the next moving frame finds no prop and does not jump again.
  spawnedProp.reset();
}

void Controls::ShowBody(bool shown) {
  if (GameObject* body = visualCharacterObj.get()) body->SetActive(shown);
  if (Transform* hats = hatPos.get()) hats->gameObject().SetActive(shown);
  if (CharacterController* mover = controller.get()) mover->SetEnabled(shown);
}

// Must run after InputTest, whose isInput decides the player's side here. Agents are judged by
// their AI's movementSpeed instead, and this method sets isInput for them.
void Controls::Impostor() {
  if (!isImpostor) return;
  if (IsPlayer()) {
    ShowBody(isInput);
    if (GameObject* k = knife.get()) k->SetActive(isInput);
    // Reached while still only when this stop already has its prop; KillRange then queries but
    // strikes nobody, as isInput is false.
    if (isInput || hasSpawnedProp) {
      KillRange();
      return;
    }
    PlaceProp();
    if (CameraFollow* rig = CameraFollow::instance.get(); rig && spawnedProp)
      rig->target = &spawnedProp->transform();
    return;
  }
  AI* brain = GetComponent<AI>();
  if (!brain) return;
  const bool moving = brain->movementSpeed > 0.0f;
  if (GameObject* k = knife.get()) k->SetActive(moving && aiShowKnife);
  ShowBody(moving);
  if (moving) {
    hasSpawnedProp = false;
    MoveToProp();
    // Set before KillRange, which refuses to strike without it; InputTest has cleared it earlier
    // this frame if there is no joystick deflection.
    isInput = true;
    KillRange();
    return;
  }
  // One prop per halt: the flag stays up until the agent moves again.
  if (hasSpawnedProp) return;
  PlaceProp();
  isInput = false;
}

// A random prop, tilted by three whole-number angles from 0 to 179.
void Controls::PlaceProp() {
  // Raised before anything can fail, so an empty list or a null template costs one attempt per
  // stop, not one per frame.
  hasSpawnedProp = true;
  if (props.empty()) {
    Log::Warningf("{} has no prop templates to hide as", name());
    return;
  }
  // The upper bound is excluded: with 4 templates the draw gives 0 to 3, so the index always fits.
  const Template* tmpl = props[static_cast<size_t>(Rng().Range(0, static_cast<int>(props.size())))].get();
  float x = static_cast<float>(Rng().Range(0, 180));
  float y = static_cast<float>(Rng().Range(0, 180));
  float z = static_cast<float>(Rng().Range(0, 180));
  Vec3 at = propsSpawnPoint ? propsSpawnPoint->position() : transform().position();
  spawnedProp = tmpl ? tmpl->Instantiate(world(), at, Euler(Vec3(x, y, z))) : nullptr;
}

// No facing test, no sorting and no cool-down: the first non-impostor the query
// returns is the victim, and the slash animation paces the kills.
void Controls::KillRange() {
  PhysicsWorld* physics = PhysicsWorld::Of(world());
  if (!physics) return;
  physics->OverlapSphereNonAlloc(transform().position(), killRange, nearby_, guysMask);
  for (Collider* c : nearby_) {
    // The sphere is centred on this character, so its own collider can be among the results.
    if (&c->gameObject() == &gameObject()) continue;
    Controls* other = c->gameObject().GetComponent<Controls>();
    if (!other || other->isImpostor) continue;
    if (!isInput) return;
    // Kept for Slash, which does the killing. A later frame may put another victim here before the
    // slash lands.
    closestGuy = &c->gameObject();
    if (Animator* a = anim.get()) a->SetTrigger("slash");
    return;
  }
}

// The player's own knife is already switched by Impostor, so for the player this only plays the
// sound; others show the separate animation knife.
void Controls::KnifeShow() {
  if (IsPlayer()) {
    if (AudioManager* audio = AudioManager::Instance.get()) audio->PlaySfx(audio->slashSFX, 1.0f);
    return;
  }
  if (GameObject* k = animKnife.get()) k->SetActive(true);
}

void Controls::KnifeHide() {
  if (IsPlayer()) return;
  if (GameObject* k = animKnife.get()) k->SetActive(false);
}

void Controls::Slash() {
  GameObject* victim = closestGuy.get();
  // The victim was picked on an earlier call and may be gone by now; then nothing is spawned or
  // counted.
  if (!victim) return;
  // KillRange raises the trigger on every frame with someone in reach, so one may still be
  // waiting; clearing it keeps it from starting another swing.
  if (Animator* a = anim.get()) a->ResetTrigger("slash");
  // The dead body, the splatter, the kill record and the camera spot are all taken from the
  // victim, so they come before the Destroy below.
  std::shared_ptr<Material> victimMaterial = BodyMaterial(*victim);
  if (SpawnManager* spawner = SpawnManager::instance.get(); spawner && spawner->deadBodyTemplate)
    spawner->SpawnDeadBody(*spawner->deadBodyTemplate, victim->transform(), victimMaterial);
  if (FXManager* fx = FXManager::instance.get()) {
    if (fx->bloodSplatterFx) fx->SpawnFX(*fx->bloodSplatterFx, victim->transform(), false);
    // True when the player is on either side of the kill, as killer or as victim.
    fx->OnKill(IsPlayer() || victim->CompareTag("Player"));
  }
  if (RoundRecord* record = RoundRecord::instance.get())
    if (const Controls* dead = victim->GetComponent<Controls>()) record->NoteKill(*this, *dead);
  InGameManager* referee = InGameManager::instance.get();
  // killCounter counts the player's kills only, while survivorCounter below drops for every
  // victim.
  if (IsPlayer()) {
    Vibration::Vibrate(40);
    if (referee) ++referee->killCounter;
  }
  if (victim->CompareTag("Player")) {
    Vibration::Vibrate(80);
    if (CameraFollow* rig = CameraFollow::instance.get()) {
      // The camera settles on the spot where the player stood.
      GameObject& spot = world().CreateObject("Last Player Position");
      spot.transform().SetPosition(victim->transform().position());
      // The victim is about to be destroyed, so the camera needs a target that outlasts it.
      rig->target = &spot.transform();
      rig->EndGameCamera();
    }
    if (UIManager* ui = UIManager::instance.get()) ui->ShowGameOverPanel(UIManager::GameOverCause::Killed);
  }
  world().Destroy(victim);
  if (referee) --referee->survivorCounter;
  // Comes after the decrement, so the counter on screen can show the new number.
  if (UIManager* ui = UIManager::instance.get()) ui->UpdateCounter();
}

void Controls::HideArrowPointer() {
  if (GameObject* p = arrowPointerObj.get()) p->SetActive(false);
}

void Controls::Caught() {
  // Mirror what is shown at this moment, before the body and holders are hidden.
  auto mirror = [](Transform* from, Transform* to, const char* label) {
    if (!from) return;
    for (size_t i = 0; i < from->childCount(); ++i) {
      // A child under a switched-off holder counts as not shown, so an impostor caught while
      // standing as a prop hands no hat to the dummy.
      if (!from->GetChild(i)->gameObject().activeInHierarchy()) continue;
      // Twins are matched by child index alone, so both holders must list their items in the same
      // order.
      if (Transform* twin = to ? to->GetChild(i) : nullptr) twin->gameObject().SetActive(true);
      Log::Infof("{} {}", i, label);
    }
  };
  mirror(hatPos.get(), dummyHatPos.get(), "Hat");
  mirror(knifePos.get(), dummyKnifePos.get(), "Knife");
  if (GameObject* k = knife.get()) k->SetActive(false);
  speed = 0.0f;
  // Ends the per-frame Impostor step, which would otherwise show the body again or place another
  // prop.
  isImpostor = false;
  ShowBody(false);
  GameObject* c = cage.get();
  // Read before the cage is switched on; afterwards it would always look as if the cage had
  // already dropped.
  const bool drops = c && !c->activeSelf();
  if (!c || drops) AudioManager::Play(&AudioManager::caughtSFX);  // once, as the cage drops
  if (c) c->SetActive(true);
  if (FXManager* fx = FXManager::instance.get(); fx && drops) fx->OnCaught(*c, IsPlayer());
  if (GameObject* prop = spawnedProp.get()) world().Destroy(prop);
  if (IsPlayer()) {
    Vibration::Vibrate(80);
    // Unlike in Slash, the character still exists, so the camera keeps its target and only the
    // view changes.
    CameraFollow::SetEndView();
    if (UIManager* ui = UIManager::instance.get()) {
      ui->ShowGameOverPanel(UIManager::GameOverCause::Caught);
      ui->DisableJoystick();
    }
    return;
  }
  if (InGameManager* referee = InGameManager::instance.get()) ++referee->impostorCaughtCounter;
  if (AI* brain = GetComponent<AI>()) brain->movementSpeed = 0.0f;
}

// Hides the parts one by one rather than through ShowBody, which would also disable the mover.
void Controls::Win() {
  speed = 0.0f;
  if (GameObject* body = visualCharacterObj.get()) body->SetActive(false);
  if (Transform* hats = hatPos.get()) hats->gameObject().SetActive(false);
  HideArrowPointer();
}

void Controls::OnEndAnimation(const std::string& animation) {
  if (Animator* a = anim.get()) a->SetTrigger(animation);
}

// Copies the body's material as it is now to the dummy and to the field of view's starting
// material, so it has to run after the body has been given its final one.
void Controls::SetDummyMaterial() {
  std::shared_ptr<Material> body = BodyMaterial(gameObject());
  if (SkinnedMeshRenderer* dummy = dummyObj.get()) dummy->SetSharedMaterial(body);
  if (FieldOfView* vision = GetComponent<FieldOfView>()) vision->startMat = body;
}

void Controls::ApplyHat(int index) {
  Transform* holder = hatPos.get();
  if (!holder) return;
  for (Transform* hat : holder->children()) hat->gameObject().SetActive(false);
  // Only a hat that was put on is remembered: an index outside the holder shows none
  // and leaves the stored hat as it was.
  Transform* hat = index < 0 ? nullptr : holder->GetChild(static_cast<size_t>(index));
  if (!hat) {
    Log::Warningf("Hat {} is not among the {} hats; none shown, none stored", index, holder->childCount());
    return;
  }
  hat->gameObject().SetActive(true);
  Prefs().SetInt(keys::kHatIndex, index);
}

// Only switches a hat on: unlike ApplyHat it hides none that is already worn and stores nothing,
// so the player's saved choice is untouched.
void Controls::RandomizeHat() {
  Transform* holder = hatPos.get();
  if (!holder || holder->childCount() == 0) return;
  holder->GetChild(static_cast<size_t>(Rng().Range(0, static_cast<int>(holder->childCount()))))
      ->gameObject()
      .SetActive(true);
}

}  // namespace lk
