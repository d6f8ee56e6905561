#pragma once
// What interface widgets that draw share: a colour and whether taps stop on them.
// A tap lands on the top-most raycast target under it and goes to the nearest
// button or input field on that object or above it; a target with none above it
// still takes the tap, so the scene behind does not get it.
#include "engine/core/Component.h"
#include "engine/render/Color.h"

namespace lk {

class Graphic : public Component {
 public:
  Color color = Color::White();
  bool raycastTarget = true;

  static void Describe(Schema& s);
};

}  // namespace lk
