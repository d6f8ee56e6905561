// Store files of any content: opened (or moved aside, or run in memory), every key the
// game keeps read in each kind, and one write, without a fault.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "engine/platform/PreferencesStore.h"
#include "fuzz/ScratchFolder.h"
#include "game/progression/SaveKeys.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  return lk::fuzz::MakeScratchFolder("lookout-store-fuzz") ? 0 : 1;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  lk::fuzz::EmptyScratchFolder();
  const std::string path = (lk::fuzz::ScratchFolder() / "prefs.db").string();
  std::ofstream(path, std::ios::binary)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  {
    auto store = lk::PreferencesStore::Open(path);
    using namespace lk::keys;
    for (const char* key :
         {kCashAmount, kUnlockedHats, kHatIndex, kColorIndex, kWeaponIndex, kPetIndex, kWinCount, kPlayerName,
          kSessionsCount, kFirstTime, kSessionTimer, "HATS_3", "COLORS_0"}) {
      (void)store->HasKey(key);
      (void)store->GetInt(key, -1);
      (void)store->GetFloat(key, -1.0f);
      (void)store->GetString(key, "none");
    }
    store->SetInt(kSessionsCount, 1);
  }
  return 0;
}
