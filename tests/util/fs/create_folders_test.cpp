#include "util/fs/create_folders.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <string>
#include <vector>

#include "tests/support/run_as_saver.hpp"
#include "tests/util/fs/fs_fixture.hpp"

namespace {

namespace bfs = boost::filesystem;
using tolvane::fs::create_folders;

// Names relative to the working directory, with "." and ".." parts, trailing slashes and folders
// that exist already: each makes the folders it names and no others.
TEST(CreateFolders, DotPartsAndExistingFoldersAreNoError) {
  struct folder_case {
    std::string folder;
    std::vector<std::string> made;  // the folders below the working directory afterwards
  };
  const std::vector<folder_case> cases = {
      {"", {}},
      {".", {}},
      {"./", {}},
      {"./.", {}},
      {"..", {}},
      {"../", {}},
      {"a", {"a"}},
      {"./a/", {"a"}},
      {"a/./b/.", {"a", "a/b"}},
      {"a/../b", {"a", "b"}},
      {"a/b/../../c/", {"a", "a/b", "c"}},
      {"../work/a", {"a"}},
  };
  for (const folder_case& c : cases) {
    fs_test::temp_dir dir;
    bfs::create_directory(dir / "work");
    fs_test::working_directory inside(dir / "work");
    EXPECT_NO_THROW(create_folders(c.folder)) << c.folder;
    // Again, over what the first call made.
    EXPECT_NO_THROW(create_folders(c.folder)) << c.folder;
    std::vector<std::string> made;
    for (bfs::recursive_directory_iterator it("."), end; it != end; ++it) {
      made.push_back(it->path().lexically_relative(".").string());
    }
    std::sort(made.begin(), made.end());
    EXPECT_EQ(made, c.made) << c.folder;
    EXPECT_EQ(fs_test::names_in(dir.str()), std::vector<std::string>{"work"}) << c.folder;
  }
}

TEST(CreateFolders, AbsoluteNamesAndLinksToFolders) {
  fs_test::temp_dir dir;
  create_folders(dir.path() / "a/b");
  EXPECT_TRUE(bfs::is_directory(dir / "a/b"));
  create_folders(dir.path());
  bfs::create_directory_symlink("a", dir / "link");
  create_folders(dir.path() / "link/c/");
  EXPECT_TRUE(bfs::is_directory(dir / "a/c"));
  EXPECT_TRUE(bfs::is_symlink(dir / "link"));
}

// A part that is no folder, or cannot be made, ends the call with the error for that part; a name
// that cannot be looked up at all, or never could be made, ends it before anything is made.
TEST(CreateFolders, PartsThatAreNoFoldersThrow) {
  fs_test::temp_dir dir;
  fs_test::write_file(dir / "file", "x");
  bfs::create_symlink("nowhere", dir / "dangling");
  bfs::create_symlink("loop", dir / "loop");
  const std::string long_part = dir / ("new/" + std::string(NAME_MAX + 1, 'L') + "/a");
  std::string long_name = dir / "long";
  while (long_name.size() <= PATH_MAX) long_name += "/a";
  struct failing_case {
    std::string folder;
    boost::system::errc::errc_t error;
    std::string reported;  // the part the error names
  };
  const std::vector<failing_case> cases = {
      {dir / "file", boost::system::errc::file_exists, dir / "file"},
      {dir / "file/a", boost::system::errc::file_exists, dir / "file"},
      {dir / "dangling/a", boost::system::errc::file_exists, dir / "dangling"},
      {std::string(dir / "nul") + '\0' + "/a", boost::system::errc::invalid_argument,
       std::string(dir / "nul") + '\0' + "/a"},
      // Longer than a name may be: refused before any of its folders is made.
      {long_name, boost::system::errc::filename_too_long, long_name},
      {long_part, boost::system::errc::filename_too_long, long_part},
      {dir / "loop/a", boost::system::errc::too_many_symbolic_link_levels, dir / "loop/a"},
  };
  for (const failing_case& c : cases) {
    try {
      create_folders(c.folder);
      ADD_FAILURE() << c.folder << " made";
    } catch (const bfs::filesystem_error& e) {
      EXPECT_EQ(e.code(), c.error) << c.folder << ": " << e.what();
      EXPECT_EQ(e.path1().string(), c.reported) << c.folder;
    }
  }
  EXPECT_FALSE(bfs::exists(dir / "nul"));
  EXPECT_FALSE(bfs::exists(dir / "long"));
  EXPECT_FALSE(bfs::exists(dir / "new"));
  EXPECT_FALSE(bfs::exists(bfs::symlink_status(dir / "nowhere")));
}

// "//name" is "/name" to the kernel: its root is no part, and only its parts are measured. As root
// each call is made by another user, who may not write "/", so nothing is made there.
TEST(CreateFolders, TheRootOfANameIsNoPart) {
  struct root_case {
    std::string folder;
    boost::system::errc::errc_t error;
    std::string reported;
  };
  const std::string longest(NAME_MAX - 1, 'a');  // with "//" before it, longer than a part may be
  const std::string too_long(NAME_MAX + 1, 'a');
  const std::vector<root_case> cases = {
      {"//" + longest + "/b", boost::system::errc::permission_denied, "//" + longest},
      {"//" + too_long + "/b", boost::system::errc::filename_too_long, "//" + too_long + "/b"},
  };
  for (const root_case& c : cases) {
    const auto refused = [&] {
      // Never made where the user may write "/".
      if (access("/", W_OK) == 0) return false;
      try {
        create_folders(c.folder);
      } catch (const bfs::filesystem_error& e) {
        return e.code() == c.error && e.path1() == c.reported;
      }
      return false;
    };
    if (geteuid() == 0) {
      const int status = test_support::run_as(false, 0, "/tmp", refused);
      if (status == test_support::unreachable) GTEST_SKIP() << "the saver cannot reach /tmp";
      EXPECT_EQ(status, 0) << c.folder.size() << " (or the saver may write /)";
    } else {
      if (access("/", W_OK) == 0) GTEST_SKIP() << "this user may write /";
      EXPECT_TRUE(refused()) << c.folder.size();
    }
  }
}

// A folder its user may not write, or not even search. As root each call is made by another user
// in a child process, since root may write and search any folder.
TEST(CreateFolders, FoldersThatMayNotBeWrittenOrSearchedThrow) {
  struct refused_case {
    mode_t mode;         // of the folder "closed"
    std::string folder;  // below the test's folder
    std::string reported;
  };
  const std::vector<refused_case> cases = {
      // The part below the folder cannot be made: that part is named.
      {0555, "closed/a/b", "closed/a"},
      // Nothing below it can be looked up: the whole name is, and nothing is made.
      {0666, "closed/a/b", "closed/a/b"},
  };
  for (const refused_case& c : cases) {
    fs_test::temp_dir dir;
    ASSERT_EQ(chmod(dir.str().c_str(), 0777), 0);
    bfs::create_directory(dir / "closed");
    ASSERT_EQ(chmod((dir / "closed").c_str(), c.mode), 0);
    const auto refused = [&] {
      try {
        create_folders(dir.path() / c.folder);
      } catch (const bfs::filesystem_error& e) {
        return e.code() == boost::system::errc::permission_denied &&
               e.path1() == dir.path() / c.reported;
      }
      return false;
    };
    if (geteuid() == 0) {
      const int status = test_support::run_as(false, 0, dir.str(), refused);
      if (status == test_support::unreachable) GTEST_SKIP() << "the saver cannot reach " << dir.str();
      EXPECT_EQ(status, 0) << std::oct << c.mode;
    } else {
      EXPECT_TRUE(refused()) << std::oct << c.mode;
    }
    ASSERT_EQ(chmod((dir / "closed").c_str(), 0755), 0);
    EXPECT_FALSE(bfs::exists(dir / "closed/a")) << std::oct << c.mode;
  }
}

}  // namespace
