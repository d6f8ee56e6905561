#pragma once
// Places one-off effects (the blood splatter) at a transform, and gives the round's big
// moments their feedback: a kill shakes the camera and, in a window on the real clock,
// holds game time for a blink (the hit-stop); a generator switching on bursts and its lamp
// pops; a capture flashes the screen and drops the cage from above.
//
// Everything here is for the eye only. The shake moves the camera by an offset the rig
// takes off again before its next step, the flash and the cage drop run on real time,
// and their random numbers come from a generator of their own. The hit-stop is the one
// effect that touches game time, so it plays only where a person watches a window that
// runs on the real clock (SetHitStopAllowed): headless rounds, tests and scripted window
// runs step the same fixed frames with or without it.
//
// The hit-stop holds the time scale at kHoldScale for kHitStopSeconds of real time, and
// only when the game runs at its normal pace: never while paused or while a teaching
// card holds the round. It hands the time scale back only if nothing else changed it in
// the meantime; a pause that comes during the hold ends the hold first (EndHitStop).
//
// The reduced-motion switch (REDUCED_MOTION in the store) takes the shake and the
// hit-stop away, thins the bursts and turns the flash into a soft fade.
#include <array>
#include <memory>

#include "engine/core/Component.h"
#include "game/core/Singleton.h"

namespace lk {

class Image;
class Template;

class FXManager final : public Component {
  LK_COMPONENT(FXManager)
 public:
  static InstanceSlot<FXManager> instance;

  static constexpr float kHoldScale = 0.05f;
  static constexpr float kHitStopSeconds = 0.07f;
  static constexpr float kShakeSeconds = 0.25f;
  static constexpr float kShakeAmplitude = 0.35f;
  static constexpr float kCageDropSeconds = 0.35f;
  static constexpr float kCageDropHeight = 3.0f;

  std::shared_ptr<Template> bloodSplatterFx;
  // A full-screen image, hidden until a capture flashes it.
  Ref<Image> flash;

  // At the spawn point's position with the template's own rotation; parented to the
  // spawn point only when asked, so a kill's splatter stays where the kill happened.
  GameObject* SpawnFX(const Template& tmpl, Transform& spawnPoint, bool isParent);

  // The stored switch; absent reads off.
  static bool ReducedMotion();
  static void SetReducedMotion(bool on);
  // The window frontend allows the hit-stop when it runs on the real clock.
  static void SetHitStopAllowed(bool allowed);
  // A replay records it, so that its kills hold game time as they did.
  static bool hitStopAllowed();

  // A kill: the player's own (made or suffered) shakes harder and holds time; one
  // elsewhere in the arena only nudges the camera.
  void OnKill(bool playerInvolved);
  // A generator's lamp came on: thins its burst under reduced motion.
  void OnGeneratorOn(GameObject& lamp);
  // The cage came down on a character: the flash (red when it is the player) and the drop
  // of the cage's bars and roof (every child but the caged dummy, child 0).
  void OnCaught(GameObject& cage, bool player);

  void HitStop();
  // Gives the time scale back now if the hold is still in force.
  void EndHitStop();
  static void EndAnyHitStop();
  bool holdingTime() const { return holding_; }

  static void Describe(Schema& s);
  void Awake() override {
    instance = this;
    ReducedMotion();  // read with the scene, not at the round's first kill
  }
  // A splatter for every character the round may lose, built ahead (Template::KeepSpares).
  void Start() override;
  void OnDisable() override;
  void Update() override;

 private:
  struct Drop {
    Ref<Transform> piece;
    Vec3 rest{0.0f};
    float age = 0.0f;
  };
  void UpdateFlash(float dt);
  void UpdateDrops(float dt);
  void FinishDrops();

  bool holding_ = false;
  float holdLeft_ = 0.0f;
  float scaleBefore_ = 1.0f;
  float flashLeft_ = 0.0f;
  float flashLength_ = 0.0f;
  float flashPeak_ = 0.0f;
  // Two cages can fall at once (both impostors caught in one sweep of a cone).
  std::array<Drop, 16> drops_{};
};

}  // namespace lk
