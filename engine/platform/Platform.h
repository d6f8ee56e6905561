#pragma once
// What the game asks of the device: which platform it runs on, reachability, language and region,
// opening links, the vibrator and the data folder. Platform, language and region are plain fields
// the app fills once from the device layer (DeviceLayer.h) and the command line; reachability,
// which changes while the game runs, is asked of the device each time. Tests can stage any device.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/platform/DeviceLayer.h"

namespace lk {

// "desktop", "android", "ios".
std::string_view PlatformName(PlatformKind kind);
std::optional<PlatformKind> ParsePlatformKind(std::string_view name);

// Language (lower case) and region (upper case) of a locale name such as "de_DE.UTF-8" or
// "zh-Hans-CN"; either is empty when the name does not carry a two-letter one ("C.UTF-8").
LocaleCodes ParseLocaleName(std::string_view name);
// `code` in upper or lower case when it is two letters, else empty.
std::string TwoLetterCode(std::string_view code, bool upper);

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
  // --offline: the internet reads unreachable whatever the device says.
  bool offline = false;
  std::string systemLanguage = "en";  // two letters, lower case
  std::string deviceRegion = "US";    // two letters, upper case
  std::string packageIdentifier = kPackageIdentifier;
  // Links are only recorded unless this is set; the window frontend sets it so a player's tap
  // reaches the browser while tests and headless runs never launch one.
  bool useSystemOpener = false;

  // The device services behind these values; the desktop's unless a build or a test puts others.
  DeviceLayer device = DesktopDevice();

  bool IsMobile() const { return platform != PlatformKind::Desktop; }

  // Platform, language and region from the device; a language or region it does not report keeps
  // its default ("en", "US").
  void DetectSystem();

  // Whether the internet can be reached at this moment: the device is asked on every call, so a
  // connection lost or found while the game runs shows at the next question.
  bool InternetReachable() const { return !offline && device.reachability->InternetReachable(); }
  // Returns a message naming the first bad value, or empty when all were applied.
  std::string Apply(const PlatformOverrides& overrides);

  // Records the link (and writes it to the event log) and, with useSystemOpener, hands it on.
  void OpenLink(const std::string& url);
  const std::vector<std::string>& openedLinks() const { return openedLinks_; }

  // One vibration of `ms` milliseconds, handed to the device's vibrator on phones only (desktops
  // have none); the desktop build's vibrator writes it to the event log.
  void Vibrate(int ms);

  // The device's folder for the game's files.
  std::string DataFolder() const { return device.dataFolder->Path(); }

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
