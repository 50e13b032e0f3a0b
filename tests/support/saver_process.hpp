// Savers in child processes for the crash tests: a child saves over and over, and the test kills
// it with SIGKILL at a random moment, as a crash or a power cut would stop a save.
#pragma once

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdint>
#include <functional>

#include "tests/support/end_child.hpp"

namespace test_support {

// Forks a child that calls save(first_generation), save(first_generation + 1), ... until it is
// killed, or until the test is gone. Returns the child's id, or -1 when there is no child.
inline pid_t fork_saver(std::int64_t first_generation,
                        const std::function<void(std::int64_t generation)>& save) {
  const pid_t parent = getpid();
  const pid_t child = fork();
  if (child != 0) return child;
  // The savers' log lines would flood the test's output.
  const int quiet = open("/dev/null", O_WRONLY);
  dup2(quiet, STDERR_FILENO);
  end_child([&] {
    for (std::int64_t generation = first_generation; getppid() == parent; ++generation) {
      save(generation);
    }
    return 0;
  });
}

// Kills a saver with SIGKILL and waits for it. False when it was no child to wait for, or when it
// had ended before the kill: a saver never stops on its own, unless a save threw.
inline bool kill_saver(pid_t saver) {
  kill(saver, SIGKILL);
  int status = 0;
  return waitpid(saver, &status, 0) == saver && WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL;
}

// Kills and waits for every saver, so that none goes on saving after a failed test; false when
// any of them was not killed as `kill_saver` expects.
template <typename Savers>
bool kill_savers(const Savers& savers) {
  bool all_killed = true;
  for (const pid_t saver : savers) all_killed = kill_saver(saver) && all_killed;
  return all_killed;
}

}  // namespace test_support
