#pragma once
// Plays the player's character for the automation's `play` until the round ends,
// steering only the joystick, as a person holding the phone would. The survivor bot
// goes by what the screen shows (positions, facing, the survivor highlight, props and
// bodies), never by the agents' hidden roles; the impostor bot knows its side, as the
// impostor player does, and reads the survivors' drawn cones.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Ref.h"
#include "engine/math/Types.h"
#include "engine/navigation/GroundPathFinder.h"
#include "engine/physics/Layers.h"

namespace lk {

class ButtonGenerator;
class Controls;
class GameObject;
class InGameManager;
class World;

class PlayerBot {
 public:
  enum class Strategy { Survivor, Impostor, Idle };
  static bool ParseStrategy(std::string_view text, Strategy& out);

  // False with `error` when no side was picked yet or the strategy plays the other side.
  bool Begin(World& world, Strategy strategy, std::string& error);
  // Sets the joystick for the coming frame; true (joystick released) once the round is over.
  bool Step(World& world);
  // Notes what the frame that just ran changed (generators switched on).
  void AfterFrame(World& world);
  // The one line `play` writes: "play: side=... strategy=... result=... how=... ...".
  std::string Report(World& world) const;

 private:
  // A survivor's vision as the impostor player sees it drawn.
  struct Cone {
    GameObject* owner = nullptr;
    Vec3 eye{0.0f};
    Vec3 forward{0.0f};
    float reach = 0;
    float halfAngle = 0;
    LayerMask walls;
  };

  Controls* Player(World& world) const;
  void Steer(World& world, std::optional<Vec2> axis) const;
  // A unit direction along a path round the obstacles towards `goal`, with a sidestep
  // when the character has stopped making way.
  Vec3 PathDirection(World& world, const Vec3& from, const Vec3& goal, float dt);

  std::optional<Vec2> StepSurvivor(World& world, Controls& me, float dt);
  std::optional<Vec2> StepImpostor(World& world, Controls& me, float dt);
  void UpdateSightings(World& world, Controls& me);
  bool Known(const std::vector<Ref<GameObject>>& list, const GameObject* go) const;

  // The survivors' cones, widened by the margins that keep the impostor bot clear of a
  // cone that is about to turn onto it.
  void GatherCones(World& world, const GameObject* player);
  bool Watched(World& world, const Vec3& at) const;

  Strategy strategy_ = Strategy::Idle;
  bool survivor_ = false;
  std::vector<Ref<GameObject>> characters_;  // everyone alive when play began
  int buttons_ = 0;
  std::vector<float> generatorTimes_;
  // Impostors caught while the round still ran: reaching the teleporter cages the
  // hunters too, so the count at the end cannot tell the two wins apart.
  int caughtWhileRunning_ = 0;

  GroundPathFinder finder_;
  Ref<InGameManager> builtFor_;  // the scene the finder was built for
  std::vector<Vec3> path_;
  size_t pathIndex_ = 0;
  Vec3 pathGoal_{1e9f};
  float replanIn_ = 0;
  Vec3 progressFrom_{0.0f};
  float progressClock_ = 0;
  float sidestepFor_ = 0;
  Vec3 sidestep_{0.0f};
  int sidesteps_ = 0;

  // Survivor: who the highlight showed a survivor, who was seen turning into a prop.
  std::vector<Ref<GameObject>> seenSurvivors_;
  std::vector<Ref<GameObject>> seenProps_;
  Ref<GameObject> glanceAt_;
  float glanceFor_ = 0;
  float glanceRest_ = 0;

  // Impostor.
  std::vector<Cone> cones_;
  Ref<GameObject> victim_;
  std::vector<ButtonGenerator*> generators_;  // this frame's, kept between frames
  float rechooseIn_ = 0;
};

}  // namespace lk
