#include "util/fs/unique_file.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <set>
#include <string>
#include <vector>

#include "tests/support/scoped_umask.hpp"
#include "tests/util/fs/fs_fixture.hpp"

namespace {

using fs_test::is_unique_name_of;
using fs_test::names_in;
using fs_test::read_file;
namespace bfs = boost::filesystem;

// Two files opened from one stem are two new files, each holding only what was written to it,
// and both named as the stem with a suffix of their own.
TEST(UniqueFile, EveryOpenMakesANewFileBesideTheStem) {
  fs_test::temp_dir dir;
  const std::string stem = dir / "save.dat.new";
  boost::system::error_code code;
  tolvane::fs::unique_file first = tolvane::fs::open_unique_file(stem, code);
  ASSERT_FALSE(code) << code.message();
  tolvane::fs::unique_file second = tolvane::fs::open_unique_file(stem, code);
  ASSERT_FALSE(code) << code.message();
  ASSERT_TRUE(first.is_open() && second.is_open());
  EXPECT_TRUE(first.write("first", 5) && first.sync() && first.close());
  EXPECT_TRUE(second.write("second", 6) && second.close());

  EXPECT_NE(first.path(), second.path());
  EXPECT_TRUE(is_unique_name_of(first.path().string(), stem)) << first.path();
  EXPECT_TRUE(is_unique_name_of(second.path().string(), stem)) << second.path();
  EXPECT_EQ(read_file(first.path().string()), "first");
  EXPECT_EQ(read_file(second.path().string()), "second");
  EXPECT_EQ(names_in(dir.str()).size(), 2u);
}

// A saved file gets the permissions any new file gets: 0666 less the umask.
TEST(UniqueFile, NewFilesTakeTheUmask) {
  struct umask_case {
    mode_t umask;
    mode_t permissions;
  };
  for (const umask_case c : {umask_case{022, 0644}, umask_case{077, 0600}, umask_case{0, 0666}}) {
    fs_test::temp_dir dir;
    const mode_t saved_umask = umask(c.umask);
    boost::system::error_code code;
    const tolvane::fs::unique_file file = tolvane::fs::open_unique_file(dir / "f.new", code);
    umask(saved_umask);
    ASSERT_FALSE(code) << code.message();
    struct stat info {};
    ASSERT_EQ(stat(file.path().c_str(), &info), 0);
    EXPECT_EQ(info.st_mode & 07777, c.permissions) << std::oct << c.umask;
  }
}

// A file made to replace another takes that file's permission bits exactly, whatever the umask,
// links followed, and can be written even when they deny writing; where no regular file is
// replaced it is made as any new file.
TEST(UniqueFile, ReplacementsTakeTheReplacedFilesPermissions) {
  enum class replaced {
    file,
    nothing,
    folder,
    link_to_file,
    link_to_pipe,
    link_to_folder,
    link_to_device,
    dangling_link
  };
  struct replacement_case {
    const char* name;
    replaced target;
    mode_t target_mode;
    mode_t umask;
    mode_t permissions;
  };
  const std::vector<replacement_case> cases = {
      {"private file", replaced::file, 0600, 022, 0600},
      {"group file under a strict umask", replaced::file, 0640, 077, 0640},
      {"shared file", replaced::file, 0664, 022, 0664},
      {"read-only file", replaced::file, 0400, 022, 0400},
      // The saver's own copy must not run with the rights of the replaced file's owner.
      {"set-user program", replaced::file, 04755, 022, 0755},
      {"set-group file", replaced::file, 02750, 022, 0750},
      {"no file", replaced::nothing, 0, 022, 0644},
      {"no file under a strict umask", replaced::nothing, 0, 077, 0600},
      {"folder", replaced::folder, 0700, 022, 0644},
      {"link to a private file", replaced::link_to_file, 0600, 022, 0600},
      {"dangling link", replaced::dangling_link, 0, 022, 0644},
      // Whatever a link names, its bits say whom it is meant for.
      {"link to a private pipe", replaced::link_to_pipe, 0600, 022, 0600},
      {"link to a private folder", replaced::link_to_folder, 0700, 022, 0600},
      {"link to a device open to all", replaced::link_to_device, 0, 022, 0644},
      {"link to a file open to all under a strict umask", replaced::link_to_file, 0666, 077, 0600},
  };
  for (const replacement_case& c : cases) {
    fs_test::temp_dir dir;
    const std::string target = dir / "a.dat";
    const std::string linked = dir / "linked.dat";
    if (c.target == replaced::file) fs_test::write_file(target, "old");
    if (c.target == replaced::folder) bfs::create_directory(target);
    if (c.target == replaced::link_to_file) fs_test::write_file(linked, "old");
    if (c.target == replaced::link_to_pipe) {
      ASSERT_EQ(mkfifo(linked.c_str(), 0600), 0);
    }
    if (c.target == replaced::link_to_folder) bfs::create_directory(linked);
    const bool is_link =
        c.target != replaced::file && c.target != replaced::nothing && c.target != replaced::folder;
    if (is_link) {
      bfs::create_symlink(c.target == replaced::link_to_device ? "/dev/null" : linked, target);
    }
    if (c.target_mode != 0) chmod((is_link ? linked : target).c_str(), c.target_mode);

    boost::system::error_code code;
    tolvane::fs::unique_file file = [&] {
      const test_support::scoped_umask mask(c.umask);
      return tolvane::fs::open_replacement_file(target, target + ".new", code);
    }();
    ASSERT_FALSE(code) << c.name << ": " << code.message();
    EXPECT_TRUE(file.write("new", 3) && file.close()) << c.name;
    struct stat info {};
    ASSERT_EQ(stat(file.path().c_str(), &info), 0) << c.name;
    EXPECT_EQ(info.st_mode & 07777, c.permissions) << c.name << std::oct << ": " << info.st_mode;
    EXPECT_TRUE(is_unique_name_of(file.path().string(), target + ".new")) << c.name;
  }
}

// A taken name is passed over for another; any other failure ends the search at once, as does a
// create function that takes no name at all; a name too long for the folder fails with the name
// that was tried.
TEST(UniqueName, TakenNamesArePassedOverAndOtherFailuresEndTheSearch) {
  namespace errc = boost::system::errc;
  struct search_case {
    const char* name;
    std::vector<errc::errc_t> outcomes;  // one per call; the last one repeats
    std::size_t calls;                   // 0: any number past one
    errc::errc_t result;
  };
  const std::vector<search_case> cases = {
      {"free at once", {errc::success}, 1, errc::success},
      {"taken twice", {errc::file_exists, errc::file_exists, errc::success}, 3, errc::success},
      {"refused", {errc::permission_denied}, 1, errc::permission_denied},
      {"always taken", {errc::file_exists}, 0, errc::file_exists},
  };
  for (const search_case& c : cases) {
    std::vector<std::string> tried;
    boost::system::error_code code;
    const bfs::path made = tolvane::fs::create_with_unique_name(
        "dir/a.new",
        [&](const bfs::path& name, boost::system::error_code& outcome) {
          tried.push_back(name.string());
          outcome = make_error_code(c.outcomes[std::min(tried.size(), c.outcomes.size()) - 1]);
        },
        code);
    if (c.calls > 0) {
      EXPECT_EQ(tried.size(), c.calls) << c.name;
    } else {
      EXPECT_GT(tried.size(), 1u) << c.name;
    }
    EXPECT_EQ(code.value(), c.result) << c.name;
    EXPECT_EQ(made.string(), tried.back()) << c.name;
    EXPECT_EQ(std::set<std::string>(tried.begin(), tried.end()).size(), tried.size()) << c.name;
    for (const std::string& name : tried) EXPECT_TRUE(is_unique_name_of(name, "dir/a.new")) << name;
  }

  fs_test::temp_dir dir;
  const std::string too_long = dir / (std::string(250, 'x') + ".new");
  boost::system::error_code code;
  const tolvane::fs::unique_file file = tolvane::fs::open_unique_file(too_long, code);
  EXPECT_EQ(code.value(), errc::filename_too_long);
  EXPECT_FALSE(file.is_open());
  EXPECT_TRUE(is_unique_name_of(file.path().string(), too_long)) << file.path();
}

// The platform would take a name holding a NUL byte cut short, as another file's name.
TEST(UniqueName, AStemHoldingANulByteIsRefused) {
  fs_test::temp_dir dir;
  boost::system::error_code code;
  const tolvane::fs::unique_file file =
      tolvane::fs::open_unique_file(dir / std::string("a\0b.new", 7), code);
  EXPECT_EQ(code.value(), boost::system::errc::invalid_argument);
  EXPECT_FALSE(file.is_open());
  EXPECT_TRUE(names_in(dir.str()).empty());
}

}  // namespace
