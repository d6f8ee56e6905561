#pragma once
// Characters for game tests, built in code the way the character template lays them
// out: body renderer on the first child, vision-cone visual, hat and weapon holders,
// cage with the dressed dummy.
#include "engine/animation/Animator.h"
#include "engine/animation/AnimatorController.h"
#include "engine/input/Input.h"
#include "engine/physics/CharacterController.h"
#include "engine/render/Material.h"
#include "engine/render/SkinnedMeshRenderer.h"
#include "engine/scene/AssetDatabase.h"
#include "engine/ui/FloatingJoystick.h"
#include "game/player/CameraFollow.h"
#include "game/player/Controls.h"
#include "game/player/InputControls.h"
#include "tests/game/GameFixture.h"

namespace lk::test {

class CharacterTest : public GameTest {
 protected:
  CharacterTest() { AssetDatabase::Instance().SetRoot(std::string(LOOKOUT_SOURCE_DIR) + "/assets"); }

  // A character at `at`; the player also gets the joystick reader.
  Controls& MakeCharacter(const std::string& name, const std::string& tag, Vec3 at = Vec3(0.0f), int hats = 4,
                          int weapons = 6) {
    GameObject& go = world->CreateObject(name);
    go.SetTag(tag);
    go.SetLayer(Layers::NameToLayer("Characters"));
    go.transform().SetPosition(at);
    GameObject& body = world->CreateObject("Body", &go.transform());
    auto& bodyRenderer = body.AddComponent<SkinnedMeshRenderer>();
    bodyRenderer.SetSharedMaterial(std::make_shared<Material>(name + " colour"));
    GameObject& cone = world->CreateObject("FOV Visual", &go.transform());
    GameObject& hatHolder = world->CreateObject("Hats", &go.transform());
    GameObject& weaponHolder = world->CreateObject("Weapons", &go.transform());
    GameObject& cage = world->CreateObject("Cage", &go.transform());
    cage.SetActive(false);
    GameObject& dummy = world->CreateObject("Dummy", &cage.transform());
    GameObject& dummyBody = world->CreateObject("Dummy Body", &dummy.transform());
    auto& dummyRenderer = dummyBody.AddComponent<SkinnedMeshRenderer>();
    GameObject& dummyHats = world->CreateObject("Dummy Hats", &dummy.transform());
    GameObject& dummyWeapons = world->CreateObject("Dummy Weapons", &dummy.transform());
    for (int i = 0; i < hats; ++i) {
      world->CreateObject("Hat " + std::to_string(i), &hatHolder.transform()).SetActive(false);
      world->CreateObject("Hat " + std::to_string(i), &dummyHats.transform()).SetActive(false);
    }
    for (int i = 0; i < weapons; ++i) {
      world->CreateObject("Weapon " + std::to_string(i), &weaponHolder.transform()).SetActive(false);
      world->CreateObject("Weapon " + std::to_string(i), &dummyWeapons.transform()).SetActive(false);
    }
    GameObject& pointer = world->CreateObject("Arrow Pointer", &go.transform());
    GameObject& spawn = world->CreateObject("Props Spawn Point", &go.transform());
    spawn.transform().SetLocalPosition(Vec3(0, 0.5f, 0));
    GameObject& slashKnife = world->CreateObject("Slash Knife", &go.transform());
    slashKnife.SetActive(false);

    auto& mover = go.AddComponent<CharacterController>();
    mover.SetCenter(Vec3(0, 1, 0));
    mover.SetRadius(0.4f);
    mover.SetHeight(2.0f);
    auto& anim = go.AddComponent<Animator>();
    anim.controller = AssetDatabase::Instance().Get<AnimatorController>("character");
    if (tag == "Player") go.AddComponent<InputControls>();
    auto& c = go.AddComponent<Controls>();
    c.speed = 5.0f;
    c.guysMask = LayerMask::GetMask({"Characters"});
    c.visualCharacterObj = &body;
    c.visualFOVObj = &cone;
    c.arrowPointerObj = &pointer;
    c.dummyObj = &dummyRenderer;
    c.hatPos = &hatHolder.transform();
    c.knifePos = &weaponHolder.transform();
    c.dummyHatPos = &dummyHats.transform();
    c.dummyKnifePos = &dummyWeapons.transform();
    c.propsSpawnPoint = &spawn.transform();
    c.cage = &cage;
    c.knife = &weaponHolder;
    c.animKnife = &slashKnife;
    // Creation callbacks ran before the wiring above; look the parts up again.
    c.Awake();
    return c;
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
