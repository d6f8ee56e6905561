#pragma once
// What happened in the round, kept for the recap on the end screens: the player's
// path sampled at a fixed step, and every generator switched on, kill, capture and
// first sighting of the player, each with the round time, the place and who did it.
// For the player's own end it also keeps the cone outline or the slash that did it.
//
// It only listens: the match code tells it what happened, and nothing it keeps feeds
// back into the round. Room for a round's worth is reserved as the scene starts, so
// a running round takes nothing from the heap here.
#include <string>
#include <vector>

#include "engine/core/Component.h"
#include "engine/math/Types.h"
#include "engine/render/Color.h"
#include "game/core/Singleton.h"

namespace lk {

class ButtonGenerator;
class Controls;
class FieldOfView;

class RoundRecord final : public Component {
  LK_COMPONENT(RoundRecord)
 public:
  static InstanceSlot<RoundRecord> instance;

  enum class Kind { Generator, Kill, Capture, Seen, Won, Lost };
  // `actor` did it to `subject` (indices into the cast, -1 for nobody); `index` is the
  // generator's number from 1 for a generator.
  struct Mark {
    Kind kind = Kind::Generator;
    float time = 0.0f;
    Vec3 where{0.0f};
    int actor = -1;
    int subject = -1;
    int index = 0;
  };
  // The cone or the slash that ended the player's round.
  struct Fatal {
    bool happened = false;
    bool slash = false;  // else a cone
    int by = -1;
    Vec3 eye{0.0f};  // the catcher's eye, or the killer's position
    Vec3 victim{0.0f};
    float reach = 0.0f;      // the slash's range
    std::vector<Vec3> cone;  // the cone's outline points, in world space, lowest yaw first
  };

  float sampleInterval = 0.25f;
  // The longest round the reserve is made for; a longer one stops adding path points.
  float roundSeconds = 120.0f;
  int markCapacity = 96;

  const std::vector<Vec3>& path() const { return path_; }
  const std::vector<Mark>& marks() const { return marks_; }
  const Fatal& fatal() const { return fatal_; }
  // The characters of the round; 0 is the player.
  int castSize() const { return static_cast<int>(cast_.size()); }
  Controls* castMember(int i) const;
  // "you" for the player, else the agent's colour ("Blue"), else its object name; the
  // colour is the agent's body colour.
  std::string NameOf(int who) const;
  Color ColorOf(int who) const;
  // The generators' places and numbers, in the scene's order.
  int generatorCount() const { return static_cast<int>(generators_.size()); }
  Vec3 GeneratorPosition(int index) const;

  void NoteGenerator(const ButtonGenerator& generator, const Controls* by);
  void NoteKill(const Controls& killer, const Controls& victim);
  void NoteCapture(const Controls& catcher, const Controls& caught, const FieldOfView* cone);

  // One line per mark, in time order: "0:12 Blue switched on generator 2".
  std::vector<std::string> TimelineLines() const;
  std::string Line(const Mark& m) const;
  // "M:SS" of a round time.
  static std::string Clock(float seconds);

  static void Describe(Schema& s);
  void Awake() override { instance = this; }
  void Start() override;
  void Update() override;
  void OnDestroy() override;

 private:
  int IndexOf(const Controls* c) const;
  float Now() const;
  void Add(const Mark& m);
  void TakeRoll();
  // Marks a kill or capture; true when it is the one that ended the player's round, whose
  // cone or slash the caller then fills in.
  bool NoteEnding(Kind kind, const Controls& by, const Controls& victim);
  void OnWin();
  void OnLose();
  void OnGameOver();
  Vec3 PlayerPosition() const;

  std::vector<Ref<Controls>> cast_;
  std::vector<Ref<ButtonGenerator>> generators_;
  std::vector<Ref<FieldOfView>> cones_;  // parallel to cast_, null where none
  std::vector<std::string> names_;       // parallel to cast_, as the round started
  std::vector<Color> colors_;
  std::vector<char> sawPlayer_;  // parallel to cast_: the sighting was noted
  std::vector<Vec3> path_;
  std::vector<Mark> marks_;
  Fatal fatal_;
  float sinceSample_ = 0.0f;
  bool sampling_ = false;
  bool ended_ = false;
};

}  // namespace lk
