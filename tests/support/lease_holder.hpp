// A process that holds a write lease on a file and ignores the kernel's signal to let go, as a
// program of another user may: whoever opens the file then waits for the kernel's lease-break
// time unless the open is made not to wait.
#pragma once

#include <fcntl.h>
#include <grp.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <string>

namespace test_support {

// The seconds an open waits on a lease holder that does not let go; 0 where it cannot be read.
inline int lease_break_seconds() {
  std::ifstream in("/proc/sys/fs/lease-break-time");
  int seconds = 0;
  return in >> seconds ? seconds : 0;
}

class lease_holder {
 public:
  // Forks the holder, as `user` (with `group`) unless `user` is 0, and waits until it holds the
  // lease or has failed to take it.
  lease_holder(const std::string& file, uid_t user, gid_t group) {
    int ready[2];
    int release[2];
    if (pipe(ready) != 0) return;
    if (pipe(release) != 0) {
      close(ready[0]);
      close(ready[1]);
      return;
    }
    child = fork();
    if (child == 0) {
      close(ready[0]);
      close(release[1]);
      prctl(PR_SET_PDEATHSIG, SIGKILL);
      signal(SIGIO, SIG_IGN);
      const bool changed = user == 0 || (setgroups(0, nullptr) == 0 && setgid(group) == 0 &&
                                         setuid(user) == 0);
      const int descriptor = changed ? open(file.c_str(), O_WRONLY | O_CLOEXEC) : -1;
      const char state = descriptor >= 0 && fcntl(descriptor, F_SETLEASE, F_WRLCK) == 0 ? 1 : 0;
      if (write(ready[1], &state, 1) != 1 || !state) _exit(1);
      char ignored;
      while (read(release[0], &ignored, 1) > 0) {
      }
      _exit(0);
    }
    close(ready[1]);
    close(release[0]);
    release_end = release[1];
    char state = 0;
    holds = child > 0 && read(ready[0], &state, 1) == 1 && state == 1;
    close(ready[0]);
  }
  lease_holder(const lease_holder&) = delete;
  lease_holder& operator=(const lease_holder&) = delete;
  ~lease_holder() {
    if (release_end >= 0) close(release_end);
    if (child > 0) waitpid(child, nullptr, 0);
  }

  bool holds_lease() const { return holds; }

 private:
  pid_t child = -1;
  int release_end = -1;
  bool holds = false;
};

}  // namespace test_support
