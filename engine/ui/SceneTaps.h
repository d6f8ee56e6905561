#pragma once
// Taps the interface did not take go to the 3D scene: a ray from the main camera
// through the tap's point, against every collider the default query sees, and the
// object it hits first gets OnMouseDown on each of its enabled components. Runs right
// after the interface's taps (step 1 of the frame), so a tap on a button never also
// reaches what is behind it.
#include "engine/core/World.h"

namespace lk {

class SceneTaps : public WorldSystem {
 public:
  void BeginFrame(World& world) override;
};

}  // namespace lk
