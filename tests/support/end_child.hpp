// The end of a child process forked by a test. The child is a copy of the test runner: an
// exception that left its body would unwind into the runner's frames, and the child would go on
// running the parent's tests, and removing the parent's temporary folders. It ends here instead.
#pragma once

#include <unistd.h>

#include <functional>

namespace test_support {

// The exit status of a child whose body threw.
constexpr int child_threw = 5;

// Runs `body` and ends the child with the status it returns, or with `child_threw`.
[[noreturn]] inline void end_child(const std::function<int()>& body) {
  int status = child_threw;
  try {
    status = body();
  } catch (...) {
  }
  _exit(status);
}

}  // namespace test_support
