#include "engine/platform/Platform.h"

#include <SDL.h>

#include <cctype>
#include <cstdlib>

#include "engine/core/Log.h"
#include "engine/platform/EventLog.h"

namespace lk {

const char* const kPackageIdentifier = LOOKOUT_PACKAGE_ID;

namespace {

bool IsTwoLetters(std::string_view s) {
  return s.size() == 2 && std::isalpha(static_cast<unsigned char>(s[0])) &&
         std::isalpha(static_cast<unsigned char>(s[1]));
}

std::string Cased(std::string_view s, bool upper) {
  std::string out(s);
  for (char& c : out) {
    c = static_cast<char>(upper ? std::toupper(static_cast<unsigned char>(c))
                                : std::tolower(static_cast<unsigned char>(c)));
  }
  return out;
}

}  // namespace

std::string_view PlatformName(PlatformKind kind) {
  switch (kind) {
    case PlatformKind::Desktop:
      return "desktop";
    case PlatformKind::Android:
      return "android";
    case PlatformKind::Ios:
      return "ios";
  }
  return "desktop";
}

std::optional<PlatformKind> ParsePlatformKind(std::string_view name) {
  for (PlatformKind kind : {PlatformKind::Desktop, PlatformKind::Android, PlatformKind::Ios}) {
    if (name == PlatformName(kind)) return kind;
  }
  return std::nullopt;
}

LocaleCodes ParseLocaleName(std::string_view name) {
  name = name.substr(0, name.find_first_of(".@"));
  LocaleCodes codes;
  bool first = true;
  while (!name.empty()) {
    size_t end = name.find_first_of("_-");
    std::string_view part = name.substr(0, end);
    name = end == std::string_view::npos ? std::string_view() : name.substr(end + 1);
    if (first) {
      if (!IsTwoLetters(part)) return {};
      codes.language = Cased(part, false);
      first = false;
    } else if (IsTwoLetters(part)) {
      // Script subtags ("Hans") come before the region and are skipped.
      codes.region = Cased(part, true);
      break;
    }
  }
  return codes;
}

void PlatformServices::DetectSystem() {
  std::string_view sdlPlatform = SDL_GetPlatform();
  if (sdlPlatform == "Android") platform = PlatformKind::Android;
  if (sdlPlatform == "iOS") platform = PlatformKind::Ios;

  std::string language, region;
  // SDL reads the phone's settings on Android and iOS; on desktop it may return nothing at all
  // (it does under LANG=C.UTF-8).
  if (SDL_Locale* locales = SDL_GetPreferredLocales()) {
    for (SDL_Locale* l = locales; l->language; ++l) {
      if (language.empty() && IsTwoLetters(l->language)) language = Cased(l->language, false);
      if (region.empty() && l->country && IsTwoLetters(l->country)) region = Cased(l->country, true);
    }
    SDL_free(locales);
  }
  for (const char* variable : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
    const char* value = std::getenv(variable);
    if (!value || !value[0]) continue;
    LocaleCodes codes = ParseLocaleName(value);
    if (language.empty()) language = codes.language;
    if (region.empty()) region = codes.region;
    break;  // the first variable set is the one in force
  }
  if (!language.empty()) systemLanguage = language;
  if (!region.empty()) deviceRegion = region;
}

std::string PlatformServices::Apply(const PlatformOverrides& overrides) {
  if (overrides.platform) {
    std::optional<PlatformKind> kind = ParsePlatformKind(*overrides.platform);
    if (!kind) return "--platform must be android, ios or desktop, not \"" + *overrides.platform + "\"";
    platform = *kind;
  }
  if (overrides.language) {
    if (!IsTwoLetters(*overrides.language)) {
      return "--language must be a two-letter code such as en, not \"" + *overrides.language + "\"";
    }
    systemLanguage = Cased(*overrides.language, false);
  }
  if (overrides.region) {
    if (!overrides.region->empty() && !IsTwoLetters(*overrides.region)) {
      return "--region must be a two-letter code such as US, not \"" + *overrides.region + "\"";
    }
    deviceRegion = Cased(*overrides.region, true);
  }
  if (overrides.offline) internetReachable = false;
  return {};
}

void PlatformServices::OpenLink(const std::string& url) {
  openedLinks_.push_back(url);
  EventLog::Write({{"service", "device"}, {"name", "open_link"}, {"url", url}});
  if (useSystemOpener && SDL_OpenURL(url.c_str()) != 0) {
    Log::Warningf("Could not open link {}: {}", url, SDL_GetError());
  }
}

void PlatformServices::Vibrate(int ms) {
  // A phone's vibrator rejects lengths that are not positive.
  if (!IsMobile() || ms <= 0) return;
  EventLog::Write({{"service", "device"}, {"name", "vibrate"}, {"ms", ms}});
}

void PlatformServices::ReportFocus(bool focused) {
  // A phone going to the background also takes the window's focus; that is one loss.
  if (hasFocus_ && !focused) ++focusLosses_;
  hasFocus_ = focused;
}

PlatformServices& Platform() {
  static PlatformServices services;
  return services;
}

}  // namespace lk
