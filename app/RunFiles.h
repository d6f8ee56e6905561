#pragma once
// The files a run reads and the files it writes, so that no output (an option's file or a
// script's screenshot) lands on something the run reads (the preferences store and its
// sidecar files, the script, the scene, the assets) or on another output. Names are
// compared by the file they really reach: through links, including a link whose target
// does not exist yet (a store's -shm file before the store opens).
#include <filesystem>
#include <string>
#include <vector>

namespace lk {

class RunFiles {
 public:
  // The file `path` reaches once every link on the way is followed, the last one too even
  // when what it names does not exist yet; absolute, without "." or "..". Empty when the
  // links go round (more than kMaxLinks of them).
  static constexpr int kMaxLinks = 40;
  static std::filesystem::path RealTarget(const std::filesystem::path& path);

  // A file the run reads; `what` names it in messages ("the script").
  void Reads(std::string what, const std::filesystem::path& file);
  // A folder whose every file the run may read.
  void ReadsFolder(std::string what, const std::filesystem::path& folder);
  // Empty when `who` ("--log", "script.txt:4: screenshot") may write `file`; else why not.
  std::string Check(const std::string& who, const std::string& file) const;
  // Check, and on success keeps `file` as an output no later one may reach.
  std::string Claim(const std::string& who, const std::string& file);
  void Clear();

 private:
  struct Entry {
    std::string what;
    std::filesystem::path path;  // as given, for hard links
    std::filesystem::path real;
    bool folder = false;
  };
  std::vector<Entry> inputs_;
  std::vector<Entry> outputs_;  // `what` is the claiming option
};

// The run's files, set up with the services and read by the script's screenshot.
RunFiles& TheRunFiles();

}  // namespace lk
