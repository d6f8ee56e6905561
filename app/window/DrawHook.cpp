#include "app/window/DrawHook.h"

namespace lk {
LK_REGISTER_SYSTEM(DrawHook)
}  // namespace lk
