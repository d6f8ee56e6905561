#pragma once
// What the game asks of the device: which platform it runs on, reachability, language and region,
// opening links and the vibrator. Everything is a plain value the app fills from the system and the
// command line, so tests can stage any device.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace lk {

enum class PlatformKind { Desktop, Android, Ios };

// "desktop", "android", "ios".
std::string_view PlatformName(PlatformKind kind);
std::optional<PlatformKind> ParsePlatformKind(std::string_view name);

// Language (lower case) and region (upper case) of a locale name such as "de_DE.UTF-8" or
// "zh-Hans-CN"; either is empty when the name does not carry a two-letter one ("C.UTF-8").
struct LocaleCodes {
  std::string language;
  std::string region;
};
LocaleCodes ParseLocaleName(std::string_view name);

// Command-line overrides; an absent value keeps what the system reported.
struct PlatformOverrides {
  std::optional<std::string> platform;  // --platform
  std::optional<std::string> language;  // --language, two letters
  std::optional<std::string> region;    // --region, two letters or empty for "none reported"
  bool offline = false;                 // --offline
};

// The app's identifier in the stores: the build setting LOOKOUT_PACKAGE_ID.
extern const char* const kPackageIdentifier;

class PlatformServices {
 public:
  PlatformKind platform = PlatformKind::Desktop;
  bool internetReachable = true;
  std::string systemLanguage = "en";  // two letters, lower case
  std::string deviceRegion = "US";    // two letters, upper case
  std::string packageIdentifier = kPackageIdentifier;
  // Links are only recorded unless this is set; the window frontend sets it so a player's tap
  // reaches the browser while tests and headless runs never launch one.
  bool useSystemOpener = false;

  bool IsMobile() const { return platform != PlatformKind::Desktop; }

  // Platform, language and region from SDL's view of the system, then the POSIX locale variables;
  // what neither supplies keeps its default ("en", "US").
  void DetectSystem();
  // Returns a message naming the first bad value, or empty when all were applied.
  std::string Apply(const PlatformOverrides& overrides);

  // Records the link (and writes it to the event log) and, with useSystemOpener, hands it on.
  void OpenLink(const std::string& url);
  const std::vector<std::string>& openedLinks() const { return openedLinks_; }

  // One vibration of `ms` milliseconds. Desktops have no vibrator, so nothing happens there; on a
  // phone the request goes to the event log, which is the device layer of this build.
  void Vibrate(int ms);

  // The window lost the player's attention (focus gone, the phone sent the app to the background)
  // or got it back. The count only grows, so a component compares it with the count it saw last
  // and learns of every loss, even one that came and went between two of its frames.
  void ReportFocus(bool focused);
  bool hasFocus() const { return hasFocus_; }
  int focusLosses() const { return focusLosses_; }

 private:
  std::vector<std::string> openedLinks_;
  bool hasFocus_ = true;
  int focusLosses_ = 0;
};

// The services of this run; tests assign PlatformServices{} to start from defaults.
PlatformServices& Platform();

}  // namespace lk
