#include "util/fs/sticky_folder.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <string>
#include <vector>

#include "tests/support/run_as_saver.hpp"
#include "tests/util/fs/fs_fixture.hpp"

namespace {

using test_support::other_user;
using test_support::saver;

// The sticky bit lets only the entry's owner, the folder's owner or the super-user take an entry
// away; without it anyone who may write the folder may. The answer must match what the system
// does when the entry is renamed.
TEST(StickyFolder, OnlyOwnersAndTheSuperUserMayTakeAnEntryAway) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to save as another user";
  struct removal_case {
    const char* name;
    bool by_root;
    mode_t folder_mode;
    uid_t folder_owner;
    uid_t entry_owner;
    bool may_remove;
  };
  const std::vector<removal_case> cases = {
      {"a plain folder", false, 0777, 0, other_user, true},
      {"the entry's owner", false, 01777, 0, saver, true},
      {"the folder's owner", false, 01777, saver, other_user, true},
      {"another user's entry", false, 01777, 0, other_user, false},
      {"the super-user", true, 01777, other_user, other_user, true},
  };
  for (const removal_case& c : cases) {
    fs_test::temp_dir folder;
    ASSERT_EQ(chown(folder.str().c_str(), c.folder_owner, 0), 0);
    ASSERT_EQ(chmod(folder.str().c_str(), c.folder_mode), 0);
    const std::string entry = folder / "entry";
    fs_test::write_file(entry, "x");
    ASSERT_EQ(lchown(entry.c_str(), c.entry_owner, 0), 0);

    const int status = test_support::run_as(c.by_root, 0, folder.str(), [&] {
      const bool answer = tolvane::fs::may_remove_entry(folder.path(), c.entry_owner);
      const bool renamed = rename(entry.c_str(), (folder / "moved").c_str()) == 0;
      return answer == c.may_remove && renamed == c.may_remove;
    });
    if (status == test_support::unreachable) {
      GTEST_SKIP() << "the saver cannot reach " << folder.str();
    }
    EXPECT_EQ(status, 0) << c.name;
  }
}

}  // namespace
