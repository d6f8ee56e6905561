/*
 * Pins down how an impostor kills and how it hides as a prop, for the player's character and for
 * agents. A kill runs in two steps: KillRange picks closestGuy and sets the "slash" trigger, then
 * Slash acts on that target, leaving a body and a splatter and updating the referee's counters.
 * Some tests call these steps by hand to look at one alone, others hold the joystick or set an
 * agent's speed and let frames carry the whole chain. Destruction is checked a frame after the
 * slash, through Ref handles that turn invalid once the object is gone.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <set>

#include "tests/game/RoundFixture.h"

namespace lk {
namespace {

// Managers and joystick exist before each test body runs. A test that calls NewScene and needs
// managers has to make them again.
class ImpostorTest : public test::RoundTest {
 protected:
  ImpostorTest() {
    OnPhoneWithVibration();
    MakeManagers();
    MakeJoystick();
  }
  Controls& MakeSurvivor(const std::string& name, Vec3 at) {
    Controls& c = MakeCharacter(name, "AI", at);
    c.isSurvivor = true;
    // A victim that does not look: these tests are about the kill, not about being seen.
    c.GetComponent<FieldOfView>()->SetEnabled(false);
    return c;
  }
  // Grouped by template name, not by order of placement, so callers rely on the count alone and
  // take the current prop from spawnedProp.
  std::vector<GameObject*> Props() const {
    std::vector<GameObject*> out;
    for (const char* name : {"Crate", "Barrel", "Rock"})
      for (GameObject* p : Named(name)) out.push_back(p);
    return out;
  }
  // The whole angles x, y, z from 0 to 179 for which the rotation is Euler(x, y, z), or
  // nothing when there are none. Straight up (x = 90) yaw and roll are one turn and
  // cannot be told apart: they come back as -1.
  static std::optional<Vec3> WholeAnglesUpTo179(const Quat& q) {
    // Brings an angle into one turn while tolerating float noise about zero: 359.997 becomes
    // -0.003 and -0.003 stays as it is, so both round to 0 and not to 360, which the range check
    // would refuse.
    auto norm = [](float a) {
      a = std::fmod(a, 360.0f);
      if (a < -0.005f) a += 360.0f;
      return a > 359.995f ? a - 360.0f : a;
    };
    // Accepts the triple only if each angle lies within 0.01 of a whole number and in 0 to 179.
    // One bad angle rejects all three.
    auto whole = [&](float x, float y, float z) -> std::optional<Vec3> {
      Vec3 v(norm(x), norm(y), norm(z));
      for (int i = 0; i < 3; ++i) {
        if (std::abs(v[i] - std::round(v[i])) > 0.01f) return std::nullopt;
        v[i] = std::round(v[i]);
        if (v[i] < 0.0f || v[i] > 179.0f) return std::nullopt;
      }
      return v;
    };
    Vec3 e = EulerAngles(q);
    if (std::abs(e.x - 90.0f) < 0.01f) {
      // Only the difference of yaw and roll survives here, so it may be negative. A reading of 330
      // fails as a pure yaw but passes as a roll of 360 - 330 = 30; a reading of 180 fails both
      // ways, since no two angles in the range differ by that much.
      if (whole(90.0f, e.y, 0.0f) || whole(90.0f, 0.0f, 360.0f - e.y)) return Vec3(90.0f, -1.0f, -1.0f);
      return std::nullopt;
    }
    // A tilt past 90 reads back as 180 - x with yaw and roll half a turn round.
    if (auto v = whole(e.x, e.y, e.z)) return v;
    // Euler(120, 40, 70) reads back as (60, 220, 250). The direct attempt fails on 220, and this
    // one recovers 180 - 60 = 120, 220 - 180 = 40 and 250 - 180 = 70.
    return whole(180.0f - e.x, e.y - 180.0f, e.z - 180.0f);
  }
};

// The grazing case puts a centre at 1.85, outside the range of 1.5, and still expects a kill: the
// overlap is with the victim's body, not with its centre.
TEST_F(ImpostorTest, KillQueryTakesTheFirstOverlapThatIsNoImpostorWithNoFacingTest) {
  struct Other {
    const char* name;
    Vec3 at;
    bool impostor;
  };
  struct Case {
    const char* what;
    std::vector<Other> others;  // in creation order, which is the query's order
    const char* victim;         // nullptr: no kill
  };
  // The killer stands at the origin looking along +z; its kill range is 1.5.
  for (const Case& c : std::vector<Case>{
           {"the first found, behind it, not the nearer one ahead",
            {{"Behind", {0, 0, -1.2f}, false}, {"Ahead", {0, 0, 0.5f}, false}},
            "Behind"},
           {"the partner is passed over",
            {{"Partner", {0, 0, 0.6f}, true}, {"Aside", {1, 0, 0}, false}},
            "Aside"},
           {"only the partner in range", {{"Partner", {0, 0, 0.6f}, true}}, nullptr},
           {"a body that grazes the range counts", {{"Grazing", {0, 0, 1.85f}, false}}, "Grazing"},
           {"out of range", {{"Far", {0, 0, 2.5f}, false}}, nullptr}}) {
    // A fresh scene for each case keeps the last case's characters out of the overlap, where
    // creation order decides the winner.
    NewScene();
    Controls& killer = Impostor(MakeCharacter("Killer", "AI", Vec3(0)));
    for (const Other& o : c.others) {
      Controls& other = MakeSurvivor(o.name, o.at);
      // MakeSurvivor has already set isSurvivor, so a partner needs both flags turned round.
      other.isImpostor = o.impostor;
      other.isSurvivor = !o.impostor;
    }
    killer.isInput = true;
    // Called directly, with no frame run after it, so the trigger is still there to be read before
    // a swing can take it.
    killer.KillRange();
    GameObject* chosen = killer.closestGuy.get();
    EXPECT_EQ(chosen ? chosen->name() : "none", c.victim ? c.victim : "none") << c.what;
    EXPECT_EQ(killer.anim->IsTriggerSet("slash"), c.victim != nullptr) << c.what;

    // Undriven, the same query changes nothing.
    killer.closestGuy.reset();
    // Target and trigger are both cleared first; left over from the driven call, they would look
    // like results of this one.
    killer.anim->ResetTrigger("slash");
    killer.isInput = false;
    killer.KillRange();
    EXPECT_FALSE(killer.closestGuy.valid()) << c.what;
    EXPECT_FALSE(killer.anim->IsTriggerSet("slash")) << c.what;
  }
}

TEST_F(ImpostorTest, PlayersSlashesLeaveABodyInEachVictimsColourAndASplatter) {
  // Two kills are to bring this from 7 down to 5.
  referee->survivorCounter = 7;
  Controls& player = Impostor(MakeCharacter("Player", "Player", Vec3(0)));
  Controls& first = MakeSurvivor("AI 1", Vec3(1, 0, 0));
  first.transform().SetRotation(Euler(0, 30, 0));
  Controls& second = MakeSurvivor("AI 2", Vec3(-1, 0, 0.5f));
  second.transform().SetRotation(Euler(0, 200, 0));
  Frames(1);
  int kills = 0;
  for (Controls* victim : {&first, &second}) {
    // Position, yaw and material are read before the slash, because the victim is gone by the time
    // the body is compared with it.
    const Vec3 at = victim->transform().position();
    const float yaw = victim->transform().eulerAngles().y;
    auto colour = BodyMaterial(victim->gameObject());
    Ref<GameObject> gone(&victim->gameObject());
    // Target and trigger are set by hand in place of KillRange, which fixes the order of the
    // victims whatever the overlap would have found.
    player.closestGuy = &victim->gameObject();
    player.anim->SetTrigger("slash");
    player.Slash();
    EXPECT_FALSE(player.anim->IsTriggerSet("slash"));
    Frames(1);
    ++kills;
    EXPECT_FALSE(gone.valid());

    auto bodies = Named("Dead Body");
    // Bodies and splatters pile up over the loop, so the count must equal the kills so far, and
    // back() is taken as the newest.
    ASSERT_EQ(bodies.size(), static_cast<size_t>(kills));
    Transform& body = bodies.back()->transform();
    EXPECT_LT(Distance(body.position(), at), 1e-5f);
    // The shipped body is modelled level at its root (the tilt is on its child).
    EXPECT_LT(QuatAngle(body.rotation(), Euler(0, yaw, 0)), 0.01f)
        << "lies as modelled, facing the victim's way";
    EXPECT_EQ(BodyMaterial(body.gameObject()), colour);
    auto splatters = Named("Blood Splatter");
    ASSERT_EQ(splatters.size(), static_cast<size_t>(kills));
    EXPECT_LT(Distance(splatters.back()->transform().position(), at), 1e-5f);
    // The splatter hangs from nothing; as a child of the victim it would be destroyed along with
    // it.
    EXPECT_EQ(splatters.back()->transform().parent(), nullptr);
  }
  // Each body keeps its own victim's colour.
  EXPECT_NE(BodyMaterial(*Named("Dead Body")[0]), BodyMaterial(*Named("Dead Body")[1]));
  EXPECT_EQ(referee->killCounter, 2);
  EXPECT_EQ(referee->survivorCounter, 5);
  EXPECT_EQ(Vibrations(), (std::vector<int>{40, 40}));
}

TEST_F(ImpostorTest, SlashAtAVictimAlreadyKilledDoesNothingAndKeepsTheTrigger) {
  referee->survivorCounter = 3;
  Controls& player = Impostor(MakeCharacter("Player", "Player", Vec3(0)));
  Controls& partner = Impostor(MakeCharacter("AI 1", "AI", Vec3(2, 0, 0)));
  Controls& victim = MakeSurvivor("AI 2", Vec3(1, 0, 0));
  // Both impostors hold the same target, as they would if each had found it before either struck.
  player.closestGuy = &victim.gameObject();
  partner.closestGuy = &victim.gameObject();
  Frames(1);
  partner.Slash();  // the partner strikes first
  // This frame lets the destruction land, so the player's closestGuy is stale by the time it
  // slashes.
  Frames(1);
  player.anim->SetTrigger("slash");
  player.Slash();
  // A slash that kills clears the trigger, so finding it still set shows that Slash gave up before
  // doing any of its work.
  EXPECT_TRUE(player.anim->IsTriggerSet("slash"));
  EXPECT_EQ(Named("Dead Body").size(), 1u);
  EXPECT_EQ(Named("Blood Splatter").size(), 1u);
  EXPECT_EQ(referee->killCounter, 0);
  // The death is counted once, 3 to 2. The kill counter stays at 0 and the phone still, since the
  // partner struck and not the player.
  EXPECT_EQ(referee->survivorCounter, 2);
  EXPECT_TRUE(Vibrations().empty());
}

TEST_F(ImpostorTest, PlayerAtRestStandsAsAPropAndCannotKill) {
  Controls& player = Impostor(MakeSeer("Player", "Player", Vec3(0)));
  Controls& survivor = MakeSurvivor("AI 1", Vec3(0, 0, 1));
  Frames(1);
  ASSERT_TRUE(player.hasSpawnedProp);
  GameObject* prop = player.spawnedProp.get();
  ASSERT_NE(prop, nullptr);
  EXPECT_EQ(prop->transform().position(), player.propsSpawnPoint->position());
  // The camera follows the prop while the character is hidden.
  EXPECT_EQ(rig->target.get(), &prop->transform());
  EXPECT_FALSE(player.VisualCharacterObj()->activeSelf());
  EXPECT_FALSE(player.HatPos()->gameObject().activeSelf());
  EXPECT_FALSE(player.knife->activeSelf());
  EXPECT_FALSE(player.controller->enabled());

  // A whole second with a survivor 1 unit away, inside the kill range of 1.5, shows that hiding is
  // what prevents the kill.
  Frames(60);
  EXPECT_NE(world->Find("AI 1"), nullptr);
  EXPECT_FALSE(survivor.gameObject().destroyRequested());
  EXPECT_FALSE(player.anim->IsTriggerSet("slash"));
  EXPECT_TRUE(Named("Dead Body").empty());
  EXPECT_EQ(Props().size(), 1u) << "one prop, placed on coming to rest";
  EXPECT_EQ(player.spawnedProp.get(), prop);

  // Driven again, it steps out where the prop stands, and kills.
  prop->transform().SetPosition(Vec3(0.5f, 0.9f, 0.25f));
  Ref<GameObject> propRef(prop);
  // With no speed of its own the player stays exactly where it steps out, so its position can be
  // compared without a tolerance.
  player.speed = 0.0f;
  HoldAxis(0, 1);
  // The joystick reader comes after Controls (the scene adds it to the template's
  // components), so the first frame still finds the player at rest. On the next the
  // trigger starts the swing, which takes it, and the one after sets it again.
  Frames(1);
  EXPECT_TRUE(propRef.valid()) << "still at rest the first frame";
  Frames(2);
  EXPECT_EQ(player.anim->currentStateName(), "Slash");
  EXPECT_FALSE(propRef.valid());
  EXPECT_FALSE(player.hasSpawnedProp);
  // It takes x and z from the prop but not the height: 0.9 is dropped and y stays 0. From here the
  // survivor is about 0.9 away, inside the range.
  EXPECT_EQ(player.transform().position(), Vec3(0.5f, 0.0f, 0.25f));
  EXPECT_TRUE(player.VisualCharacterObj()->activeSelf());
  EXPECT_TRUE(player.controller->enabled());
  EXPECT_EQ(player.closestGuy.get(), &survivor.gameObject());
  EXPECT_TRUE(player.anim->IsTriggerSet("slash"));
}

TEST_F(ImpostorTest, EveryPropIsARandomTemplateTiltedByWholeAnglesFrom0To179) {
  Controls& player = Impostor(MakeCharacter("Player", "Player", Vec3(0)));
  player.speed = 0.0f;  // driven without going anywhere
  std::set<std::string> kinds;
  // Each bound starts at the opposite end, so the first angle read replaces both.
  Vec3 lo(179.0f), hi(0.0f);
  // If the 180 values are equally likely, a given end is missed in 1500 draws about twice in
  // 10,000 runs, (179/180)^1500. Far fewer rounds would make the check on both ends fail by
  // chance.
  for (int i = 0; i < 1500; ++i) {
    HoldAxis(1, 0);
    // Two frames for each change of input, because Controls runs before the joystick reader and
    // sees the new axis a frame late.
    Frames(2);
    ASSERT_FALSE(player.hasSpawnedProp);
    ReleaseAxis();
    Frames(2);
    ASSERT_TRUE(player.hasSpawnedProp);
    ASSERT_EQ(Props().size(), 1u);
    GameObject* prop = player.spawnedProp.get();
    ASSERT_NE(prop, nullptr);
    kinds.insert(prop->name());
    std::optional<Vec3> angles = WholeAnglesUpTo179(prop->transform().rotation());
    ASSERT_TRUE(angles) << "placement " << i;
    for (int k = 0; k < 3; ++k) {
      // The -1 marks of a straight-up tilt say nothing about yaw or roll and would otherwise pull
      // the lower bound below 0.
      if ((*angles)[k] < 0.0f) continue;
      lo[k] = std::min(lo[k], (*angles)[k]);
      hi[k] = std::max(hi[k], (*angles)[k]);
    }
  }
  EXPECT_EQ(kinds.size(), props.size());
  // Both ends of the range come up for each angle.
  EXPECT_EQ(lo, Vec3(0.0f));
  EXPECT_EQ(hi, Vec3(179.0f));
}

TEST_F(ImpostorTest, AgentImpostorHidesAtSpeedZeroAndReturnsToItsPropWhenMoving) {
  struct Case {
    float speed;
    bool showKnife;
    bool moving, knifeShown;
  };
  for (Case c :
       {Case{0.0f, true, false, false}, Case{0.001f, true, true, true}, Case{2.5f, false, true, false}}) {
    NewScene();
    MakeManagers();
    Controls& agent = Impostor(MakeAgent("AI 1", Vec3(0)));
    agent.aiShowKnife = c.showKnife;
    Frames(1);  // not started: speed 0, so a prop
    GameObject* prop = agent.spawnedProp.get();
    ASSERT_NE(prop, nullptr) << c.speed;
    EXPECT_FALSE(agent.isInput);
    // Moved away from the agent's start, so that stepping out at the prop can be told from never
    // having left the origin.
    prop->transform().SetPosition(Vec3(3, 0.7f, -2));
    Ref<GameObject> propRef(prop);

    Brain(agent).movementSpeed = c.speed;
    Frames(1);
    EXPECT_EQ(agent.VisualCharacterObj()->activeSelf(), c.moving) << c.speed;
    EXPECT_EQ(agent.HatPos()->gameObject().activeSelf(), c.moving) << c.speed;
    EXPECT_EQ(agent.controller->enabled(), c.moving) << c.speed;
    EXPECT_EQ(agent.knife->activeSelf(), c.knifeShown) << c.speed;
    EXPECT_EQ(agent.hasSpawnedProp, !c.moving) << c.speed;
    EXPECT_EQ(agent.isInput, c.moving) << c.speed;
    EXPECT_EQ(propRef.valid(), !c.moving) << c.speed;
    // The agent at speed 0 is still a prop, so there is no stepping out to measure.
    if (!c.moving) continue;
    // At the prop's x and z, at its own height (then its first step of the frame).
    Vec3 at = agent.transform().position();
    // One frame of travel at most, plus rounding: 2.5 / 60 + 0.0001, about 0.042.
    const float step = c.speed / 60.0f + 1e-4f;
    EXPECT_NEAR(at.x, 3.0f, step) << c.speed;
    EXPECT_NEAR(at.z, -2.0f, step) << c.speed;
    EXPECT_EQ(at.y, 0.0f) << c.speed;
  }
}

TEST_F(ImpostorTest, UnarmedAgentBaresItsSlashKnifeOnlyThroughTheSwing) {
  Controls& agent = Impostor(MakeAgent("AI 1", Vec3(0)));
  Brain(agent).movementSpeed = 3.0f;
  agent.aiShowKnife = false;
  Controls& victim = MakeSurvivor("AI 2", Vec3(0, 0, 1));  // faces away: it does not see the agent
  Ref<GameObject> victimRef(&victim.gameObject());
  Frames(1);
  // Set again once the first frame has run, so the agent is moving in the frames that follow
  // whatever its start did to the speed.
  Brain(agent).movementSpeed = 3.0f;
  bool carried = false, bared = false, baredAtTheHit = false;
  // Ends at the kill, or after 60 frames so that a missing kill fails the test instead of hanging
  // it.
  for (int i = 0; i < 60 && victimRef.valid(); ++i) {
    Frames(1);
    carried |= agent.knife->activeSelf();
    bared |= agent.animKnife->activeSelf();
    // True on the last pass alone, so it records the knife in the very frame the victim
    // disappears.
    if (!victimRef.valid()) baredAtTheHit = agent.animKnife->activeSelf();
  }
  EXPECT_FALSE(victimRef.valid()) << "the swing's hit killed it";
  EXPECT_FALSE(carried);
  EXPECT_TRUE(bared);
  EXPECT_TRUE(baredAtTheHit);
  Frames(30);
  EXPECT_FALSE(agent.animKnife->activeSelf()) << "hidden again at the swing's end";
  EXPECT_EQ(Named("Dead Body").size(), 1u);
  EXPECT_EQ(referee->killCounter, 0) << "only the player's kills count";
}

TEST_F(ImpostorTest, PlayersSwingPlaysTheSlashSoundAndKills) {
  referee->survivorCounter = 1;
  // Any value other than 1 would do: the swing has to raise it to full volume.
  sfxSource->volume = 0.3f;
  Controls& player = Impostor(MakeCharacter("Player", "Player", Vec3(0)));
  // Held at the origin, the player keeps the survivor 1 unit behind it and within range.
  player.speed = 0.0f;
  Controls& victim = MakeSurvivor("AI 1", Vec3(0, 0, -1));  // behind it
  Ref<GameObject> victimRef(&victim.gameObject());
  HoldAxis(0, 1);
  for (int i = 0; i < 60 && victimRef.valid(); ++i) Frames(1);
  EXPECT_FALSE(victimRef.valid());
  ASSERT_FALSE(sfxSource->played().empty());
  EXPECT_EQ(sfxSource->played().front().clip, "slash");
  EXPECT_TRUE(sfxSource->played().front().oneShot);
  EXPECT_EQ(sfxSource->volume, 1.0f);
  EXPECT_FALSE(player.animKnife->activeSelf()) << "the player's swing shows no slash knife";
  EXPECT_EQ(referee->killCounter, 1);
  EXPECT_EQ(referee->survivorCounter, 0);
  EXPECT_EQ(Vibrations(), std::vector<int>{40});
}

TEST_F(ImpostorTest, AgentKillingThePlayerLeavesTheCameraOnTheSpot) {
  referee->survivorCounter = 4;
  Controls& player = MakeCharacter("Player", "Player", Vec3(2, 0, 3));
  player.isSurvivor = true;
  Controls& agent = Impostor(MakeCharacter("AI 1", "AI", Vec3(2, 0, 2)));
  rig->target = &player.transform();
  rig->StartGameCamera();
  Frames(1);
  agent.closestGuy = &player.gameObject();
  agent.Slash();
  Frames(1);
  EXPECT_EQ(world->FindWithTag("Player"), nullptr);
  // The camera's old target died with the player, so the rig must now hold another transform, left
  // where the player stood.
  Transform* spot = rig->target.get();
  ASSERT_NE(spot, nullptr);
  EXPECT_EQ(spot->position(), Vec3(2, 0, 3));
  EXPECT_FALSE(rig->inPlay);
  // The spot (2, 0, 3) plus this offset gives (2, 3, 0), where the camera has to come to rest
  // below.
  EXPECT_EQ(rig->offsetPosition, Vec3(0, 3, -3));
  EXPECT_EQ(referee->killCounter, 0);
  EXPECT_EQ(referee->survivorCounter, 3);
  // The player's own death buzzes for 80, against 40 for a kill the player makes.
  EXPECT_EQ(Vibrations(), std::vector<int>{80});
  Frames(120);
  EXPECT_LT(Distance(rig->transform().position(), Vec3(2, 3, 0)), 0.01f)
      << "the camera settles over the spot";
}

}  // namespace
}  // namespace lk
