#pragma once
// A device whose connection a test switches while the game runs.
#include <memory>

#include "engine/platform/Platform.h"

namespace lk::test {

struct StagedReachability : Reachability {
  bool reachable = true;
  bool InternetReachable() const override { return reachable; }
};

// Puts a switchable connection into this run's device layer.
inline std::shared_ptr<StagedReachability> StageReachability() {
  auto staged = std::make_shared<StagedReachability>();
  Platform().device.reachability = staged;
  return staged;
}

}  // namespace lk::test
