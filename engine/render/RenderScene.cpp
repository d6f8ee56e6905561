#include "engine/render/RenderScene.h"

namespace lk {
LK_REGISTER_SYSTEM(RenderScene)
}  // namespace lk
