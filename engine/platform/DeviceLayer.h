#pragma once
// What the engine needs from the operating system, one interface per device service, so a
// phone build hands in its own implementations and nothing above the platform layer changes.
// docs/PLATFORM.md lists each with the desktop implementation and the phone one.
#include <memory>
#include <string>

namespace lk {

enum class PlatformKind { Desktop, Android, Ios };

// Language (lower case) and region (upper case) two-letter codes; either may be empty.
struct LocaleCodes {
  std::string language;
  std::string region;
};

// Which platform this is and the language and region the player chose in its settings.
class SystemInfo {
 public:
  virtual ~SystemInfo() = default;
  virtual PlatformKind Platform() const = 0;
  // Empty codes where the system reports none.
  virtual LocaleCodes PreferredLocale() const = 0;
};

// Whether the internet can be reached now.
class Reachability {
 public:
  virtual ~Reachability() = default;
  virtual bool InternetReachable() const = 0;
};

// One vibration; the length is already known to be positive.
class Vibrator {
 public:
  virtual ~Vibrator() = default;
  virtual void Vibrate(int ms) = 0;
};

// Hands a link to the system's browser; false with the reason when it could not.
class LinkOpener {
 public:
  virtual ~LinkOpener() = default;
  virtual bool Open(const std::string& url, std::string& error) = 0;
};

// The folder the game keeps its files in (the preferences store), private to the game.
class DataFolder {
 public:
  virtual ~DataFolder() = default;
  virtual std::string Path() const = 0;
};

// One implementation of each; a build fills every slot.
struct DeviceLayer {
  std::shared_ptr<SystemInfo> system;
  std::shared_ptr<Reachability> reachability;
  std::shared_ptr<Vibrator> vibrator;
  std::shared_ptr<LinkOpener> linkOpener;
  std::shared_ptr<DataFolder> dataFolder;
};

// The desktop build's device: SDL and the POSIX environment (DesktopDevice.cpp).
DeviceLayer DesktopDevice();

}  // namespace lk
