#pragma once
// The pause panel's reduced-motion switch: its label shows the stored switch, a tap flips
// it and stores it at once, so the next launch starts with it.
#include <string>

#include "engine/core/Component.h"

namespace lk {

class Text;

class MotionButton final : public Component {
  LK_COMPONENT(MotionButton)
 public:
  Ref<Text> label;
  std::string onText = "REDUCED MOTION: ON";
  std::string offText = "REDUCED MOTION: OFF";

  void OnClickMotion();

  static void Describe(Schema& s);
  void OnEnable() override { ShowState(); }
  void Start() override { ShowState(); }

 private:
  void ShowState();

  bool shownOn_ = false;
};

}  // namespace lk
