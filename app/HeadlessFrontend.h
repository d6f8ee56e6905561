#pragma once
// No window and no GPU: fixed time steps, as fast as the machine allows.
#include "app/Frontend.h"

namespace lk {

class World;

class HeadlessFrontend : public Frontend {
 public:
  bool Open(Session& session, std::string& error) override { return true; }
  int Run(Session& session) override;

  // Called just before and just after each frame's step when set, with the frame's number
  // from 0: lets a measuring tool that runs the game through RunApp see the frames (the
  // game itself sets none).
  using StepObserver = void (*)(World& world, long long frame, bool after);
  static inline StepObserver stepObserver = nullptr;
};

}  // namespace lk
