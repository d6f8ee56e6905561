#include "engine/core/PlainFile.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

namespace lk {
namespace {

// What kind of thing stands at a path that is not a plain file, for the message.
const char* KindOf(mode_t mode) {
  if (S_ISFIFO(mode)) return "a FIFO";
  if (S_ISCHR(mode)) return "a character device";
  if (S_ISBLK(mode)) return "a block device";
  if (S_ISSOCK(mode)) return "a socket";
  return "something other than a file";
}

}  // namespace

bool ReadPlainFile(const std::filesystem::path& file, std::string& text, std::string& error) {
  // Only plain files are read (through links). A FIFO would block the reader until someone
  // writes to it and a device may never end, so neither is opened at all.
  struct stat info {};
  if (::stat(file.c_str(), &info) != 0) {
    error = file.string() + ": cannot be read";
    return false;
  }
  if (S_ISDIR(info.st_mode)) {
    error = file.string() + ": is a folder, not a file";
    return false;
  }
  if (!S_ISREG(info.st_mode)) {
    error = file.string() + ": is " + KindOf(info.st_mode) + ", not a regular file, so it is not read";
    return false;
  }
  // Opened without waiting, and checked again once open, in case the file was swapped.
  int fd = ::open(file.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    error = file.string() + ": cannot be read";
    return false;
  }
  text.clear();
  bool ok = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
  if (ok) text.reserve(static_cast<size_t>(info.st_size));
  if (!ok) error = file.string() + ": is " + KindOf(info.st_mode) + ", not a regular file, so it is not read";
  char buffer[1 << 16];
  while (ok) {
    ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n > 0) {
      text.append(buffer, static_cast<size_t>(n));
    } else if (n == 0) {
      break;
    } else if (errno != EINTR) {
      error = file.string() + ": cannot be read";
      ok = false;
    }
  }
  ::close(fd);
  return ok;
}

}  // namespace lk
