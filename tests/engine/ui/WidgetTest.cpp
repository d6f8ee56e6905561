#include <gtest/gtest.h>

#include "engine/core/Log.h"
#include "engine/ui/Button.h"
#include "engine/ui/Image.h"
#include "engine/ui/InputField.h"
#include "engine/ui/Text.h"
#include "tests/engine/ui/UiTestScene.h"

namespace lk {
namespace {

using test::UiScene;

// Stands in for a game manager whose operations buttons bind.
class Manager : public Component {
  LK_COMPONENT(Manager)
 public:
  std::vector<std::string> calls;
  static void Describe(Schema& s) {
    s.Operation("StartGame", [](Manager& m) { m.calls.push_back("StartGame"); });
    s.Operation("Choose", [](Manager& m, const std::string& a) { m.calls.push_back("Choose:" + a); });
  }
};

struct Widgets : UiScene {
  Manager& manager = w.CreateObject("Managers").AddComponent<Manager>();

  Button& MakeButton(const char* name, Vec2 pos, Vec2 size, GameObject* parent = nullptr) {
    RectTransform& rt = Box(name, pos, size, parent);
    rt.gameObject().AddComponent<Image>();
    return rt.gameObject().AddComponent<Button>();
  }
  static OperationBinding Bind(const char* target, const char* component, const char* op,
                               const char* arg = nullptr) {
    OperationBinding b{target, component, op, arg ? arg : "", arg != nullptr};
    return b;
  }
};

TEST_F(Widgets, APressCallsTheBoundOperationsInOrderThenTheCodeListeners) {
  Button& b = MakeButton("Survivor", {0, 0}, {200, 80});
  GameObject& hint = w.CreateObject("Hint", &canvasObject.transform());
  b.onClick = {Bind("Managers", "Manager", "Choose", "survivor"), Bind("Managers", "", "StartGame"),
               Bind("Canvas/Hint", "GameObject", "SetActive", "false")};
  b.AddListener([&] { manager.calls.push_back("listener"); });
  EXPECT_TRUE(b.Press());
  EXPECT_EQ(manager.calls, (std::vector<std::string>{"Choose:survivor", "StartGame", "listener"}));
  EXPECT_FALSE(hint.activeSelf());

  // A binding that reaches nothing is reported and the rest still run.
  manager.calls.clear();
  b.onClick = {Bind("Nobody", "Manager", "StartGame"), Bind("Managers", "Manager", "Quit"),
               Bind("Managers", "Manager", "StartGame")};
  LogCapture log;
  b.Press();
  EXPECT_EQ(manager.calls, (std::vector<std::string>{"StartGame", "listener"}));
  EXPECT_TRUE(log.Contains("Button \"Survivor\": no object at \"Nobody\""));
  EXPECT_TRUE(log.Contains("Button \"Survivor\": Manager on \"Managers\" has no operation \"Quit\""));

  // Not interactable, or hidden: nothing happens.
  manager.calls.clear();
  b.interactable = false;
  EXPECT_FALSE(b.Press());
  b.interactable = true;
  b.gameObject().SetActive(false);
  EXPECT_FALSE(b.Press());
  EXPECT_TRUE(manager.calls.empty());
  EXPECT_EQ(b.pressCount(), 2);

  // The automation presses through the description, as scene bindings name it.
  b.gameObject().SetActive(true);
  b.schema().FindOperation("Press")->call(b);
  EXPECT_EQ(b.pressCount(), 3);

  // A template copy keeps the bindings, not the listeners added from code.
  auto* copy = w.Instantiate(b.gameObject())->GetComponent<Button>();
  EXPECT_EQ(copy->onClick.size(), 3u);
  EXPECT_EQ(copy->listenerCount(), 0u);
}

TEST_F(Widgets, ATapPressesTheTopMostButtonUnderIt) {
  Button& back = MakeButton("Back", {0, 0}, {300, 300});
  Button& front = MakeButton("Front", {50, 0}, {100, 100});  // a later sibling: drawn on top
  RectTransform& label = Box("Label", {0, 0}, {100, 40}, &front.gameObject());
  label.gameObject().AddComponent<Text>().raycastTarget = true;
  Tap({320, 480});  // on the label: goes up to its button
  Tap({200, 480});  // only the back button there
  Tap({10, 10});    // nothing
  EXPECT_EQ(front.pressCount(), 1);
  EXPECT_EQ(back.pressCount(), 1);
  EXPECT_EQ(ui.tapsConsumed(), (std::vector<bool>{false}));

  // A button that cannot be pressed still covers the one below; a hidden one does not.
  front.interactable = false;
  Tap({320, 480});
  EXPECT_EQ(back.pressCount(), 1);
  EXPECT_EQ(ui.tapsConsumed(), (std::vector<bool>{true}));
  EXPECT_EQ(ui.ButtonAt({320, 480}), nullptr);
  front.gameObject().SetActive(false);
  Tap({320, 480});
  EXPECT_EQ(back.pressCount(), 2);

  // A plain image on top takes the tap without pressing anything; an image that is
  // not a raycast target lets it through.
  RectTransform& cover = Box("Cover", {0, 0}, {540, 960});
  Image& veil = cover.gameObject().AddComponent<Image>();
  Tap({200, 480});
  EXPECT_EQ(back.pressCount(), 2);
  EXPECT_TRUE(ui.IsPointerOverUI({5, 5}));
  veil.raycastTarget = false;
  Tap({200, 480});
  EXPECT_EQ(back.pressCount(), 3);
  EXPECT_FALSE(ui.IsPointerOverUI({5, 5}));
}

TEST_F(Widgets, LaterCanvasesAndHigherSortingOrdersAreOnTop) {
  Button& under = MakeButton("Under", {0, 0}, {100, 100});
  GameObject& popupCanvas = w.CreateObject("Popup");
  popupCanvas.AddComponent<Canvas>().sortingOrder = 10;
  Button& over = MakeButton("Over", {0, 0}, {100, 100}, &popupCanvas);
  canvas.sortingOrder = 20;
  Tap({270, 480});
  EXPECT_EQ(under.pressCount(), 1);
  EXPECT_EQ(over.pressCount(), 0);
}

TEST_F(Widgets, InputFieldCountsCharactersAndHandsItsTextToTheBindings) {
  RectTransform& rt = Box("Name", {0, 200}, {300, 60});
  InputField& field = rt.gameObject().AddComponent<InputField>();
  RectTransform& shown = Box("Text", {0, 0}, {300, 60}, &rt.gameObject());
  Text& text = shown.gameObject().AddComponent<Text>();
  field.textComponent = &text;
  field.characterLimit = 4;
  field.onEndEdit = {Bind("Managers", "Manager", "Choose"), Bind("Managers", "Manager", "Choose", "fixed")};
  std::string heard;
  field.AddEndEditListener([&](const std::string& t) { heard = t; });

  field.SetTextAndSubmit("玩家一号二");  // five characters, three bytes each
  EXPECT_EQ(field.text(), "玩家一号");
  EXPECT_EQ(text.text, "玩家一号");
  EXPECT_EQ(manager.calls, (std::vector<std::string>{"Choose:玩家一号", "Choose:fixed"}));
  EXPECT_EQ(heard, "玩家一号");

  // Typing: a tap focuses it, a tap elsewhere ends the edit.
  manager.calls.clear();
  field.SetText("");
  Tap({270, 680});
  ASSERT_TRUE(field.isFocused());
  EXPECT_EQ(ui.focusedInputField(), &field);
  field.InsertText("Bo");
  field.InsertText("b");
  field.DeleteBackward();
  field.InsertText("é");
  EXPECT_EQ(field.text(), "Boé");
  field.DeleteBackward();  // a whole character, not a byte
  EXPECT_EQ(field.text(), "Bo");
  EXPECT_TRUE(manager.calls.empty());
  Tap({10, 10});
  EXPECT_FALSE(field.isFocused());
  EXPECT_EQ(manager.calls.front(), "Choose:Bo");
  field.InsertText("x");  // ignored without the focus
  EXPECT_EQ(field.text(), "Bo");
}

TEST_F(Widgets, APressSqueezesTheButtonAfterItsTapsAndSpringsBackToItsOwnScaleOnRealTime) {
  Button& b = MakeButton("Play", {0, 0}, {200, 100});
  b.transform().SetLocalScale(Vec3(1.5f, 1.5f, 1.0f));  // its own scale, which it must get back
  w.Step(1.0f / 60);
  // Two taps in one frame, the second by the edge (150 pixels from the middle at full
  // size): both meet the button unsqueezed.
  input.QueueTap({270, 480});
  input.QueueTap({270 + 145, 480});
  w.Step(1.0f / 60);
  EXPECT_EQ(b.pressCount(), 2);
  EXPECT_FLOAT_EQ(b.pressScale(), Button::kPressScale);
  EXPECT_FLOAT_EQ(b.transform().localScale().x, 1.5f * Button::kPressScale);

  w.time().timeScale = 0.0f;  // a paused game: the pause panel's buttons still spring back
  for (int i = 0; i < 30; ++i) w.Step(1.0f / 60);
  EXPECT_EQ(b.pressScale(), 1.0f);
  EXPECT_EQ(b.transform().localScale(), Vec3(1.5f, 1.5f, 1.0f));

  // Hidden in the middle of a squeeze (a button that closes its own panel): its scale is
  // back before it shows again.
  Tap({270, 480});
  b.gameObject().SetActive(false);
  b.gameObject().SetActive(true);
  EXPECT_EQ(b.transform().localScale(), Vec3(1.5f, 1.5f, 1.0f));
  EXPECT_EQ(b.pressScale(), 1.0f);
}

}  // namespace
}  // namespace lk
