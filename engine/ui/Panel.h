#pragma once
// Marks an object as a panel: a screen section shown and hidden as a whole. It draws
// through the Image and RectTransform beside it and has no behaviour of its own.
#include "engine/core/Component.h"

namespace lk {

class Panel final : public Component {
  LK_COMPONENT(Panel)
};

}  // namespace lk
