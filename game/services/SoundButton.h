#pragma once
// The sound toggle: its icon shows the sound manager's switch, a tap flips it. The
// switch lives in the sound manager, which outlives scene loads, so every copy of this
// toggle shows the same setting.
#include <memory>

#include "engine/core/Component.h"

namespace lk {

class Image;
class Sprite;

class SoundButton final : public Component {
  LK_COMPONENT(SoundButton)
 public:
  Ref<Image> soundImg;
  std::shared_ptr<Sprite> soundOn;
  std::shared_ptr<Sprite> soundOff;

  // On when there is no sound manager: nothing is muted then.
  bool isSoundOn() const;
  void OnClickSound();

  static void Describe(Schema& s);
  void OnEnable() override;
  void Start() override;

 private:
  void ShowIcon();

  bool shownOn_ = true;
};

}  // namespace lk
