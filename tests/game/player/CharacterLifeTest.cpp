// The characters' life (the idle breath, the walk bob, the flinch when a cone starts to
// see them) is a look only: the shipped round, played by the same bots from the same
// seed, ends the same way and leaves everyone on the same spot with it as without it.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "app/Automation.h"
#include "engine/animation/Animator.h"
#include "engine/core/Random.h"
#include "engine/core/Schema.h"
#include "engine/core/SchemaValue.h"
#include "engine/platform/PreferencesStore.h"
#include "engine/scene/AssetDatabase.h"
#include "game/agents/FieldOfView.h"
#include "game/player/CharacterLife.h"
#include "tests/game/GameSceneFixture.h"

namespace lk {
namespace {

class CharacterLifeTest : public test::GameSceneTest {
 protected:
  struct Round {
    std::string line;             // the bots' closing "play:" line
    std::vector<Vec3> positions;  // every character's, at the end
    int flinches = 0;             // times a character went into its flinch
    bool bodyMoved = false;       // the player's body left its resting pose
  };

  Round Play(bool life) {
    Round round;
    NewScene();
    SetPrefs(nullptr);
    Rng().Seed(5);
    LoadGame();
    // A killed character goes with its animator: held by handles.
    std::vector<Ref<Animator>> characters;
    for (Controls* c : world->FindObjectsOfType<Controls>(true))
      if (Animator* a = c->GetComponent<Animator>()) characters.emplace_back(a);
    if (!life) {
      // The same controller without its breath, bob and flinch, and no one to flinch.
      auto plain = std::make_shared<AnimatorController>(*characters.front()->controller);
      for (AnimatorState& s : plain->states) s.clip.squash.clear();
      for (CharacterLife* l : world->FindObjectsOfType<CharacterLife>(true)) l->SetEnabled(false);
      for (const Ref<Animator>& a : characters) a->controller = plain;
    }
    automation::Script script;
    std::string error;
    EXPECT_TRUE(automation::ParseScript("press Survivor\nset UIManager.timer 15\nplay survivor\n", "life.txt",
                                        script, error))
        << error;
    Automation run(std::move(script));
    std::ostringstream out;
    run.out = &out;
    std::vector<bool> flinching(characters.size(), false);
    Ref<Transform> body = Player().transform().GetChild(0);
    const Vec3 rest(0.8f, 1.0f, 0.8f);  // the template's
    Automation::Status status = run.BeforeFrame(*world);
    for (int frame = 0; status == Automation::Status::Running && frame < 60 * 25; ++frame) {
      if (frame > 0) status = run.BeforeFrame(*world);
      if (status != Automation::Status::Running) break;
      world->Step(1.0f / 60.0f);
      run.AfterFrame(*world);
      for (size_t i = 0; i < characters.size(); ++i) {
        const Animator* a = characters[i].get();
        const bool now = a && a->IsInState("Flinch");
        round.flinches += now && !flinching[i];
        flinching[i] = now;
      }
      round.bodyMoved = round.bodyMoved || (body && body->localScale() != rest);
    }
    EXPECT_EQ(status, Automation::Status::Finished) << run.failure();
    std::istringstream lines(out.str());
    for (std::string l; std::getline(lines, l);)
      if (l.rfind("play:", 0) == 0) round.line = l;
    for (const Ref<Animator>& a : characters)
      round.positions.push_back(a ? a->transform().position() : Vec3(-1e9f));
    return round;
  }
};

TEST_F(CharacterLifeTest, TheRoundPlaysTheSameWithAndWithoutIt) {
  const Round plain = Play(false);
  const Round lively = Play(true);
  ASSERT_FALSE(plain.line.empty());
  EXPECT_EQ(lively.line, plain.line);
  EXPECT_EQ(lively.positions, plain.positions);
  EXPECT_EQ(plain.flinches, 0);
  EXPECT_FALSE(plain.bodyMoved);
  // The life did happen: cones met characters, and the player's body breathed or bobbed.
  EXPECT_GT(lively.flinches, 0);

  EXPECT_TRUE(lively.bodyMoved);
}

// What the flinch asks every frame, counted the slow way: whether a cone other than the
// character's own, switched on, lists it.
bool ListedByAnotherCone(World& w, const CharacterLife& life) {
  for (FieldOfView* cone : w.FindObjectsOfType<FieldOfView>(true)) {
    if (&cone->gameObject() == &life.gameObject() || !cone->isActiveAndEnabled()) continue;
    for (const Ref<Transform>& t : cone->visibleTargets)
      if (t.get() == &life.transform()) return true;
  }
  return false;
}

using CharacterSightTest = test::GameSceneTest;

// Over a played round (cones turning, characters killed), each frame's answer is the one
// the lists as that frame found them give.
TEST_F(CharacterSightTest, SeenFollowsTheConesListsEveryFrame) {
  Rng().Seed(3);
  LoadGame();
  std::vector<Ref<CharacterLife>> lives;
  for (CharacterLife* l : world->FindObjectsOfType<CharacterLife>(true)) lives.emplace_back(l);
  automation::Script script;
  std::string error;
  ASSERT_TRUE(automation::ParseScript("press Survivor\nset UIManager.timer 12\nplay survivor\n", "sight.txt",
                                      script, error))
      << error;
  Automation run(std::move(script));
  std::ostringstream out;
  run.out = &out;
  int seenFrames = 0, changes = 0;
  std::vector<bool> was(lives.size(), false);
  Automation::Status status = run.BeforeFrame(*world);
  for (int frame = 0; status == Automation::Status::Running && frame < 60 * 15; ++frame) {
    if (frame > 0) status = run.BeforeFrame(*world);
    if (status != Automation::Status::Running) break;
    std::vector<int> expected;
    for (const Ref<CharacterLife>& l : lives)
      expected.push_back(l && l->isActiveAndEnabled() ? ListedByAnotherCone(*world, *l) : -1);
    world->Step(1.0f / 60.0f);
    run.AfterFrame(*world);
    for (size_t i = 0; i < lives.size(); ++i) {
      const CharacterLife* l = lives[i].get();
      if (!l || expected[i] < 0) continue;
      ASSERT_EQ(l->seen(), expected[i] == 1) << l->name() << " at frame " << frame;
      seenFrames += l->seen();
      changes += l->seen() != was[i];
      was[i] = l->seen();
    }
  }
  EXPECT_GT(seenFrames, 0);
  EXPECT_GT(changes, 2);
}

// Lists written by the script between frames, as the automation writes them.
TEST_F(CharacterSightTest, SeenFollowsListsWrittenFromOutside) {
  struct Resolver : ReferenceResolver {
    World* w = nullptr;
    GameObject* ResolveObject(const std::string& path) override { return w->Find(path, true); }
    std::shared_ptr<void> ResolveAsset(std::type_index, const std::string&, const std::string&) override {
      return nullptr;
    }
  };
  // Each writes some cone's list; `watcher` is another agent, `me` the character asked about.
  enum class Write {
    OtherListsMe,
    OwnListsMe,
    OtherListsMeSwitchedOff,
    OtherListsMeThenSomeoneElse,
    OtherGone
  };
  const struct {
    Write write;
    bool seen;
  } cases[] = {
      {Write::OtherListsMe, true},
      {Write::OwnListsMe, false},
      {Write::OtherListsMeSwitchedOff, false},
      {Write::OtherListsMeThenSomeoneElse, false},
      {Write::OtherGone, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.write));
    NewScene();
    LoadGame();
    const std::vector<GameObject*> agents = world->FindGameObjectsWithTag("AI");
    ASSERT_GE(agents.size(), 3u);
    GameObject& me = *agents[0];
    GameObject& watcher = *agents[1];
    GameObject& someoneElse = *agents[2];
    Resolver resolver;
    resolver.w = world.get();
    auto write = [&](GameObject& cone, GameObject& target) {
      FieldOfView* fov = cone.GetComponent<FieldOfView>();
      const FieldDesc* field = fov->schema().FindField("visibleTargets");
      std::string error;
      ASSERT_TRUE(field->set(*fov, Json::array({schema_detail::PathOf(&target)}), &resolver, error)) << error;
    };
    // The start: nobody in anybody's cone.
    world->Step(1.0f / 60.0f);
    ASSERT_FALSE(me.GetComponent<CharacterLife>()->seen());
    switch (c.write) {
      case Write::OtherListsMe:
        write(watcher, me);
        break;
      case Write::OwnListsMe:
        write(me, me);
        break;
      case Write::OtherListsMeSwitchedOff:
        write(watcher, me);
        watcher.GetComponent<FieldOfView>()->SetEnabled(false);
        break;
      case Write::OtherListsMeThenSomeoneElse:
        write(watcher, me);
        world->Step(1.0f / 60.0f);
        ASSERT_TRUE(me.GetComponent<CharacterLife>()->seen());
        write(watcher, someoneElse);
        break;
      case Write::OtherGone:
        write(watcher, me);
        world->DestroyImmediate(&watcher);
        break;
    }
    world->Step(1.0f / 60.0f);
    EXPECT_EQ(me.GetComponent<CharacterLife>()->seen(), c.seen);
  }
}

// The swing whose events make the kill starts in the frame its trigger is set, from a
// flinch as from standing or running, and a flinch asked for mid-swing does not cut it.
TEST(CharacterAnimator, TheSwingIsNeverHeldBackByTheLife) {
  AssetDatabase::Instance().SetRoot(std::string(LOOKOUT_SOURCE_DIR) + "/assets");
  auto controller = AssetDatabase::Instance().Get<AnimatorController>("character");
  ASSERT_TRUE(controller);
  for (const char* from : {"Idle", "Run", "Flinch"}) {
    SCOPED_TRACE(from);
    World w;
    GameObject& guy = w.CreateObject("Guy");
    for (const char* part : {"Body", "Hats", "Weapons"}) w.CreateObject(part, &guy.transform());
    auto& anim = guy.AddComponent<Animator>();
    anim.controller = controller;
    anim.SetBool("isMoving", std::string(from) != "Idle");
    if (std::string(from) == "Flinch") anim.SetTrigger("flinch");
    w.Step(0.05f);
    ASSERT_EQ(anim.currentStateName(), from);
    anim.SetTrigger("slash");
    w.Step(0.01f);
    EXPECT_EQ(anim.currentStateName(), "Slash");
    anim.SetTrigger("flinch");
    w.Step(0.2f);
    EXPECT_EQ(anim.currentStateName(), "Slash");
    anim.ResetTrigger("flinch");
  }
}

}  // namespace
}  // namespace lk
