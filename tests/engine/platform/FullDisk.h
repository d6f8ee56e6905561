#pragma once
// A disk that takes no more bytes, for as long as one of these lives: no regular file the
// process writes may grow past `bytes` (writes past it fail as on a full disk, instead of
// the signal that would stop the process). The limit is the process's own, lifted again
// by the destructor.
#include <sys/resource.h>

#include <csignal>
#include <cstddef>

namespace lk::test {

class FullDisk {
 public:
  explicit FullDisk(std::size_t bytes = 0) {
    getrlimit(RLIMIT_FSIZE, &saved_);
    previous_ = std::signal(SIGXFSZ, SIG_IGN);
    rlimit full = saved_;
    full.rlim_cur = static_cast<rlim_t>(bytes);
    setrlimit(RLIMIT_FSIZE, &full);
  }
  ~FullDisk() {
    setrlimit(RLIMIT_FSIZE, &saved_);
    std::signal(SIGXFSZ, previous_);
  }
  FullDisk(const FullDisk&) = delete;
  FullDisk& operator=(const FullDisk&) = delete;

 private:
  rlimit saved_{};
  void (*previous_)(int) = SIG_DFL;
};

}  // namespace lk::test
