// The temporary folder of the file-system tests is the one place they change: its cleanup must
// leave everything outside it as it was, also what links left in it name, and also as root.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <optional>
#include <string>
#include <vector>

#include "tests/util/fs/fs_fixture.hpp"

namespace {

namespace bfs = boost::filesystem;

struct entry_state {
  mode_t mode;
  uid_t owner;
  gid_t group;
  std::vector<std::string> names;  // a folder's
  std::string content;             // a file's
};

entry_state state_of(const std::string& entry) {
  struct stat info {};
  EXPECT_EQ(lstat(entry.c_str(), &info), 0) << entry;
  entry_state state{info.st_mode, info.st_uid, info.st_gid, {}, {}};
  if (S_ISDIR(info.st_mode)) {
    state.names = fs_test::names_in(entry);
  } else {
    state.content = fs_test::read_file(entry);
  }
  return state;
}

void expect_same(const entry_state& before, const entry_state& after, const std::string& what) {
  EXPECT_EQ(after.mode, before.mode) << what << std::oct << " mode " << after.mode;
  EXPECT_EQ(after.owner, before.owner) << what;
  EXPECT_EQ(after.group, before.group) << what;
  EXPECT_EQ(after.names, before.names) << what;
  EXPECT_EQ(after.content, before.content) << what;
}

// Links of every kind left in the folder, to a file and a folder outside it, at any depth and
// beside folders the test closed to its owner: after cleanup what they name is unchanged, and
// the folder is gone.
TEST(TempDir, CleanupLeavesWhatItsLinksNameAsItWas) {
  fs_test::temp_dir outside;
  const std::string file = outside / "file.txt";
  const std::string folder = outside / "folder";
  fs_test::write_file(file, "outside");
  fs_test::write_file(folder + "/inner.txt", "inner");
  // Modes the old cleanup changed: it gave the owner every bit through each link.
  ASSERT_EQ(chmod(file.c_str(), 0444), 0);
  ASSERT_EQ(chmod(folder.c_str(), 0555), 0);
  const entry_state file_before = state_of(file);
  const entry_state folder_before = state_of(folder);
  const entry_state inner_before = state_of(folder + "/inner.txt");

  std::optional<bfs::path> removed;
  {
    fs_test::temp_dir dir;
    removed = dir.path();
    bfs::create_symlink(file, dir / "to_file");
    bfs::create_symlink(folder, dir / "to_folder");
    bfs::create_directories(dir / "deep/er");
    bfs::create_symlink(file, dir / "deep/er/to_file");
    bfs::create_symlink(dir / "deep/er/to_file", dir / "deep/to_link");
    bfs::create_symlink(folder, dir / "deep/to_folder");
    ASSERT_EQ(chmod((dir / "deep/er").c_str(), 0), 0);
    ASSERT_EQ(chmod((dir / "deep").c_str(), 0), 0);
  }

  EXPECT_FALSE(bfs::exists(bfs::symlink_status(*removed))) << *removed;
  expect_same(file_before, state_of(file), "the linked file");
  expect_same(folder_before, state_of(folder), "the linked folder");
  expect_same(inner_before, state_of(folder + "/inner.txt"), "the linked folder's file");
}

}  // namespace
