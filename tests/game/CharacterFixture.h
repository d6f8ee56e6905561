#pragma once
// Characters for game tests: instances of the shipped character template (body renderer
// on the first child, vision cone, hat and weapon holders, cage with the dressed dummy,
// eye, warning sign).
#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/input/Input.h"
#include "engine/physics/CharacterController.h"
#include "engine/render/Material.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/ui/FloatingJoystick.h"
#include "game/player/CameraFollow.h"
#include "game/player/Controls.h"
#include "game/player/InputControls.h"
#include "tests/game/GameFixture.h"

namespace lk::test {

class CharacterTest : public GameTest {
 protected:
  // A character at `at`, an instance of the shipped character template placed as the
  // game scene places one; the player also gets the joystick reader and shows its pointer.
  Controls& MakeCharacter(const std::string& name, const std::string& tag, Vec3 at = Vec3(0.0f)) {
    Json instance = {{"name", name}, {"tag", tag}, {"transform", At(at)}};
    if (tag == "Player") {
      instance["components"] = Json::array({{{"type", "InputControls"}}});
      instance["overrides"] = Json::array({{{"path", "Arrow Pointer"}, {"active", true}}});
    }
    GameObject& root = Place("characters/character", instance);
    // Each in a colour of its own, as the scene's overrides dress them.
    auto colour = std::make_shared<Material>(name + " colour");
    root.transform().Find("Body")->gameObject().GetComponent<SkinnedMeshRenderer>()->SetSharedMaterial(
        colour);
    root.transform()
        .Find("Cage/Dummy/Dummy Body")
        ->gameObject()
        .GetComponent<SkinnedMeshRenderer>()
        ->SetSharedMaterial(colour);
    return *root.GetComponent<Controls>();
  }

  // The on-screen joystick, held by the automation's axis override.
  void MakeJoystick() {
    GameObject& canvas = world->CreateObject("Joystick");
    canvas.AddComponent<FloatingJoystick>();
  }
  void HoldAxis(float h, float v) { Input::Of(*world)->SetAxisOverride(Vec2(h, v)); }
  void ReleaseAxis() { Input::Of(*world)->SetAxisOverride(std::nullopt); }
};

}  // namespace lk::test
