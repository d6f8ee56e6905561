/*
 * Draws the icon from the sound manager's switch and flips that switch on a click. Each path ends
 * in ShowIcon, which reads the switch again instead of relying on the value it drew last.
 */
#include "game/services/SoundButton.h"

#include "engine/core/Schema.h"
#include "engine/ui/Image.h"
#include "game/match/AudioManager.h"

namespace lk {

LK_REGISTER_COMPONENT(SoundButton)

void SoundButton::Describe(Schema& s) {
  s.Setting("soundImg", &SoundButton::soundImg);
  s.Setting("soundOn", &SoundButton::soundOn);
  s.Setting("soundOff", &SoundButton::soundOff);
  // Exposes the state last drawn, which follows a change made elsewhere only at the next ShowIcon.
  s.ReadOnly("isSoundOn", &SoundButton::shownOn_);
  s.Operation("OnClickSound", &SoundButton::OnClickSound);
}

bool SoundButton::isSoundOn() const {
  const AudioManager* audio = AudioManager::Instance.get();
  return !audio || audio->soundOn();
}

// Another toggle may have flipped the switch while this one was hidden.
void SoundButton::OnEnable() { ShowIcon(); }
void SoundButton::Start() { ShowIcon(); }

void SoundButton::OnClickSound() {
  // With no manager nothing flips, and the icon stays on.
  if (AudioManager* audio = AudioManager::Instance.get()) audio->SetSoundOn(!audio->soundOn());
  ShowIcon();
}

void SoundButton::ShowIcon() {
  shownOn_ = isSoundOn();
  if (Image* img = soundImg.get()) img->sprite = shownOn_ ? soundOn : soundOff;
}

}  // namespace lk
