#include "support/TempFolder.h"

#include <stdlib.h>

#include <cerrno>
#include <cstring>
#include <stdexcept>

namespace lk::support {

namespace fs = std::filesystem;

TempFolder::TempFolder(const std::string& prefix, const fs::path& under) {
  std::error_code ec;
  const fs::path base = under.empty() ? fs::temp_directory_path(ec) : under;
  if (ec) throw std::runtime_error("no temporary folder: " + ec.message());
  // mkdtemp picks a name nobody holds and makes the folder in one step, so two runs (of
  // this test in another build tree, say) never share one.
  std::string name = (base / (prefix + "-XXXXXX")).string();
  if (!mkdtemp(name.data()))
    throw std::runtime_error("cannot make a folder in " + base.string() + ": " + std::strerror(errno));
  path_ = name;
}

TempFolder::~TempFolder() {
  if (keep_) return;
  std::error_code ec;
  fs::remove_all(path_, ec);
}

void TempFolder::Empty() const {
  std::error_code ec;
  for (const fs::directory_entry& entry : fs::directory_iterator(path_, ec)) fs::remove_all(entry.path(), ec);
}

fs::path MemoryBackedTemp() {
  std::error_code ec;
  if (fs::is_directory("/dev/shm", ec)) return "/dev/shm";
  return fs::temp_directory_path(ec);
}

}  // namespace lk::support
