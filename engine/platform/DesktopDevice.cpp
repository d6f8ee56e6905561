// The device layer of the desktop build. The platform name and the player's locale come
// from SDL and the POSIX environment, links go to SDL's opener, and the data folder follows
// the XDG base directories. A desktop has no vibrator; a run that stages a phone
// (--platform) writes each vibration to the event log instead, which is how tests and
// automation observe it.
//
// On a Linux desktop the platform and the locales are read here as SDL reads them there (the
// name is fixed when SDL is built, the locales come from the environment), so that a run
// that opens no window never loads SDL (app/window/LibraryLoader.cpp).
#include <SDL.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/DeviceLayer.h"
#include "engine/platform/EventLog.h"
#include "engine/platform/Platform.h"

namespace lk {
namespace {

namespace fs = std::filesystem;

#if defined(__linux__) && !defined(__ANDROID__)
#define LK_LINUX_DESKTOP 1
#else
#define LK_LINUX_DESKTOP 0
#endif

struct Locale {
  std::string language;
  std::string country;  // empty when the entry names none
};

#if LK_LINUX_DESKTOP
// A comma-separated list read as SDL reads one: spaces before an entry are skipped, an
// entry's first character always belongs to its language, a '_' ends the text before it and
// starts the country (the last '_' wins), a space ends the text before it, a ',' the entry.
std::vector<Locale> SplitLocaleList(std::string text) {
  std::vector<Locale> locales;
  text.push_back('\0');
  char* ptr = text.data();
  while (true) {
    while (*ptr == ' ') ++ptr;
    if (*ptr == '\0') break;
    const char* language = ptr++;
    const char* country = nullptr;
    while (true) {
      const char ch = *ptr;
      if (ch == '_') {
        *ptr++ = '\0';
        country = ptr;
      } else if (ch == ' ') {
        *ptr++ = '\0';
      } else if (ch == ',') {
        *ptr++ = '\0';
        break;
      } else if (ch == '\0') {
        break;
      } else {
        ++ptr;
      }
    }
    locales.push_back({language, country ? country : ""});
  }
  return locales;
}

// SDL's preferred locales on Linux: the SDL_PREFERRED_LOCALES hint when it is set (an empty
// one reports none), else LANG followed by the colon-separated LANGUAGE list, each name cut
// at its '.' and '@', "C" dropped, all within SDL's buffer of 127 characters.
std::vector<Locale> EnvironmentLocales() {
  if (const char* hint = std::getenv("SDL_PREFERRED_LOCALES")) return SplitLocaleList(hint);
  static constexpr size_t kBuffer = 127;
  auto append = [](std::string& to, std::string_view text) {
    to.append(text.substr(0, kBuffer - std::min(kBuffer, to.size())));
  };
  std::string names;
  if (const char* lang = std::getenv("LANG")) append(names, lang);
  if (const char* language = std::getenv("LANGUAGE")) {
    if (!names.empty()) append(names, ":");
    append(names, language);
  }
  std::string list;
  std::string_view rest = names;
  while (!names.empty()) {
    const size_t colon = rest.find(':');
    std::string_view name = rest.substr(0, colon);
    name = name.substr(0, name.find('.'));
    name = name.substr(0, name.find('@'));
    if (!name.empty() && name != "C") {
      if (!list.empty()) append(list, ",");
      append(list, name);
    }
    if (colon == std::string_view::npos) break;
    rest.remove_prefix(colon + 1);
  }
  return SplitLocaleList(list);
}
#endif

std::vector<Locale> PreferredLocales() {
#if LK_LINUX_DESKTOP
  return EnvironmentLocales();
#else
  std::vector<Locale> out;
  if (SDL_Locale* locales = SDL_GetPreferredLocales()) {
    for (SDL_Locale* l = locales; l->language; ++l)
      out.push_back({l->language, l->country ? l->country : ""});
    SDL_free(locales);
  }
  return out;
#endif
}

class DesktopSystemInfo : public SystemInfo {
 public:
  PlatformKind Platform() const override {
#if LK_LINUX_DESKTOP
    return PlatformKind::Desktop;
#else
    const std::string_view name = SDL_GetPlatform();
    if (name == "Android") return PlatformKind::Android;
    if (name == "iOS") return PlatformKind::Ios;
    return PlatformKind::Desktop;
#endif
  }

  LocaleCodes PreferredLocale() const override {
    LocaleCodes codes;
    // SDL reads the phone's settings on Android and iOS; on desktop it may return nothing
    // at all (it does under LANG=C.UTF-8).
    for (const Locale& l : PreferredLocales()) {
      if (codes.language.empty()) codes.language = TwoLetterCode(l.language, false);
      if (codes.region.empty()) codes.region = TwoLetterCode(l.country, true);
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
