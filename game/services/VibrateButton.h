#pragma once
// The vibration toggle: its icon shows the setting, a tap flips and stores it.
#include <memory>

#include "engine/core/Component.h"
#include "game/core/Singleton.h"

namespace lk {

class Image;
class Sprite;

class VibrateButton final : public Component {
  LK_COMPONENT(VibrateButton)
 public:
  static InstanceSlot<VibrateButton> instance;

  Ref<Image> vibrateImg;
  std::shared_ptr<Sprite> vibrateOn;
  std::shared_ptr<Sprite> vibrateOff;
  bool isVibrate = true;
  int boolValue = 0;

  void OnClickVibrate();

  static void Describe(Schema& s);
  void Awake() override;
  void Start() override;

 private:
  void ShowIcon();

  bool loaded_ = false;  // started: the store has been read
};

}  // namespace lk
