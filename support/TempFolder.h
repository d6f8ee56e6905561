#pragma once
// A folder of one test's (or benchmark's, or fuzzer's) own: made empty under the system's
// temporary folder with a name no other run can have, and removed with everything in it
// when the object goes. A run that writes files writes them here and nowhere else.
#include <filesystem>
#include <string>

namespace lk::support {

class TempFolder {
 public:
  // `prefix` starts the folder's name, so a folder left behind by a killed run says whose
  // it was. `under` is where it is made; empty for the system's temporary folder. Throws
  // std::runtime_error when no folder can be made.
  explicit TempFolder(const std::string& prefix = "lookout", const std::filesystem::path& under = {});
  ~TempFolder();
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;

  const std::filesystem::path& path() const { return path_; }
  std::filesystem::path operator/(const std::filesystem::path& name) const { return path_ / name; }
  // A path inside the folder as a string, for the interfaces that take one.
  std::string File(const std::filesystem::path& name) const { return (path_ / name).string(); }
  // Everything inside removed; the folder itself stays.
  void Empty() const;
  // The folder and what it holds stay after the object goes: a failing test keeps what
  // it measured there for a look, and says where.
  void Keep() { keep_ = true; }

 private:
  std::filesystem::path path_;
  bool keep_ = false;
};

// Memory-backed /dev/shm where the system has it, else the system's temporary folder: for
// runs that write a file per input, where a disk write per input would cost the most.
std::filesystem::path MemoryBackedTemp();

}  // namespace lk::support
