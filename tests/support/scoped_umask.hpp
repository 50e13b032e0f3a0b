// The process's umask set for the length of a scope, for tests of the modes new files get. The
// umask is shared by every thread: a test sets it before it starts the threads that make files.
#pragma once

#include <sys/stat.h>

namespace test_support {

class scoped_umask {
 public:
  explicit scoped_umask(mode_t mask) : saved(::umask(mask)) {}
  scoped_umask(const scoped_umask&) = delete;
  scoped_umask& operator=(const scoped_umask&) = delete;
  ~scoped_umask() { ::umask(saved); }

 private:
  mode_t saved;
};

}  // namespace test_support
