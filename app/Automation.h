#pragma once
// Runs an automation script against a world, between frames, the way a player would
// drive the game: the frontend calls BeforeFrame before each World::Step and AfterFrame
// after it. Works the same under the headless and the window frontend.
#include <functional>
#include <iosfwd>
#include <memory>
#include <nlohmann/json.hpp>
#include <string>
#include <utility>
#include <vector>

#include "app/AutomationScript.h"
#include "engine/navigation/GroundPathFinder.h"

namespace lk {

class Component;
class GameObject;
class PlayerBot;
class World;

class Automation {
 public:
  enum class Status {
    Running,   // waiting for frames to pass
    Finished,  // the last line ran without quit
    Quit,      // quit: exit code 0
    Failed,    // a failed expect, unknown name or failed command: exit code 1, see failure()
  };

  // goto gives up after this many game seconds.
  static constexpr double kGotoTimeLimit = 60.0;
  // goto plans its path again this often, and whenever the target has moved this far
  // from where the path was planned to.
  static constexpr double kGotoReplanSeconds = 0.5;
  static constexpr float kGotoReplanDistance = 0.5f;

  // play fails once a round has run this many game seconds without ending.
  static constexpr double kPlayTimeLimit = 600.0;

  explicit Automation(automation::Script script);
  ~Automation();

  // Runs every command that is due, up to the next one that waits for frames.
  Status BeforeFrame(World& world);
  // Counts the frame that just ran against waits and goto.
  void AfterFrame(World& world);

  // "script.txt:7: ..." when Failed.
  const std::string& failure() const { return failure_; }
  // The line of the next command, for "cut short at line N" notes; 0 when none is left.
  int pendingLine() const;
  bool done() const { return pc_ >= script_.commands.size() && block_ == Block::None; }

  // Writes a screenshot; the window frontend sets it. Without it `screenshot` warns and
  // the run goes on.
  std::function<bool(const std::string& path, std::string& error)> screenshot;
  // Told of each command that changes the game other than through the input (press, call,
  // set, role), once it has run; a replay records them.
  std::function<void(const automation::Command&)> acted;
  // Where print writes; standard output unless a test changes it.
  std::ostream* out;

  // Reading and writing values by name, shared with tests. False with `error` set.
  // Read takes one value, so not a target of every object (`Type@*`, `Type@#Tag`);
  // ReadEach gives one labelled value an addressed object ("AI@AI 3.startSpeed"), or
  // the single value under the expression as written. Write writes every addressed object.
  static bool Read(World& world, const automation::Target& target, nlohmann::json& value, std::string& error);
  static bool ReadEach(World& world, const automation::Target& target,
                       std::vector<std::pair<std::string, nlohmann::json>>& values, std::string& error);
  static bool Write(World& world, const automation::Target& target, const std::string& valueText,
                    std::string& error);
  // Finds an object by name ("Main Camera") or path ("Canvas/HUD/Text"), active ones first.
  static GameObject* FindObject(World& world, const std::string& nameOrPath);
  // The live instance of a component type by its type name, active and enabled ones first.
  static Component* FindComponent(World& world, const std::string& type, const std::string& object,
                                  std::string& error);

  // One object a `Type@*` / `Type@#Tag` / `@*` / `@#Tag` expression addresses: the
  // object, its first component of the type (none for @), and how print names it.
  struct Addressed {
    GameObject* object = nullptr;
    Component* component = nullptr;
    std::string label;
  };
  // Every object such an expression addresses, in creation order, active or not; false
  // with `error` saying what matched nothing.
  static bool Select(World& world, const automation::Target& target, std::vector<Addressed>& out,
                     std::string& error);

 private:
  enum class Block { None, Wait, Frames, Goto, Play };

  bool Execute(const automation::Command& c, World& world);
  bool Fail(const automation::Command& c, const std::string& message);
  // False (with failure_ set) when goto failed; sets `arrived`.
  bool StepGoto(World& world, bool& arrived);
  void PlanGoto(World& world, const GameObject& player, const Vec3& target);
  // Where to steer from `here`: the next corner of the path, or the target itself
  // once the path is walked (or when there is none).
  Vec3 GotoAim(const Vec3& here, const Vec3& target);
  // False (with failure_ set) when the round outlasted the limit; sets `ended`.
  bool StepPlay(World& world, bool& ended);

  automation::Script script_;
  size_t pc_ = 0;
  Block block_ = Block::None;
  const automation::Command* blocking_ = nullptr;
  double remaining_ = 0;  // seconds or frames
  double gotoElapsed_ = 0;
  // goto's path round the obstacles; path_[corner_] is the corner being walked to.
  GroundPathFinder pathFinder_;
  std::vector<Vec3> path_;
  size_t corner_ = 0;
  bool planned_ = false;
  Vec3 plannedTarget_{0.0f};
  double plannedAt_ = 0;
  std::unique_ptr<PlayerBot> bot_;  // while play runs
  double playElapsed_ = 0;
  bool quit_ = false;
  std::string failure_;
};

}  // namespace lk
