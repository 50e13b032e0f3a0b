// Saves made by another user, for the tests of who may read and remove what a save leaves. A
// root test runs the save in a child process that takes the saver's user and groups, so that
// the test keeps its own.
#pragma once

#include <grp.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <functional>
#include <string>

#include "tests/support/end_child.hpp"

namespace test_support {

constexpr uid_t saver = 65534;  // a user of its own group, in none of the others the tests use
constexpr gid_t saver_group = 65534;
// The owner of files that are neither the saver's nor root's, and a group the saver is not in.
constexpr uid_t other_user = 4243;
constexpr gid_t other_group = 4242;

// Hands `name` to the other user and group with the permissions `mode`; false on failure.
inline bool give_to_other_user(const std::string& name, mode_t mode) {
  return chown(name.c_str(), other_user, other_group) == 0 && chmod(name.c_str(), mode) == 0;
}

// The exit status of a child that could not reach the test's folder as the saver: a private
// TMPDIR, say. The test is then skipped.
constexpr int unreachable = 4;

// Runs `save` in a child process as the saver (with the saver's group, and `extra_group` beside
// it when not 0) or as root. Returns the child's exit status: 0 when `save` returned true, 3 when
// it returned false, `unreachable` when `folder` cannot be written as the saver, `child_threw`
// when it threw, -1 when the child did not end normally.
inline int run_as(bool as_root, gid_t extra_group, const std::string& folder,
                  const std::function<bool()>& save) {
  const pid_t child = fork();
  if (child < 0) return -1;
  if (child == 0) {
    if (!as_root) {
      const gid_t groups[] = {extra_group};
      if (setgid(saver_group) != 0 || setgroups(extra_group != 0 ? 1 : 0, groups) != 0 ||
          setuid(saver) != 0) {
        _exit(2);
      }
    }
    if (access(folder.c_str(), W_OK | X_OK) != 0) _exit(unreachable);
    end_child([&] { return save() ? 0 : 3; });
  }
  int status = 0;
  if (waitpid(child, &status, 0) != child || !WIFEXITED(status)) return -1;
  return WEXITSTATUS(status);
}

}  // namespace test_support
