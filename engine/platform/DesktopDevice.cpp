// The device layer of the desktop build. The platform name and the player's locale come
// from SDL and the POSIX environment, links go to SDL's opener, and the data folder follows
// the XDG base directories. A desktop has no vibrator; a run that stages a phone
// (--platform) writes each vibration to the event log instead, which is how tests and
// automation observe it.
#include <SDL.h>

#include <cstdlib>
#include <filesystem>
#include <string_view>

#include "engine/platform/DeviceLayer.h"
#include "engine/platform/EventLog.h"
#include "engine/platform/Platform.h"

namespace lk {
namespace {

namespace fs = std::filesystem;

class DesktopSystemInfo : public SystemInfo {
 public:
  PlatformKind Platform() const override {
    const std::string_view name = SDL_GetPlatform();
    if (name == "Android") return PlatformKind::Android;
    if (name == "iOS") return PlatformKind::Ios;
    return PlatformKind::Desktop;
  }

  LocaleCodes PreferredLocale() const override {
    LocaleCodes codes;
    // SDL reads the phone's settings on Android and iOS; on desktop it may return nothing
    // at all (it does under LANG=C.UTF-8).
    if (SDL_Locale* locales = SDL_GetPreferredLocales()) {
      for (SDL_Locale* l = locales; l->language; ++l) {
        if (codes.language.empty()) codes.language = TwoLetterCode(l->language, false);
        if (codes.region.empty() && l->country) codes.region = TwoLetterCode(l->country, true);
      }
      SDL_free(locales);
    }
    for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
      const char* value = std::getenv(variable);
      if (!value || !value[0]) continue;
      const LocaleCodes env = ParseLocaleName(value);
      if (codes.language.empty()) codes.language = env.language;
      if (codes.region.empty()) codes.region = env.region;
      break;  // the first variable set is the one in force
    }
    return codes;
  }
};

// A desktop is taken to be online; --offline stages the other case.
class DesktopReachability : public Reachability {
 public:
  bool InternetReachable() const override { return true; }
};

class EventLogVibrator : public Vibrator {
 public:
  void Vibrate(int ms) override { EventLog::Write({{"service", "device"}, {"name", "vibrate"}, {"ms", ms}}); }
};

class SdlLinkOpener : public LinkOpener {
 public:
  bool Open(const std::string& url, std::string& error) override {
    if (SDL_OpenURL(url.c_str()) == 0) return true;
    error = SDL_GetError();
    return false;
  }
};

class XdgDataFolder : public DataFolder {
 public:
  std::string Path() const override {
    // Relative values of XDG_DATA_HOME are invalid and to be ignored.
    const char* dataHome = std::getenv("XDG_DATA_HOME");
    if (dataHome && dataHome[0] == '/') return (fs::path(dataHome) / "lookout").string();
    const char* home = std::getenv("HOME");
    const fs::path base = home && home[0] ? fs::path(home) : fs::current_path();
    return (base / ".local" / "share" / "lookout").string();
  }
};

}  // namespace

DeviceLayer DesktopDevice() {
  return {std::make_shared<DesktopSystemInfo>(), std::make_shared<DesktopReachability>(),
          std::make_shared<EventLogVibrator>(), std::make_shared<SdlLinkOpener>(),
          std::make_shared<XdgDataFolder>()};
}

}  // namespace lk
