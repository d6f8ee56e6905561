#pragma once
// A round in miniature for the vision, agent, kill and capture tests: characters with
// their eye and vision cone, agent brains, walls, the shipped dead body, the search
// field, the scene managers, and splatter and prop templates made in code.
#include <nlohmann/json.hpp>

#include "engine/audio/AudioClip.h"
#include "engine/audio/AudioSource.h"
#include "engine/math/MathUtil.h"
#include "engine/physics/BoxCollider.h"
#include "engine/platform/EventLog.h"
#include "engine/scene/Template.h"
#include "game/agents/AI.h"
#include "game/agents/FieldOfView.h"
#include "game/match/AudioManager.h"
#include "game/match/EventsManager.h"
#include "game/match/FXManager.h"
#include "game/match/InGameManager.h"
#include "game/match/SpawnManager.h"
#include "tests/game/CharacterFixture.h"

namespace lk::test {

class RoundTest : public CharacterTest {
 protected:
  static constexpr float kEyeHeight = 0.1f;  // as on the character template

  // A character that sees, turned to `yaw`: the template's eye and vision, the test's highlight.
  Controls& MakeSeer(const std::string& name, const std::string& tag, Vec3 at, float yaw = 0.0f) {
    Controls& c = MakeCharacter(name, tag, at);
    c.transform().SetRotation(Euler(0.0f, yaw, 0.0f));
    Vision(c).survivorMat = highlight;
    return c;
  }
  // An agent: a seer tagged "AI" with a brain, its warning sign and the scene's settings.
  Controls& MakeAgent(const std::string& name, Vec3 at, float yaw = 0.0f) {
    Controls& c = MakeSeer(name, "AI", at, yaw);
    auto& brain = c.gameObject().AddComponent<AI>();
    brain.guyMask = LayerMask::GetMask({"Characters"});
    brain.warningSignObj = &c.transform().Find("Warning Sign")->gameObject();
    return c;
  }
  static FieldOfView& Vision(Controls& c) { return *c.GetComponent<FieldOfView>(); }
  static AI& Brain(Controls& c) { return *c.GetComponent<AI>(); }

  GameObject& MakeBox(const std::string& name, Vec3 center, Vec3 size, const char* layer,
                      bool trigger = false) {
    GameObject& go = world->CreateObject(name);
    go.SetLayer(Layers::NameToLayer(layer));
    go.transform().SetPosition(center);
    auto& box = go.AddComponent<BoxCollider>();
    box.SetSize(size);
    box.isTrigger = trigger;
    return go;
  }
  GameObject& MakeWall(Vec3 center, Vec3 size = Vec3(6.0f, 3.0f, 0.2f), const char* layer = "Obstacles") {
    return MakeBox("Wall", center, size, layer);
  }
  // A body as a kill leaves one: the shipped template, lying at `at`.
  GameObject& MakeDeadBody(Vec3 at) {
    GameObject* body = deadBody->Instantiate(*world, at, Euler(0.0f, 0.0f, 0.0f));
    if (!body) throw std::runtime_error("fx/dead_body did not build");
    return *body;
  }
  // The arena's wander area, as the scene has it: a unit trigger box scaled up.
  BoxCollider& MakeSearchField(Vec3 center = Vec3(0.0f, 1.0f, 0.0f), Vec3 scale = Vec3(22.0f, 2.0f, 22.0f)) {
    GameObject& go = MakeBox("Search Field", center, Vec3(1.0f), "Ignore Raycast", true);
    go.SetTag("Search Field");
    go.transform().SetLocalScale(scale);
    return *go.GetComponent<BoxCollider>();
  }

  static std::shared_ptr<Template> MakeTemplate(const std::string& name, nlohmann::json root) {
    auto t = std::make_shared<Template>();
    t->name = name;
    t->root = std::move(root);
    return t;
  }
  // The shipped body, which the scene gives the spawn manager.
  std::shared_ptr<Template> deadBody = AssetDatabase::Instance().Get<Template>("fx/dead_body");
  std::shared_ptr<Template> splatter = MakeTemplate(
      "fx/blood_splatter", {{"name", "Blood Splatter"}, {"transform", {{"rotation", {0, 0, 90}}}}});
  std::vector<std::shared_ptr<Template>> props = {
      MakeTemplate("props/crate", {{"name", "Crate"}, {"layer", "Props"}}),
      MakeTemplate("props/barrel", {{"name", "Barrel"}, {"layer", "Props"}}),
      MakeTemplate("props/rock", {{"name", "Rock"}, {"layer", "Props"}})};
  std::shared_ptr<Material> highlight = std::make_shared<Material>("survivor highlight");

  // The scene managers a kill and a capture reach: referee, round events, bodies,
  // effects, the sound player and the camera rig.
  void MakeManagers() {
    GameObject& managers = world->CreateObject("Managers");
    events = &managers.AddComponent<EventsManager>();
    referee = &managers.AddComponent<InGameManager>();
    spawner = &managers.AddComponent<SpawnManager>();
    spawner->deadBodyTemplate = deadBody;
    fx = &managers.AddComponent<FXManager>();
    fx->bloodSplatterFx = splatter;
    GameObject& audio = world->CreateObject("Audio Manager");
    sfxSource = &audio.AddComponent<AudioSource>();
    sfxSource->playOnAwake = false;
    sound = &audio.AddComponent<AudioManager>();
    sound->sfxSource = sfxSource;
    sound->slashSFX = AudioClip::Silent("slash", 0.3f);
    rig = &Make<CameraFollow>("Main Camera");
  }
  // Every character made after this gets the prop templates.
  Controls& Impostor(Controls& c) {
    c.isImpostor = true;
    c.props = props;
    return c;
  }

  // Vibrations reach the device only on a phone with the setting on.
  void OnPhoneWithVibration() {
    Platform().platform = PlatformKind::Android;
    Vibration::SetToggleSetting(true);
    Vibration::Init();
  }
  std::vector<int> Vibrations() const {
    std::vector<int> ms;
    for (const auto& e : deviceEvents.Named("vibrate")) ms.push_back(e["ms"].get<int>());
    return ms;
  }

  std::vector<GameObject*> Named(const std::string& name) const {
    std::vector<GameObject*> out;
    for (GameObject* go : world->AllObjects())
      if (go->name() == name && !go->destroyRequested()) out.push_back(go);
    return out;
  }

  EventsManager* events = nullptr;
  InGameManager* referee = nullptr;
  SpawnManager* spawner = nullptr;
  FXManager* fx = nullptr;
  AudioManager* sound = nullptr;
  AudioSource* sfxSource = nullptr;
  CameraFollow* rig = nullptr;
  EventLogCapture deviceEvents;
};

}  // namespace lk::test
