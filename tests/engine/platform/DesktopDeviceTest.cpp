/*
 * Checks that the desktop device finds the same language and region in the environment as SDL
 * does. ThroughSdl works out the expected answer from SDL's own locale list plus the locale
 * variables, and the Linux test sets one combination of variables after another and compares both
 * readings under each. The device is created once, so its answer has to follow the environment as
 * it is at each call.
 */
#include <SDL2/SDL.h>
#include <gtest/gtest.h>

#include <string>

#include "engine/platform/DeviceLayer.h"
#include "engine/platform/Platform.h"
#include "tests/engine/platform/ScopedEnv.h"

namespace lk {
namespace {

using test::ScopedEnv;

// What the desktop device reported when it asked SDL: SDL's locales, then the first locale
// variable set for what they left out.
LocaleCodes ThroughSdl() {
  LocaleCodes codes;
  if (SDL_Locale* locales = SDL_GetPreferredLocales()) {
    // SDL ends the array with an entry whose language is null. Language and region are filled
    // separately, each by the first entry that yields a code, so they can come from different
    // entries.
    for (SDL_Locale* l = locales; l->language; ++l) {
      if (codes.language.empty()) codes.language = TwoLetterCode(l->language, false);
      if (codes.region.empty() && l->country) codes.region = TwoLetterCode(l->country, true);
    }
    SDL_free(locales);
  }
  const char* lcAll = std::getenv("LC_ALL");
  const char* lcMessages = std::getenv("LC_MESSAGES");
  const char* lang = std::getenv("LANG");
  // A variable that is set but empty counts as unset here: LC_ALL="" lets LC_MESSAGES decide, and
  // after it LANG.
  const char* name = lcAll && *lcAll ? lcAll : lcMessages && *lcMessages ? lcMessages : lang;
  const LocaleCodes env = ParseLocaleName(name ? name : "");
  return {codes.language.empty() ? env.language : codes.language,
          codes.region.empty() ? env.region : codes.region};
}

#if defined(__linux__) && !defined(__ANDROID__)
TEST(DesktopDeviceTest, LinuxLocalesAreReadFromTheEnvironmentAsSdlReadsThem) {
  struct Case {
    const char* hint;  // SDL_PREFERRED_LOCALES
    const char* lang;
    const char* language;  // LANGUAGE
    const char* lcAll;
  };
  // The padding places de_AT around offset 128: it starts at 126 in longName and at exactly 128 in
  // longList.
  const std::string longName = std::string(125, 'x') + ":de_AT";
  const std::string longList = "fr_FR:" + std::string(121, 'y') + ":de_AT";
  const Case cases[] = {
      {nullptr, "de_AT.UTF-8", nullptr, nullptr},
      {nullptr, "C.UTF-8", nullptr, nullptr},
      {nullptr, nullptr, nullptr, "fr_CA.UTF-8"},
      {nullptr, "", "fr:de_CH", nullptr},
      {nullptr, "en.UTF-8", "fr_FR:de", nullptr},
      {nullptr, "C", "", "it_IT"},
      {nullptr, "sr_RS@latin", nullptr, nullptr},
      {nullptr, "zh-Hans_TW", "C:pt_BR.UTF-8@x", nullptr},
      {nullptr, "_DE", nullptr, nullptr},
      {nullptr, ":::ja", nullptr, nullptr},
      {nullptr, "x_y_ES", "ru_RU ", nullptr},
      {nullptr, "de_DE,fr_FR", nullptr, nullptr},
      {nullptr, " nl_BE", nullptr, nullptr},
      {nullptr, "xx", longName.c_str(), nullptr},
      {nullptr, longList.c_str(), nullptr, nullptr},
      {"ja_JP,fr", "de_DE", nullptr, nullptr},
      {"", "de_DE", nullptr, nullptr},
      {" ,fr_,_DE", nullptr, "it_IT", nullptr},
      {"pt_BR_", "", nullptr, nullptr},
  };
  ScopedEnv hint("SDL_PREFERRED_LOCALES"), lang("LANG"), language("LANGUAGE"), lcAll("LC_ALL"),
      lcMessages("LC_MESSAGES");
  // Cleared once for the whole table, as no case sets it; a value from the machine running the
  // test would otherwise outrank LANG.
  lcMessages.Set(nullptr);
  const DeviceLayer device = DesktopDevice();
  for (const Case& c : cases) {
    hint.Set(c.hint);
    lang.Set(c.lang);
    language.Set(c.language);
    lcAll.Set(c.lcAll);
    const LocaleCodes expected = ThroughSdl();
    const LocaleCodes read = device.system->PreferredLocale();
    const std::string label =
        std::string("hint=") + (c.hint ? c.hint : "-") + " LANG=" + (c.lang ? c.lang : "-") +
        " LANGUAGE=" + (c.language ? c.language : "-") + " LC_ALL=" + (c.lcAll ? c.lcAll : "-");
    EXPECT_EQ(read.language, expected.language) << label;
    EXPECT_EQ(read.region, expected.region) << label;
  }
  EXPECT_STREQ(SDL_GetPlatform(), "Linux");
  EXPECT_EQ(device.system->Platform(), PlatformKind::Desktop);
}
#endif

}  // namespace
}  // namespace lk
