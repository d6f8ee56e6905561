// Scene text of any shape: the loader either builds it or names what is wrong, and a few
// frames of whatever it built run without a fault.
#include <cstddef>
#include <cstdint>
#include <string>

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/physics/Layers.h"
#include "engine/scene/AssetDatabase.h"
#include "engine/scene/JsonFile.h"
#include "engine/scene/SceneLoader.h"
#include "support/ShippedGame.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // Templates, materials and meshes the input names come from the shipped assets.
  lk::support::UseShippedAssets();
  // Refusals are the expected outcome; printing each would drown the fuzzer's own output.
  lk::Log::SetEchoLevel(lk::LogLevel::Info, false);
  lk::Log::SetEchoLevel(lk::LogLevel::Warning, false);
  lk::Log::SetEchoLevel(lk::LogLevel::Error, false);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  lk::Json doc;
  std::string error;
  if (!lk::ParseJsonText(text, "fuzz.json", doc, error)) return 0;
  lk::World world;
  lk::SceneLoader::Install(world);
  if (!lk::SceneLoader::LoadSceneJson(world, doc, "fuzz.json", error)) return 0;
  for (int frame = 0; frame < 3; ++frame) world.Step(1.0f / 60.0f);
  return 0;
}
