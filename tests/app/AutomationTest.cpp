// The automation runner in process, against small worlds built here.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <sstream>

#include "app/Automation.h"
#include "app/AutomationValues.h"
#include "engine/core/Component.h"
#include "engine/core/Schema.h"
#include "engine/core/World.h"
#include "engine/input/Input.h"
#include "engine/physics/BoxCollider.h"
#include "engine/physics/CharacterController.h"
#include "engine/render/Screen.h"
#include "engine/ui/Button.h"
#include "engine/ui/Canvas.h"
#include "engine/ui/FloatingJoystick.h"
#include "engine/ui/Image.h"
#include "engine/ui/RectTransform.h"
#include "engine/ui/Text.h"

namespace lk::test {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Walks its object along the joystick, the way the player's controls do.
class JoystickWalker : public Component {
  LK_COMPONENT(JoystickWalker)
 public:
  float speed = 4;
  void Update() override {
    // The optional is empty while no script holds the stick, and the object then stands still.
    const auto& axis = Input::Of(world())->axisOverride();
    if (!axis) return;
    // Stick x becomes world x and stick y world z, so height never changes. At full tilt a 1/60 s
    // frame covers 4/60, about 0.067 units.
    transform().Translate(Vec3(axis->x, 0, axis->y) * speed * world().time().deltaTime);
  }
};

// The same through a character mover, so walls stop it as they stop the player.
class JoystickMover : public Component {
  LK_COMPONENT(JoystickMover)
 public:
  float speed = 4;
  void Update() override {
    const auto& axis = Input::Of(world())->axisOverride();
    if (!axis) return;
    // The mover's result is used unchecked, so the object must have a CharacterController before a
    // script sets the axis.
    GetComponent<CharacterController>()->Move(Vec3(axis->x, 0, axis->y) * speed * world().time().deltaTime);
  }
};

// Holds a field of each kind the scripts here read or write: integer, float, string, bool, vector,
// object reference and list, with one operation that takes no argument and one that takes text.
// The expected outputs rest on the defaults, such as ratio 0.05 and title "Lookout", so changing
// one changes several tests.
class Manager : public Component {
  LK_COMPONENT(Manager)
 public:
  int killCounter = 0;
  float ratio = 0.05f;
  std::string title = "Lookout";
  bool isImpostor = false;
  Vec3 spawn{1, 2, 3};
  Ref<GameObject> focus;
  std::vector<int> scores{1, 2};
  // Not described in the schema: tests read it from C++ to see exactly what Say was given.
  std::string lastMessage;
  static void Describe(Schema& s) {
    s.State("killCounter", &Manager::killCounter)
        .Setting("ratio", &Manager::ratio)
        .Setting("title", &Manager::title)
        .State("isImpostor", &Manager::isImpostor)
        .Setting("spawn", &Manager::spawn)
        .Setting("focus", &Manager::focus)
        .Setting("scores", &Manager::scores)
        .Operation("AddKill", [](Manager& m) { ++m.killCounter; })
        .Operation("Say", [](Manager& m, const std::string& text) { m.lastMessage = text; });
  }
};

// Stops the player's input after a number of frames, as the game does when a round ends.
class RoundClock : public Component {
  LK_COMPONENT(RoundClock)
 public:
  int framesLeft = 20;
  Ref<GameObject> player;
  bool destroyPlayer = false;
  void Update() override {
    // Acts in the one frame that brings the count to 0; later frames go negative and return here.
    // Starting from 20, the 20th Update acts. Setting framesLeft again arms it once more.
    if (--framesLeft != 0) return;
    if (destroyPlayer)
      world().Destroy(player.get());
    else if (auto* stick = world().FindObjectOfType<FloatingJoystick>())
      stick->SetEnabled(false);
  }
};

// Runs scripts against one World that lasts for the whole test. Objects, the time scale and `out`
// carry over from one Run to the next, while `frames` and `failure` are overwritten by each.
// Lines() after a second Run therefore still holds what the first one wrote.
class AutomationTest : public ::testing::Test {
 protected:
  // Runs the script to its end the way the headless frontend does, at most `maxFrames` frames.
  Automation::Status Run(const std::string& text, int maxFrames = 100000) {
    automation::Script script;
    std::string error;
    // The name given here is what failure messages start with, as in "t.txt:2:".
    EXPECT_TRUE(automation::ParseScript(text, "t.txt", script, error)) << error;
    Automation a(std::move(script));
    a.out = &out;
    Automation::Status s;
    frames = 0;
    // `frames` counts world steps, so the BeforeFrame call that ends the script adds none. At the
    // frame cap the loop leaves with Running, which no test expects, so a script that hangs shows
    // up as a wrong status.
    while ((s = a.BeforeFrame(world)) == Automation::Status::Running && frames < maxFrames) {
      world.Step(1.0f / 60);
      a.AfterFrame(world);
      ++frames;
    }
    // Copied out because the Automation goes when this function returns.
    failure = a.failure();
    return s;
  }
  std::vector<std::string> Lines() const {
    std::vector<std::string> v;
    // An empty line in the middle is kept as an empty string, while the newline at the end adds no
    // extra entry.
    std::istringstream in(out.str());
    for (std::string l; std::getline(in, l);) v.push_back(l);
    return v;
  }

  World world;
  std::ostringstream out;
  std::string failure;
  int frames = 0;
};

TEST_F(AutomationTest, ValuesPrintInPlainDecimalVectorsAndWords) {
  using automation::FormatValue;
  struct Case {
    Json value;
    const char* printed;
  };
  // The value's type picks the form. A lone float takes its shortest decimal, so 3.0f prints as 3,
  // while floats in an array get four places: 0.123456f rounds to 0.1235, and -0.00001f rounds to
  // 0.0000 without keeping its minus sign.
  const Case cases[] = {
      {1, "1"},
      {-12, "-12"},
      {0.05f, "0.05"},  // a float field, not 0.05000000074505806
      {3.0f, "3"},
      {1e7f, "10000000"},
      {0.1, "0.1"},
      {1234.5, "1234.5"},
      {true, "true"},
      {"Ann Lee", "Ann Lee"},
      {Json::array({1.0f, 0.0f, 2.5f}), "(1.0000, 0.0000, 2.5000)"},
      {Json::array({-0.00001f, 0.123456f}), "(0.0000, 0.1235)"},
      {Json::array({1, 2}), "[1, 2]"},  // integers are a list, not a vector
      {nullptr, "null"},
  };
  for (const Case& c : cases) EXPECT_EQ(FormatValue(c.value), c.printed) << c.value.dump();
}

TEST_F(AutomationTest, ReadsWritesAndCallsComponentsByName) {
  GameObject& go = world.CreateObject("GameManager");
  Manager& m = go.AddComponent<Manager>();
  // The second Manager shows which one a bare type name reaches: Manager.AddKill raises the one on
  // GameManager to 1, and the two calls through @Other Manager raise this one to 2. Its name also
  // has a space, so the name after @ must run on to the dot.
  GameObject& other = world.CreateObject("Other Manager");
  Manager& m2 = other.AddComponent<Manager>();
  world.CreateObject("Arena").transform().SetPosition(Vec3(4, 0, 4));

  // The expect lines are checked inside the script: a wrong one gives Failed instead of Quit, and
  // `failure` names it. The <= line tests equality, since 0.5 is exact in a float.
  EXPECT_EQ(Run(R"(
print Manager.killCounter
call Manager.AddKill
call Manager@Other Manager.AddKill
call Manager@Other Manager.AddKill
print Manager@Other Manager.killCounter
call Manager.Say hello there
set Manager.ratio 0.5
set Manager.title two words
set Manager.isImpostor true
set Manager.spawn 0 1 0
set Manager.focus Arena
set Manager.scores [4, 5, 6]
print Manager.ratio
print Manager.title
print Manager.isImpostor
print Manager.spawn
print Manager.focus
print Manager.scores
expect Manager.killCounter == 1
expect Manager.ratio > 0.25
expect Manager.ratio <= 0.5
expect Manager.title == two words
expect Manager.isImpostor != false
expect Manager.spawn == 0 1 0
quit
)"),
            Automation::Status::Quit)
      << failure;
  // Each print writes one line; set, call and expect write nothing. The first count is 0 because
  // it is printed before AddKill runs, and the object reference prints as the object's name.
  EXPECT_THAT(Lines(), ElementsAre("Manager.killCounter = 0", "Manager@Other Manager.killCounter = 2",
                                   "Manager.ratio = 0.5", "Manager.title = two words",
                                   "Manager.isImpostor = true", "Manager.spawn = (0.0000, 1.0000, 0.0000)",
                                   "Manager.focus = Arena", "Manager.scores = [4, 5, 6]"));
  // The argument is the rest of the line, inner space included.
  EXPECT_EQ(m.lastMessage, "hello there");
  EXPECT_EQ(m2.killCounter, 2);
}

TEST_F(AutomationTest, MisuseStopsTheRunNamingTheLine) {
  world.CreateObject("GameManager").AddComponent<Manager>();
  struct Case {
    const char* script;
    const char* message;
  };
  const Case cases[] = {
      {"frames 1\nexpect Manager.ratio == 0.06\n",
       "t.txt:2: expect failed: Manager.ratio is 0.05, expected == 0.06"},
      {"expect Manager.title < 3\n", "t.txt:1: expect: < compares numbers"},
      {"set Manager.killCounter lots\n", "t.txt:1: Manager.killCounter: expected an integer"},
      {"set Manager.focus Nowhere\n", "t.txt:1: Manager.focus: no object at path \"Nowhere\""},
      {"call Manager.AddKill now\n", "t.txt:1: Manager.AddKill takes no argument"},
      {"call Manager.Say\n", "t.txt:1: Manager.Say needs an argument"},
      {"call Manager.Explode\n", "t.txt:1: Manager has no operation \"Explode\""},
      {"print Manager@Nobody.ratio\n", "t.txt:1: no object named \"Nobody\""},
      {"print Manager@GameManager.speed\n", "t.txt:1: Manager has no field \"speed\""},
  };
  // One world serves all the cases, so a new case must not change a Manager value that a later one
  // reads.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.script);
    EXPECT_EQ(Run(c.script), Automation::Status::Failed);
    EXPECT_THAT(failure, HasSubstr(c.message));
  }
}

TEST_F(AutomationTest, StarAndTagAddressEveryMatchingObject) {
  // Two managers tagged Boss (one inactive), one untagged, and a tagged object without one.
  auto make = [&](const char* name, const char* tag) -> Manager& {
    GameObject& go = world.CreateObject(name);
    go.SetTag(tag);
    return go.AddComponent<Manager>();
  };
  Manager& a = make("Boss A", "Boss");
  Manager& b = make("Boss B", "Boss");
  Manager& c = make("Clerk", "Untagged");
  // Shows that the star and tag forms reach inactive objects too: Boss B still gets its count of 3
  // and prints active = false.
  b.gameObject().SetActive(false);
  // Manager@#Boss has to pass over this tagged object, which has no Manager. @#Boss addresses the
  // objects themselves, so it includes this one and prints its path, Clerk/Seat.
  GameObject& child = world.CreateObject("Seat", &c.transform());
  child.SetTag("Boss");

  // Both Boss counters are set to 2 and raised to 3, while Clerk stays at 0. The retagging reaches
  // three objects, yet the count is 2, which fits Boss A and Seat being active and Boss B not.
  EXPECT_EQ(Run(R"(
set Manager@*.ratio 0.25
set Manager@#Boss.killCounter 2
call Manager@#Boss.AddKill
call Manager@*.Say hi all
print Manager@*.killCounter
print @#Boss.active
expect Manager@#Boss.killCounter == 3
expect Manager@*.ratio == 0.25
set @#Boss.tag Staff
print count Staff
quit
)"),
            Automation::Status::Quit)
      << failure;
  EXPECT_THAT(Lines(), ElementsAre("Manager@Boss A.killCounter = 3", "Manager@Boss B.killCounter = 3",
                                   "Manager@Clerk.killCounter = 0", "@Boss A.active = true",
                                   "@Boss B.active = false", "@Clerk/Seat.active = true", "count Staff = 2"));
  // Checked through the C++ references, so the inactive Boss B is covered as well.
  for (Manager* m : {&a, &b, &c}) {
    EXPECT_FLOAT_EQ(m->ratio, 0.25f);
    EXPECT_EQ(m->lastMessage, "hi all");
  }

  // No match, a value that does not fit, and the first object an expect fails on.
  const struct {
    const char* script;
    const char* message;
  } failures[] = {
      {"expect Manager@*.killCounter == 3\n",
       "t.txt:1: expect failed: Manager@Clerk.killCounter is 0, expected == 3"},
      {"set Manager@#Nobody.ratio 1\n", "t.txt:1: no object is tagged \"Nobody\""},
      {"print Button@#Staff.presses\n", "t.txt:1: no Button on an object tagged \"Staff\""},
      {"call Button@*.Press\n", "t.txt:1: no Button on any object"},
      {"set Manager@*.killCounter lots\n", "t.txt:1: Manager.killCounter: expected an integer"},
      {"print Manager@*.speed\n", "t.txt:1: Manager has no field \"speed\""},
  };
  // These run in the world the first script left, with counters 3, 3 and 0 and the tag Boss
  // replaced by Staff. The first expect therefore passes on both bosses and fails on Clerk. A tag
  // on no object and a tag whose objects lack the component give different messages.
  for (const auto& f : failures) {
    SCOPED_TRACE(f.script);
    EXPECT_EQ(Run(f.script), Automation::Status::Failed);
    EXPECT_THAT(failure, HasSubstr(f.message));
  }
  // Refused while parsing, before a world is involved: a star inside the braces of say, and a #
  // with no tag after it.
  for (const char* malformed : {"say {Manager@*.ratio}\n", "print Manager@#.ratio\n"}) {
    automation::Script script;
    std::string error;
    EXPECT_FALSE(automation::ParseScript(malformed, "t.txt", script, error)) << malformed;
  }
}

TEST_F(AutomationTest, WaitCountsGameSecondsAndRealTimeWhilePaused) {
  // One second is 60 frames of 1/60 s, and `frames 10` adds ten more.
  EXPECT_EQ(Run("wait 1\nframes 10\n"), Automation::Status::Finished);
  EXPECT_EQ(frames, 70);
  // At half speed each frame adds 1/120 s of game time, so one game second takes 120 frames.
  world.time().timeScale = 0.5f;
  EXPECT_EQ(Run("wait 1\n"), Automation::Status::Finished);
  EXPECT_EQ(frames, 120);
  // A paused game must not hang the script.
  world.time().timeScale = 0;
  // Game time stands still here, so the wait goes by the unscaled step: 0.5 s is 30 frames.
  EXPECT_EQ(Run("wait 0.5\nquit\n"), Automation::Status::Quit);
  EXPECT_EQ(frames, 30);
}

TEST_F(AutomationTest, GotoSteersThePlayerInTheGroundPlaneAndReleasesTheStick) {
  GameObject& player = world.CreateObject("Hero");
  player.SetTag("Player");
  player.AddComponent<JoystickWalker>();
  // The height of 5 is a trap: measured in three dimensions, a player at height 0 could never come
  // within 0.5. In the ground plane the distance from the origin is 5, from sides 3 and 4.
  world.CreateObject("Generator1").transform().SetPosition(Vec3(3, 5, -4));

  // The walk ends 0.5 short, so it covers 4.5 units: 1.125 s at speed 4, about 68 frames.
  EXPECT_EQ(Run("goto Generator1 0.5\n"), Automation::Status::Finished) << failure;
  Vec3 p = player.transform().position();
  float d = std::hypot(p.x - 3, p.z + 4);
  EXPECT_LE(d, 0.5f);
  // One frame covers at most 4/60, about 0.067, so stopping in the first frame inside the radius
  // leaves d above 0.433.
  EXPECT_GT(d, 0.5f - 4.0f / 60) << "stops on the first frame within the radius";
  EXPECT_FLOAT_EQ(p.y, 0.0f) << "height is not steered";
  // An override left behind would keep the walker moving in later frames.
  EXPECT_FALSE(Input::Of(world)->axisOverride().has_value());
  // About 5 units at 4 units a second.
  EXPECT_NEAR(frames, 68, 3);
}

TEST_F(AutomationTest, GotoWalksRoundAWallThatHoldsAStraightSteer) {
  GameObject& player = world.CreateObject("Hero");
  player.SetTag("Player");
  player.transform().SetPosition(Vec3(0, 0, -3));
  auto& capsule = player.AddComponent<CharacterController>();
  capsule.SetRadius(0.4f);
  capsule.SetHeight(2);
  // With height 2 and its centre 1 up, the capsule stands on the object's own height and spans y
  // from 0 to 2, the same as the wall.
  capsule.SetCenter(Vec3(0, 1, 0));
  player.AddComponent<JoystickMover>();
  GameObject& wall = world.CreateObject("Wall");
  wall.transform().SetPosition(Vec3(0, 1, 0));
  // The wall spans x from -3 to 3 and z from -0.25 to 0.25, so a capsule of radius 0.4 must get
  // its centre past 3.4 on either side to go round.
  wall.AddComponent<BoxCollider>().SetSize(Vec3(6, 2, 0.5f));
  world.CreateObject("Beacon").transform().SetPosition(Vec3(0, 0, 3));

  // Steered straight at the beacon, the player stands against the wall.
  EXPECT_EQ(Run("axis 0 1\nwait 2\naxis off\n"), Automation::Status::Finished);
  Vec3 p = player.transform().position();
  EXPECT_NEAR(p.x, 0, 1e-3f);
  // The near face at -0.25 and the radius of 0.4 hold the centre near -0.65. Without the wall, 2 s
  // at speed 4 would have carried the player from -3 to 5.
  EXPECT_LT(p.z, -0.6f);

  // Begins where the last script left the player, up against the wall, so steering straight at the
  // beacon would make no headway.
  EXPECT_EQ(Run("goto Beacon 0.5\n"), Automation::Status::Finished) << failure;
  p = player.transform().position();
  EXPECT_LE(std::hypot(p.x, p.z - 3), 0.5f);
  EXPECT_FALSE(Input::Of(world)->axisOverride().has_value());
  // Round one end of the wall: about 8 units at 4 units a second, not a minute of
  // scraping along it.
  EXPECT_LT(frames, 4 * 60);
}

TEST_F(AutomationTest, PressTapsTheMiddleOfAShownButtonThroughTheHitTestOrSaysWhatIsInTheWay) {
  // Fixes the tap points the messages quote. Anchored (0, 0) is the screen's middle, (270, 480),
  // with y upwards, so the button at (0, -200) is tapped at (270, 280), and moving it to (0, -600)
  // puts its middle at y = -120.
  ScreenSizeScope screen(540, 960);
  GameObject& canvas = world.CreateObject("Canvas");
  canvas.AddComponent<Canvas>();
  int hiddenPresses = 0, shownPresses = 0;
  auto button = [&](const char* name, Vec2 pos, int& presses) -> GameObject& {
    GameObject& go = world.CreateObject(name, &canvas.transform());
    auto& rt = go.AddComponent<RectTransform>();
    rt.SetSizeDelta(Vec2(200, 80));
    rt.SetAnchoredPosition(pos);
    // Capturing the reference parameter binds the listener to the test's own counter, which
    // outlives this lambda's call.
    go.AddComponent<Button>().AddListener([&presses] { ++presses; });
    return go;
  };
  // Made first and under the same name as the shown button, so a lookup that took the first match
  // would pick the hidden one.
  GameObject& hidden = button("Survivor", Vec2(0, 0), hiddenPresses);
  hidden.SetActive(false);
  GameObject& shown = button("Survivor", Vec2(0, -200), shownPresses);

  EXPECT_EQ(Run("press Survivor\npress Survivor\n"), Automation::Status::Finished) << failure;
  EXPECT_EQ(shownPresses, 2);
  EXPECT_EQ(hiddenPresses, 0);

  // A panel over half of it: the middle is covered, the tap goes to the panel.
  GameObject& cover = world.CreateObject("Consent Panel", &canvas.transform());
  auto& coverRect = cover.AddComponent<RectTransform>();
  // The button is 200 wide and the panel 100 on the same centre, so 50 units stay bare on each
  // side. The press still fails, because only the middle is tapped.
  coverRect.SetSizeDelta(Vec2(100, 100));
  coverRect.SetAnchoredPosition(Vec2(0, -200));
  cover.AddComponent<Image>();
  EXPECT_EQ(Run("press Survivor\n"), Automation::Status::Failed);
  EXPECT_THAT(failure,
              HasSubstr("t.txt:1: press Survivor: a tap at (270, 280) would reach \"Canvas/Consent Panel\""));
  // With `force` the covered button is pressed all the same, taking the count from 2 to 3.
  EXPECT_EQ(Run("press Survivor force\n"), Automation::Status::Finished) << failure;
  EXPECT_EQ(shownPresses, 3);
  // Out of the way, so that the failures below come from the button itself.
  cover.SetActive(false);

  shown.GetComponent<RectTransform>()->SetAnchoredPosition(Vec2(0, -600));
  EXPECT_EQ(Run("press Survivor\n"), Automation::Status::Failed);
  EXPECT_THAT(failure, HasSubstr("press Survivor: its middle (270, -120) is off the 540x960 screen"));
  // Back on the screen, so that the next failure can only be about `interactable`.
  shown.GetComponent<RectTransform>()->SetAnchoredPosition(Vec2(0, -200));
  shown.GetComponent<Button>()->interactable = false;
  EXPECT_EQ(Run("press Survivor\n"), Automation::Status::Failed);
  EXPECT_THAT(failure, HasSubstr("press Survivor: the button is not interactable"));

  // Now neither Survivor button is active, so the search finds nothing. The message changes even
  // though this button is still not interactable.
  shown.SetActive(false);
  EXPECT_EQ(Run("press Survivor\n"), Automation::Status::Failed);
  EXPECT_THAT(failure, HasSubstr("t.txt:1: press Survivor: no active, enabled Button"));
}

TEST_F(AutomationTest, SayWritesItsTextWithEveryExpressionsValue) {
  Manager& m = world.CreateObject("Boss Room").AddComponent<Manager>();
  m.killCounter = 3;
  // Two objects share both name and tag, so the count of 2 goes by the tag, which may contain a
  // space.
  world.CreateObject("Guard").SetTag("Night Watch");
  world.CreateObject("Guard").SetTag("Night Watch");
  // What a player reads on the panel: shown texts in hierarchy order, hidden ones left out.
  GameObject& panel = world.CreateObject("Panel");
  auto addText = [&](const char* name, const char* words, bool shown) {
    GameObject& go = world.CreateObject(name);
    go.transform().SetParent(&panel.transform());
    go.AddComponent<Text>().text = words;
    go.SetActive(shown);
  };
  // The hidden Hint sits between the two shown texts, so the panel must read "YOU WIN 120", with
  // one space where Hint was skipped.
  addText("Banner", "YOU WIN", true);
  addText("Hint", "try again", false);
  addText("Total", "120", true);

  // The lines try the edges of the syntax: a lone closing brace is plain text, two expressions may
  // touch, blanks just inside the braces are ignored, and a bare `say` writes an empty line.
  EXPECT_EQ(Run(R"(
say Kills: {Manager.killCounter}   ({Manager@Boss Room.title}) at {@Boss Room.position}, {count Night Watch} guards}
say {Manager.ratio}{Manager.isImpostor}
say Panel: "{@Panel.text}" {@Hint.text}.
say
call Manager.AddKill
say now { Manager.killCounter }
)"),
            Automation::Status::Finished)
      << failure;
  // The run of three spaces survives, the hidden Hint gives no text of its own, and the last line
  // shows 4 because AddKill ran between the two readings of the counter.
  EXPECT_THAT(Lines(), ElementsAre("Kills: 3   (Lookout) at (0.0000, 0.0000, 0.0000), 2 guards}", "0.05false",
                                   "Panel: \"YOU WIN 120\" .", "", "now 4"));
}

TEST_F(AutomationTest, SayStopsOnAnUnknownNameOrAnUnclosedBrace) {
  world.CreateObject("GameManager").AddComponent<Manager>();
  // A name is looked up when the line runs: the lines before it have run, and the
  // failing line writes nothing, not even its known parts.
  EXPECT_EQ(Run("say first\nsay {Manager.killCounter} and {NoSuchManager.value}\n"),
            Automation::Status::Failed);
  EXPECT_THAT(failure, HasSubstr("t.txt:2: no live NoSuchManager"));
  EXPECT_THAT(Lines(), ElementsAre("first"));
  EXPECT_EQ(Run("say {Manager.killCounter} {@GameManager.colour}\n"), Automation::Status::Failed);
  // Here the object is found but has no such property, and the message answers with the ones an
  // object does have.
  EXPECT_THAT(failure, HasSubstr("t.txt:1: an object has position"));

  // A malformed expression is found before anything runs.
  const struct {
    const char* script;
    const char* message;
  } malformed[] = {
      {"say ok\nsay Kills: {Manager.killCounter\n", "t.txt:2: unclosed '{' in \"{Manager.killCounter\""},
      {"say {Manager.killCounter {Manager.ratio}\n", "t.txt:1: unclosed '{'"},
      {"say a {} b\n", "t.txt:1: nothing between '{' and '}'"},
      {"say {Manager}\n", "t.txt:1: {Manager}: expected Type.member"},
      {"say {prefs}\n", "t.txt:1: {prefs}: missing the key"},
      {"say {prefs A B}\n", "t.txt:1: {prefs A B}: unexpected text after the expression"},
  };
  for (const auto& c : malformed) {
    SCOPED_TRACE(c.script);
    automation::Script script;
    std::string error;
    EXPECT_FALSE(automation::ParseScript(c.script, "t.txt", script, error));
    EXPECT_THAT(error, HasSubstr(c.message));
  }
}

TEST_F(AutomationTest, GotoWhilePlayingEndsQuietlyOnceThePlayerCannotBeSteered) {
  GameObject& player = world.CreateObject("Hero");
  player.SetTag("Player");
  player.AddComponent<JoystickWalker>();
  // The walker reads the axis override and not this component. It is here for RoundClock to
  // disable and for `while playing` to notice.
  world.CreateObject("Joystick").AddComponent<FloatingJoystick>();
  // At 4 units a second this is about 250 s away, so no goto in this test can arrive.
  world.CreateObject("Far Away").transform().SetPosition(Vec3(0, 0, 1000));
  RoundClock& clock = world.CreateObject("Clock").AddComponent<RoundClock>();
  clock.player = &player;

  // The joystick is disabled after 20 frames: the walk ends there and the stick is released.
  EXPECT_EQ(Run("goto Far Away 0.5 while playing\nprint @Hero.active\n"), Automation::Status::Finished)
      << failure;
  // The clock's 20th Update disables the joystick, and the script takes no further step after that
  // one.
  EXPECT_EQ(frames, 20);
  EXPECT_FALSE(Input::Of(world)->axisOverride().has_value());
  // The print shows that the script went on to its next line and that the player was still there.
  EXPECT_THAT(Lines(), ElementsAre("@Hero.active = true"));
  // A plain goto still insists on arriving.
  EXPECT_EQ(Run("goto Far Away 0.5\n"), Automation::Status::Failed);
  // 60 s is 3600 frames, far below Run's cap of 100000, so it is the goto that gives up and not
  // the loop.
  EXPECT_THAT(failure, HasSubstr("t.txt:1: goto Far Away: gave up after 60 s"));

  // The player gone (killed) ends it too.
  world.FindObjectOfType<FloatingJoystick>(true)->SetEnabled(true);
  // The count is far below zero by now, so it is armed again. With the joystick back on, only the
  // loss of the player can end this walk.
  clock.framesLeft = 10;
  clock.destroyPlayer = true;
  EXPECT_EQ(Run("goto Far Away 0.5 while playing\n"), Automation::Status::Finished) << failure;
  EXPECT_EQ(frames, 10);
  // The same missing player that ends a `while playing` walk quietly is a failure for a plain
  // goto.
  EXPECT_EQ(Run("goto Far Away 0.5\n"), Automation::Status::Failed);
  EXPECT_THAT(failure, HasSubstr("no active object is tagged \"Player\""));
}

// Printing recurses a level at a time; a value deeper than any the game holds is cut off.
TEST(AutomationScript, PrintingAVeryDeepValueStopsAtItsDepthLimit) {
  nlohmann::json deep = nlohmann::json::array({1});
  // Each pass wraps the value in one more list, giving 301 levels, well past the limit of 100.
  // Moving it saves copying the growing nest.
  for (int i = 0; i < 300; ++i) deep = nlohmann::json::array({std::move(deep)});
  std::string printed = automation::FormatValue(deep);
  EXPECT_THAT(printed, HasSubstr("nested more than 100 deep"));
  // The value's only number is the innermost 1, and the cut-off note contains "100". Equal
  // positions mean that the first 1 in the output belongs to the note.
  EXPECT_EQ(printed.find("1"), printed.find("100")) << "nothing below the limit is printed";
}

// Found by the script fuzzer: a line of blanks other than spaces and tabs split into no words.
TEST(AutomationScript, LinesOfAnyBlanksAreEmptyLines) {
  automation::Script script;
  std::string error;
  ASSERT_TRUE(automation::ParseScript("\v\n\f \t\n\vframes 1\f\n\v\r\n", "t.txt", script, error)) << error;
  // An ASSERT, because the next check indexes the first command.
  ASSERT_EQ(script.commands.size(), 1u);
  EXPECT_EQ(script.commands[0].line, 3);
}

}  // namespace
}  // namespace lk::test
