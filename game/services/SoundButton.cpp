#include "game/services/SoundButton.h"

#include "engine/core/Schema.h"
#include "engine/ui/Image.h"
#include "game/match/AudioManager.h"

namespace lk {

LK_REGISTER_COMPONENT(SoundButton)

void SoundButton::Describe(Schema& s) {
  s.Field("soundImg", soundImg);
  s.Field("soundOn", soundOn);
  s.Field("soundOff", soundOff);
  s.ReadOnly("isSoundOn", shownOn_);
  s.Operation("OnClickSound", [this] { OnClickSound(); });
}

bool SoundButton::isSoundOn() const {
  const AudioManager* audio = AudioManager::Instance.get();
  return !audio || audio->soundOn();
}

// Another toggle may have flipped the switch while this one was hidden.
void SoundButton::OnEnable() { ShowIcon(); }
void SoundButton::Start() { ShowIcon(); }

void SoundButton::OnClickSound() {
  if (AudioManager* audio = AudioManager::Instance.get()) audio->SetSoundOn(!audio->soundOn());
  ShowIcon();
}

void SoundButton::ShowIcon() {
  shownOn_ = isSoundOn();
  if (Image* img = soundImg.get()) img->sprite = shownOn_ ? soundOn : soundOff;
}

}  // namespace lk
