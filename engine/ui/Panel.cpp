/*
 * Registers the Panel component; its behaviour needs no code here.
 */
#include "engine/ui/Panel.h"

#include "engine/core/ComponentRegistry.h"

namespace lk {
LK_REGISTER_COMPONENT(Panel)
}  // namespace lk
