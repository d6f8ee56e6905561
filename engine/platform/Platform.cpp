/*
 * Turns locale names, platform names and command-line text into checked values, and keeps the
 * device state the game consults. DetectSystem copies what the device reports into the fields and
 * Apply then writes overrides on top, so it has to run second: DetectSystem would overwrite them.
 * Both locale parsing and Apply accept a code only through the same two-letter test and fix its
 * case on storing. Links, vibrations and focus changes act on the one shared PlatformServices
 * object.
 */
#include "engine/platform/Platform.h"

#include <cctype>

#include "engine/core/Log.h"
#include "engine/platform/EventLog.h"

namespace lk {

const char* const kPackageIdentifier = LOOKOUT_PACKAGE_ID;

namespace {

bool IsTwoLetters(std::string_view s) {
  // The casts matter: a char may be negative for non-ASCII bytes, and std::isalpha is undefined
  // for such values.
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

// Compares with PlatformName's own spellings, so the two stay in step; the match is exact, and
// "Android" yields nullopt.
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
    // Without the npos case, end + 1 would wrap to 0 and the loop would never finish. For "de_DE",
    // end is 2 and "DE" remains; the next pass finds no separator and empties the name.
    name = end == std::string_view::npos ? std::string_view() : name.substr(end + 1);
    if (first) {
      // A bad first part rejects the whole name, so "C_US" gives no region either.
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

std::string TwoLetterCode(std::string_view code, bool upper) {
  return IsTwoLetters(code) ? Cased(code, upper) : std::string();
}

void PlatformServices::DetectSystem() {
  platform = device.system->Platform();
  const LocaleCodes locale = device.system->PreferredLocale();
  if (!locale.language.empty()) systemLanguage = locale.language;
  if (!locale.region.empty()) deviceRegion = locale.region;
}

// Checks run in order and stop at the first bad value, so a platform already applied stays set
// when the language is refused.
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
    // Empty is let through here, unlike for the language, and clears the detected region.
    if (!overrides.region->empty() && !IsTwoLetters(*overrides.region)) {
      return "--region must be a two-letter code such as US, not \"" + *overrides.region + "\"";
    }
    deviceRegion = Cased(*overrides.region, true);
  }
  if (overrides.offline) offline = true;
  return {};
}

void PlatformServices::OpenLink(const std::string& url) {
  openedLinks_.push_back(url);
  EventLog::Write({{"service", "device"}, {"name", "open_link"}, {"url", url}});
  std::string error;
  if (useSystemOpener && !device.linkOpener->Open(url, error)) {
    Log::Warningf("Could not open link {}: {}", url, error);
  }
}

void PlatformServices::Vibrate(int ms) {
  // A phone's vibrator rejects lengths that are not positive.
  if (!IsMobile() || ms <= 0) return;
  device.vibrator->Vibrate(ms);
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
