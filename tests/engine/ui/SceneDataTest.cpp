// The render, audio, animation and interface components as scene data writes them.
#include <gtest/gtest.h>

#include "engine/animation/Animator.h"
#include "engine/audio/AudioSource.h"
#include "engine/render/Camera.h"
#include "engine/render/MeshFilter.h"
#include "engine/render/MeshRenderer.h"
#include "engine/render/ParticleSystem.h"
#include "engine/scene/AssetDatabase.h"
#include "engine/scene/SceneLoader.h"
#include "engine/ui/Button.h"
#include "engine/ui/FloatingJoystick.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "tests/engine/ui/UiTestScene.h"

namespace lk {
namespace {

// Stands in as the target of the scene's button and input field bindings. Each operation appends
// one entry to `calls`, so the test can check what ran, in which order and with which argument.
class RoundStub : public Component {
  LK_COMPONENT(RoundStub)
 public:
  std::vector<std::string> calls;
  static void Describe(Schema& s) {
    s.Operation("Choose", [](RoundStub& r, const std::string& a) { r.calls.push_back("Choose:" + a); });
    // Logged under the prefix "Name:", not the operation's own name, so the test looks for "Name:"
    // entries.
    s.Operation("UpdateName", [](RoundStub& r, const std::string& a) { r.calls.push_back("Name:" + a); });
  }
};
// The scene names this component by its type string, so it has to be registered for the loader to
// create it.
LK_REGISTER_COMPONENT(RoundStub)

const char* kScene = R"({"objects": [
  {"name": "Managers", "components": [{"type": "RoundStub"}]},
  {"name": "Main Camera", "tag": "MainCamera", "transform": {"position": [0, 11, -10], "rotation": [45, 0, 0]},
   "components": [{"type": "Camera", "fieldOfView": 50, "backgroundColor": "#336699"}]},
  {"name": "Crate", "components": [
    {"type": "MeshFilter", "mesh": "builtin/cube"},
    {"type": "MeshRenderer", "materials": ["scene-test/red", "scene-test/red"]},
    {"type": "ParticleSystem", "loop": false, "startColor": [1, 0, 0, 0.5], "stopAction": "destroy",
     "simulationSpace": "world", "playOnAwake": false},
    {"type": "AudioSource", "clip": "scene-test/slash", "volume": 0.5, "playOnAwake": false},
    {"type": "Animator", "controller": "scene-test/crate", "speed": 2}]},
  {"name": "Canvas", "components": [{"type": "Canvas", "matchWidthOrHeight": 1}], "children": [
    {"name": "Survivor", "components": [
      {"type": "RectTransform", "anchorMin": [0.5, 0], "anchorMax": [0.5, 0], "pivot": [0.5, 0],
       "anchoredPosition": [0, 100], "sizeDelta": [200, 80]},
      {"type": "Image", "sprite": "builtin/white", "color": "#ff0000", "imageType": "filled", "fillAmount": 0.5},
      {"type": "Button", "onClick": [{"target": "Managers", "component": "RoundStub", "operation": "Choose",
                                      "argument": "survivor"}]}],
     "children": [{"name": "Label", "components": [
       {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 1], "sizeDelta": [0, 0]},
       {"type": "Text", "text": "幸存者", "alignment": "MiddleCenter", "fontSize": 32}]}]},
    {"name": "Name", "components": [
      {"type": "RectTransform", "anchoredPosition": [0, 300], "sizeDelta": [300, 60]},
      {"type": "InputField", "characterLimit": 8, "textComponent": "Canvas/Name/Text",
       "onEndEdit": [{"target": "Managers", "operation": "UpdateName"}]}],
     "children": [{"name": "Text", "components": [{"type": "RectTransform"}, {"type": "Text"}]}]},
    {"name": "Joystick", "components": [
      {"type": "RectTransform", "anchorMin": [0, 0], "anchorMax": [1, 0.5], "sizeDelta": [0, 0]},
      {"type": "FloatingJoystick", "deadZone": 0.1, "background": "Canvas/Joystick/Background",
       "handle": "Canvas/Joystick/Background/Handle"}],
     "children": [{"name": "Background", "components": [{"type": "RectTransform", "sizeDelta": [120, 120]},
                                                        {"type": "Image", "sprite": "builtin/circle"}],
                   "children": [{"name": "Handle", "components": [{"type": "RectTransform"}]}]}]}]}
]})";

TEST(SceneData, RenderAudioAnimationAndInterfaceSettingsLoadByName) {
  // The scene refers to these assets by name, so they are put in the database before it loads.
  // They are built in memory, and the test needs no asset files.
  AssetDatabase& db = AssetDatabase::Instance();
  db.Add<Material>("scene-test/red", std::make_shared<Material>("", Color::Red()));
  db.Add<AudioClip>("scene-test/slash", AudioClip::Silent("", 0.3f));
  std::string error;
  db.Add<AnimatorController>(
      "scene-test/crate",
      AnimatorController::FromJson(Json::parse(R"({"states": [{"name": "Spin", "clip": {"loop": true}}]})"),
                                   error));

  // The canvas matches height (matchWidthOrHeight 1), and at a height of 960 its scale factor is
  // 1. Scene units therefore equal pixels in the rects, taps and drags below.
  ScreenSizeScope screen(540, 960);
  World w;
  ASSERT_TRUE(SceneLoader::LoadSceneJson(w, Json::parse(kScene), "scene-data-test", error)) << error;

  Camera* cam = Camera::Main(w);
  ASSERT_TRUE(cam);
  EXPECT_EQ(cam->fieldOfView, 50.0f);
  // The blue byte of #336699 is 0x99, 153 of 255, so about 0.6.
  EXPECT_NEAR(cam->backgroundColor.b, 0x99 / 255.0f, 1e-6f);

  GameObject* crate = w.Find("Crate");
  ASSERT_TRUE(crate);
  EXPECT_EQ(crate->GetComponent<MeshRenderer>()->meshToDraw()->name, "builtin/cube");
  // The scene lists the same material twice, and both entries must stay: a list with duplicates
  // merged would have size 1.
  EXPECT_EQ(crate->GetComponent<MeshRenderer>()->sharedMaterials().size(), 2u);
  auto* ps = crate->GetComponent<ParticleSystem>();
  EXPECT_EQ(ps->stopAction, ParticleStopAction::Destroy);
  EXPECT_EQ(ps->simulationSpace, ParticleSpace::World);
  EXPECT_EQ(ps->startColor.a, 0.5f);
  EXPECT_FALSE(ps->isPlaying());
  EXPECT_EQ(crate->GetComponent<AudioSource>()->clip->name, "scene-test/slash");
  // Checked before any Step, so the controller's single state has to be current as soon as the
  // scene is loaded.
  EXPECT_EQ(crate->GetComponent<Animator>()->currentStateName(), "Spin");

  auto* survivor = w.Find("Canvas/Survivor");
  ASSERT_TRUE(survivor);
  // The anchor is the middle of the bottom edge, x = 0.5 * 540 = 270. The pivot takes off half the
  // width, 270 - 100 = 170, and with pivot y 0 the bottom edge sits at the anchored 100.
  EXPECT_EQ(survivor->GetComponent<RectTransform>()->ScreenRect(), (Rect{170, 100, 200, 80}));
  EXPECT_EQ(survivor->GetComponent<Image>()->type, ImageType::Filled);
  auto* label = w.Find("Canvas/Survivor/Label")->GetComponent<Text>();
  EXPECT_EQ(label->alignment, TextAnchor::MiddleCenter);
  EXPECT_EQ(label->text, "幸存者");

  // A tap on the button calls the bound operation; the name field hands its text over.
  Input::Of(w)->QueueTap({270, 140});
  // The tap is only queued until a frame runs. It lands at the button's centre, 170 + 100 by 100 +
  // 40, which the stretched label covers too, so the label must not keep the click from the
  // button.
  w.Step(1.0f / 60);
  auto* round = w.Find("Managers")->GetComponent<RoundStub>();
  // Comparing the whole list also proves that one tap calls the operation exactly once.
  EXPECT_EQ(round->calls, (std::vector<std::string>{"Choose:survivor"}));
  auto* name = w.Find("Canvas/Name")->GetComponent<InputField>();
  name->SetTextAndSubmit("小明");
  // This binding gives neither a component nor an argument: the operation is found through the
  // target object alone, and the submitted text becomes its argument.
  EXPECT_EQ(round->calls.back(), "Name:小明");
  EXPECT_EQ(w.Find("Canvas/Name/Text")->GetComponent<Text>()->text, "小明");

  // The joystick found its parts by path and reads a drag in its area.
  auto* stick = w.Find("Canvas/Joystick")->GetComponent<FloatingJoystick>();
  // The background is inactive until a press, so Find needs its second argument to return it.
  EXPECT_FALSE(w.Find("Canvas/Joystick/Background", true)->activeSelf());
  Input::Of(w)->PointerDown({100, 200});
  // The press gets a frame of its own before the move, so the stick has a starting point to
  // measure the drag from.
  w.Step(1.0f / 60);
  Input::Of(w)->PointerMove({130, 200});
  w.Step(1.0f / 60);
  // The drag is 130 - 100 = 30 pixels against half the 120 wide background: 30 / 60 = 0.5. The
  // dead zone of 0.1 is not subtracted or rescaled, as that would give (0.5 - 0.1) / 0.9, about
  // 0.44.
  EXPECT_NEAR(stick->Horizontal(), 0.5f, 1e-5f);
}

}  // namespace
}  // namespace lk
