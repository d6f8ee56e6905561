#pragma once
// The music toggle: its icon shows the sound manager's music switch, a tap flips it (the
// sound manager stores it). Like the sound toggle, every copy shows the one setting.
#include <memory>

#include "engine/core/Component.h"

namespace lk {

class Image;
class Sprite;

class MusicButton final : public Component {
  LK_COMPONENT(MusicButton)
 public:
  Ref<Image> musicImg;
  std::shared_ptr<Sprite> musicOn;
  std::shared_ptr<Sprite> musicOff;

  // On when there is no sound manager, as nothing is switched off then.
  bool isMusicOn() const;
  void OnClickMusic();

  static void Describe(Schema& s);
  void OnEnable() override;
  void Start() override;

 private:
  void ShowIcon();

  bool shownOn_ = true;
};

}  // namespace lk
