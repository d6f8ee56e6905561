/*
 * Checks which generator the arrow pointer picks and the heading it then takes. Each frame the
 * pointer looks for the nearest generator that is not pressed, keeps it in targetPos and turns
 * towards it. Once none is left it holds on to the last one. The tests place generators at known
 * distances, switch some on and read the target and rotation after a frame.
 */
#include <gtest/gtest.h>

#include "engine/math/MathUtil.h"
#include "game/match/ButtonGenerator.h"
#include "game/player/Pointer.h"
#include "tests/game/GameFixture.h"

namespace lk {
namespace {

class PointerTest : public test::GameTest {
 protected:
  // Heading only, flipped over about x (see the pointer's turn).
  static Quat Facing(float yaw) { return Euler(180.0f, yaw, 0.0f); }

  Pointer& pointer = Make<Pointer>("Arrow Pointer");
};

TEST_F(PointerTest, NearestGeneratorStillOffWinsAndATieGoesToTheLaterOne) {
  struct Case {
    const char* label;
    bool firstOn, secondOn, nearOn;
    const char* expected;
    float yaw;
  };
  // "Near" is created last but stands closest; the other two tie at 3 units.
  const Case cases[] = {
      {"nearest off wins", false, false, false, "Near", 0.0f},
      {"tie goes to the later", false, false, true, "Second", 270.0f},
      {"only the earlier off", false, true, true, "First", 90.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    // The fixture's own pointer belongs to the scene being replaced, so each case makes another.
    NewScene();
    Pointer& p = Make<Pointer>("Arrow Pointer");
    ButtonGenerator& first = MakeGenerator("First", Vec3(3, 0, 0));
    ButtonGenerator& second = MakeGenerator("Second", Vec3(-3, 0, 0));
    ButtonGenerator& nearest = MakeGenerator("Near", Vec3(0, 0, 1));
    // Set directly, before the first frame, so the pointer's first search already sees these
    // states.
    first.isPressed = c.firstOn;
    second.isPressed = c.secondOn;
    nearest.isPressed = c.nearOn;
    Frames(1);
    ASSERT_TRUE(p.targetPos.valid());
    EXPECT_EQ(p.targetPos->gameObject().name(), c.expected);
    EXPECT_LT(QuatAngle(p.transform().rotation(), Facing(c.yaw)), 0.01f);
  }
}

TEST_F(PointerTest, KeepsItsLastTargetOnceEveryGeneratorIsOn) {
  ButtonGenerator& first = MakeGenerator("First", Vec3(0, 0, 2));
  ButtonGenerator& second = MakeGenerator("Second", Vec3(0, 0, -5));
  Frames(1);
  ASSERT_EQ(pointer.targetPos.get(), &first.transform());
  // With the one at 2 units on, the search has to move out to the one at 5, straight behind at yaw
  // 180.
  first.ButtonPressed();
  Frames(1);
  ASSERT_EQ(pointer.targetPos.get(), &second.transform());
  second.ButtonPressed();
  Frames(3);
  EXPECT_EQ(pointer.targetPos.get(), &second.transform());
  EXPECT_LT(QuatAngle(pointer.transform().rotation(), Facing(180.0f)), 0.01f);
}

}  // namespace
}  // namespace lk
