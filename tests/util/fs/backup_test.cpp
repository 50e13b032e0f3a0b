#include "util/fs/backup.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <boost/filesystem/operations.hpp>

#include "tests/util/fs/fs_fixture.hpp"

namespace {

using fs_test::read_file;
using fs_test::write_file;
namespace bfs = boost::filesystem;

void no_hard_links(const bfs::path&, const bfs::path&, boost::system::error_code& code) {
  code = make_error_code(boost::system::errc::operation_not_permitted);
}

ino_t inode_of(const std::string& file) {
  struct stat info {};
  stat(file.c_str(), &info);
  return info.st_ino;
}

// The backup holds the old content and the file keeps its name, with hard links or without,
// and a backup left by an earlier save is replaced.
TEST(KeepBackup, KeepsTheOldContentBesideTheFile) {
  struct link_case {
    const char* name;
    tolvane::fs::link_function link;
    bool shares_the_file;
  };
  const std::vector<link_case> cases = {
      {"hard link", tolvane::fs::hard_link, true},
      {"copy where links fail", no_hard_links, false},
  };
  for (const link_case& c : cases) {
    fs_test::temp_dir dir;
    write_file(dir / "a.txt", "old");
    write_file(dir / "a.txt.bak", "older");
    tolvane::fs::keep_backup(dir / "a.txt", dir / "a.txt.bak", c.link);
    EXPECT_EQ(read_file(dir / "a.txt"), "old") << c.name;
    EXPECT_EQ(read_file(dir / "a.txt.bak"), "old") << c.name;
    EXPECT_EQ(inode_of(dir / "a.txt") == inode_of(dir / "a.txt.bak"), c.shares_the_file) << c.name;
  }
}

TEST(KeepBackup, FoldersAndMissingFilesGetNoBackup) {
  fs_test::temp_dir dir;
  write_file(dir / "folder/inside.txt", "x");
  write_file(dir / "folder.bak", "older");
  EXPECT_THROW(tolvane::fs::keep_backup(dir / "folder", dir / "folder.bak"), bfs::filesystem_error);
  EXPECT_EQ(read_file(dir / "folder.bak"), "older");

  // Neither a link nor a copy: no partial backup is left behind.
  EXPECT_THROW(
      tolvane::fs::keep_backup(dir / "missing.txt", dir / "missing.txt.bak", no_hard_links),
      bfs::filesystem_error);
  EXPECT_FALSE(bfs::exists(dir / "missing.txt.bak"));
}

}  // namespace
