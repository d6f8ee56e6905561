#include "app/Replay.h"

// Set for this file alone (CMakeLists.txt), so a new build id rebuilds nothing else.
#ifndef LOOKOUT_VERSION
#define LOOKOUT_VERSION "0.0.0+unknown"
#endif

namespace lk {

const char* BuildVersion() { return LOOKOUT_VERSION; }

}  // namespace lk
