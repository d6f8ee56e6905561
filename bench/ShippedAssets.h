#pragma once
// The benchmarks play the shipped game data: the source tree's assets when the build
// says where it is, else ./assets.
#include <filesystem>
#include <string>

#include "engine/core/Log.h"
#include "engine/physics/Layers.h"
#include "engine/scene/AssetDatabase.h"

namespace lk::bench {

inline void UseShippedAssets() {
  static bool done = false;
  if (done) return;
  done = true;
#ifdef LOOKOUT_SOURCE_DIR
  std::filesystem::path root = std::filesystem::path(LOOKOUT_SOURCE_DIR) / "assets";
#else
  std::filesystem::path root = "assets";
#endif
  AssetDatabase::Instance().SetRoot(root);
  std::string error;
  if (!Layers::Load((root / "settings" / "layers.json").string(), error)) Log::Error(error);
  Log::SetEchoLevel(LogLevel::Error, true);
}

}  // namespace lk::bench
