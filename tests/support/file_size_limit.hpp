// A stand-in for a full disk: writes past a file-size limit fail part way through a file.
#pragma once

#include <signal.h>
#include <sys/resource.h>

namespace test_support {

// While it lives, no file this process writes grows past `bytes`: a write that would fails with
// EFBIG, and the signal that would end the process is ignored. Applies to every thread.
class file_size_limit {
 public:
  explicit file_size_limit(rlim_t bytes) {
    if (getrlimit(RLIMIT_FSIZE, &old_limit) != 0) return;
    old_handler = signal(SIGXFSZ, SIG_IGN);
    rlimit small = old_limit;
    small.rlim_cur = bytes;
    in_force = setrlimit(RLIMIT_FSIZE, &small) == 0;
  }
  file_size_limit(const file_size_limit&) = delete;
  file_size_limit& operator=(const file_size_limit&) = delete;
  ~file_size_limit() {
    if (in_force) setrlimit(RLIMIT_FSIZE, &old_limit);
    if (old_handler != SIG_ERR) signal(SIGXFSZ, old_handler);
  }

  bool active() const { return in_force; }

 private:
  rlimit old_limit{};
  sighandler_t old_handler = SIG_ERR;
  bool in_force = false;
};

}  // namespace test_support
