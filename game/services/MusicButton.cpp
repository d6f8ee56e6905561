/*
 * Draws the icon from AudioManager's switch and flips that switch on a tap; shownOn_ only records
 * what ShowIcon last drew and is never the setting itself.
 */
#include "game/services/MusicButton.h"

#include "engine/core/Schema.h"
#include "engine/ui/Image.h"
#include "game/match/AudioManager.h"

namespace lk {

LK_REGISTER_COMPONENT(MusicButton)

void MusicButton::Describe(Schema& s) {
  s.Setting("musicImg", &MusicButton::musicImg);
  s.Setting("musicOn", &MusicButton::musicOn);
  s.Setting("musicOff", &MusicButton::musicOff);
  s.ReadOnly("isMusicOn", &MusicButton::shownOn_);
  s.Operation("OnClickMusic", &MusicButton::OnClickMusic);
}

bool MusicButton::isMusicOn() const {
  const AudioManager* audio = AudioManager::Instance.get();
  return !audio || audio->musicOn();
}

// The stored switch is read by the sound manager's creation callback, before this shows.
void MusicButton::OnEnable() { ShowIcon(); }
// Draws again from the switch as it stands now, in case it changed since OnEnable.
void MusicButton::Start() { ShowIcon(); }

void MusicButton::OnClickMusic() {
  if (AudioManager* audio = AudioManager::Instance.get()) audio->SetMusicOn(!audio->musicOn());
  // Reads the switch back instead of assuming the flip: with no sound manager the icon stays on.
  ShowIcon();
}

void MusicButton::ShowIcon() {
  shownOn_ = isMusicOn();
  if (Image* img = musicImg.get()) img->sprite = shownOn_ ? musicOn : musicOff;
}

}  // namespace lk
