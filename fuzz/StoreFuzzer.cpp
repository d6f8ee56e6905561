// Store files of any content: opened (or moved aside, or run in memory), every key the
// game keeps read in each kind, and one write, without a fault.
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/core/Log.h"
#include "engine/platform/PreferencesStore.h"
#include "game/progression/SaveKeys.h"

namespace {
std::filesystem::path folder;
}

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  // Every write is synced to disk; in memory-backed /dev/shm that costs nothing.
  std::error_code ec;
  std::filesystem::path base =
      std::filesystem::is_directory("/dev/shm", ec) ? "/dev/shm" : std::filesystem::temp_directory_path();
  std::string tmpl = (base / "lookout-store-fuzz-XXXXXX").string();
  if (!mkdtemp(tmpl.data())) return 1;
  folder = tmpl;
  std::atexit([] {
    std::error_code ec;
    std::filesystem::remove_all(folder, ec);
  });
  lk::Log::SetEchoLevel(lk::LogLevel::Info, false);
  lk::Log::SetEchoLevel(lk::LogLevel::Warning, false);
  lk::Log::SetEchoLevel(lk::LogLevel::Error, false);
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  // A clean folder each time: a file moved aside must not pile up.
  std::error_code ec;
  std::filesystem::remove_all(folder, ec);
  std::filesystem::create_directories(folder, ec);
  const std::string path = (folder / "prefs.db").string();
  std::ofstream(path, std::ios::binary).write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  {
    auto store = lk::PreferencesStore::Open(path);
    using namespace lk::keys;
    for (const char* key : {kCashAmount, kUnlockedHats, kHatIndex, kColorIndex, kWeaponIndex, kPetIndex, kWinCount,
                            kPlayerName, kSessionsCount, kFirstTime, kSessionTimer, "HATS_3", "COLORS_0"}) {
      (void)store->HasKey(key);
      (void)store->GetInt(key, -1);
      (void)store->GetFloat(key, -1.0f);
      (void)store->GetString(key, "none");
    }
    store->SetInt(kSessionsCount, 1);
  }
  return 0;
}
