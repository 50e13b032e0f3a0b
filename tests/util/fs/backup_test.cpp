#include "util/fs/backup.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <atomic>
#include <boost/filesystem/operations.hpp>
#include <string>
#include <thread>
#include <vector>

#include "tests/util/fs/fs_fixture.hpp"

namespace {

using fs_test::names_in;
using fs_test::read_file;
using fs_test::write_file;
namespace bfs = boost::filesystem;
using tolvane::fs::unique_file;

void no_hard_links(const bfs::path&, const bfs::path&, boost::system::error_code& code) {
  code = make_error_code(boost::system::errc::operation_not_permitted);
}

void no_copies(int, unique_file&, boost::system::error_code& code) {
  code = make_error_code(boost::system::errc::no_space_on_device);
}

// The disk fills up halfway through the copy.
void half_copies(int, unique_file& to, boost::system::error_code& code) {
  to.write("ol", 2);
  code = make_error_code(boost::system::errc::no_space_on_device);
}

struct stat status_of(const std::string& file) {
  struct stat info {};
  stat(file.c_str(), &info);
  return info;
}

// The backup holds the old content and the file keeps its name, with hard links or without; a
// backup left by an earlier save is replaced, also one that already is a link to the file; a
// copy is as private as the file; and nothing else is left in the folder.
TEST(KeepBackup, KeepsTheOldContentBesideTheFile) {
  struct link_case {
    const char* name;
    tolvane::fs::link_function link;
    bool earlier_backup_is_a_link;
    bool shares_the_file;
  };
  const std::vector<link_case> cases = {
      {"hard link", tolvane::fs::hard_link, false, true},
      {"hard link over a link", tolvane::fs::hard_link, true, true},
      {"copy where links fail", no_hard_links, false, false},
      {"copy over a link", no_hard_links, true, false},
  };
  for (const link_case& c : cases) {
    fs_test::temp_dir dir;
    write_file(dir / "a.txt", "old");
    bfs::permissions(dir / "a.txt", bfs::owner_read | bfs::owner_write);
    if (c.earlier_backup_is_a_link) {
      bfs::create_hard_link(dir / "a.txt", dir / "a.txt.bak");
    } else {
      write_file(dir / "a.txt.bak", "older");
    }
    tolvane::fs::keep_backup(dir / "a.txt", dir / "a.txt.bak", c.link);
    EXPECT_EQ(read_file(dir / "a.txt"), "old") << c.name;
    EXPECT_EQ(read_file(dir / "a.txt.bak"), "old") << c.name;
    const struct stat file = status_of(dir / "a.txt");
    const struct stat backup = status_of(dir / "a.txt.bak");
    EXPECT_EQ(file.st_ino == backup.st_ino, c.shares_the_file) << c.name;
    EXPECT_EQ(backup.st_mode & 07777, 0600u) << c.name;
    EXPECT_EQ(names_in(dir.str()), std::vector<std::string>({"a.txt", "a.txt.bak"})) << c.name;
  }
}

// When neither a link nor a whole copy can be made, the save goes on without a new backup: the
// earlier one must stay as it was, since the file itself is about to be replaced.
TEST(KeepBackup, ABackupThatCannotBeMadeLeavesTheEarlierOne) {
  struct failure_case {
    const char* name;
    bool file_is_a_dangling_link;
    tolvane::fs::copy_function copy;
  };
  const std::vector<failure_case> cases = {
      {"copy refused", false, no_copies},
      {"copy stopped halfway", false, half_copies},
      {"file that cannot be read", true, tolvane::fs::copy_contents},
  };
  for (const failure_case& c : cases) {
    fs_test::temp_dir dir;
    if (c.file_is_a_dangling_link) {
      bfs::create_symlink(dir / "nowhere", dir / "a.txt");
    } else {
      write_file(dir / "a.txt", "old");
    }
    write_file(dir / "a.txt.bak", "older");
    EXPECT_THROW(tolvane::fs::keep_backup(dir / "a.txt", dir / "a.txt.bak", no_hard_links, c.copy),
                 bfs::filesystem_error)
        << c.name;
    EXPECT_EQ(read_file(dir / "a.txt.bak"), "older") << c.name;
    EXPECT_EQ(names_in(dir.str()), std::vector<std::string>({"a.txt", "a.txt.bak"})) << c.name;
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
  EXPECT_EQ(names_in(dir.str()), std::vector<std::string>({"folder", "folder.bak"}));
}

// Savers of one file (archives over one folder, copies of the program) each keep a backup and
// then replace the file. One may link the file into the backup between another's link and
// rename, which makes that rename a no-op; once all are done, nothing but the file and its
// backup may be left.
TEST(KeepBackup, SaversAtOnceLeaveOnlyTheFileAndItsBackup) {
  constexpr int rounds = 1500;
  fs_test::temp_dir dir;
  const std::string file = dir / "f.dat";
  write_file(file, "0");
  std::vector<std::thread> savers;
  for (int index = 0; index < 4; ++index) {
    savers.emplace_back([&, index] {
      const std::string replacement = file + ".saver" + std::to_string(index);
      for (int round = 0; round < rounds; ++round) {
        EXPECT_NO_THROW(tolvane::fs::keep_backup(file, file + ".bak"));
        write_file(replacement, std::to_string(round));
        bfs::rename(replacement, file);
      }
    });
  }
  for (std::thread& saver : savers) saver.join();
  EXPECT_EQ(names_in(dir.str()), std::vector<std::string>({"f.dat", "f.dat.bak"}));
}

// A copy takes its permissions from the very file whose bytes it holds. The file is replaced
// beside the copies, by turns with a public version and a secret one: a secret kept at the
// public version's mode would be open to all through its backup.
TEST(KeepBackup, ACopyHasThePermissionsOfTheVersionItHolds) {
  constexpr int backups = 2000;
  struct version {
    const char* content;
    mode_t mode;
  };
  const version versions[] = {{"public", 0644}, {"secret", 0600}};
  fs_test::temp_dir dir;
  const std::string file = dir / "f.dat";
  write_file(file, "public");
  ASSERT_EQ(chmod(file.c_str(), 0644), 0);

  std::atomic<bool> copying{true};
  std::thread replacer([&] {
    const std::string next = dir / "next";
    for (int round = 0; copying; ++round) {
      const version& v = versions[round % 2];
      write_file(next, v.content);
      chmod(next.c_str(), v.mode);
      rename(next.c_str(), file.c_str());
    }
  });
  int secrets_at_a_wide_mode = 0;
  int public_at_a_narrow_mode = 0;
  for (int backup = 0; backup < backups; ++backup) {
    EXPECT_NO_THROW(tolvane::fs::keep_backup(file, file + ".bak", no_hard_links));
    const bool secret = read_file(file + ".bak") == "secret";
    const mode_t mode = status_of(file + ".bak").st_mode & 07777;
    if (secret && mode != 0600) ++secrets_at_a_wide_mode;
    if (!secret && mode != 0644) ++public_at_a_narrow_mode;
  }
  copying = false;
  replacer.join();
  EXPECT_EQ(secrets_at_a_wide_mode, 0) << "of " << backups << " backups";
  EXPECT_EQ(public_at_a_narrow_mode, 0) << "of " << backups << " backups";
}

// A link is kept as a link to the same place, never as a copy of what it names: that file may be
// open to all only because its folder hides it. Where the link itself cannot be linked there is
// no backup; a save leaves the linked file as it is, so its content is not lost.
TEST(KeepBackup, ALinkIsKeptAsALinkNeverAsACopyOfWhatItNames) {
  struct link_case {
    const char* name;
    tolvane::fs::link_function link;
    bool kept;
  };
  const std::vector<link_case> cases = {
      {"hard link", tolvane::fs::hard_link, true},
      {"no hard links", no_hard_links, false},
  };
  for (const link_case& c : cases) {
    fs_test::temp_dir dir;
    write_file(dir / "hidden/secret.txt", "secret");
    ASSERT_EQ(chmod((dir / "hidden/secret.txt").c_str(), 0666), 0);
    ASSERT_EQ(chmod((dir / "hidden").c_str(), 0700), 0);
    bfs::create_symlink("hidden/secret.txt", dir / "a.txt");
    write_file(dir / "a.txt.bak", "older");

    if (c.kept) {
      EXPECT_NO_THROW(tolvane::fs::keep_backup(dir / "a.txt", dir / "a.txt.bak", c.link)) << c.name;
      EXPECT_TRUE(bfs::is_symlink(dir / "a.txt.bak")) << c.name;
      EXPECT_EQ(bfs::read_symlink(dir / "a.txt.bak"), "hidden/secret.txt") << c.name;
    } else {
      EXPECT_THROW(tolvane::fs::keep_backup(dir / "a.txt", dir / "a.txt.bak", c.link),
                   bfs::filesystem_error)
          << c.name;
      EXPECT_EQ(read_file(dir / "a.txt.bak"), "older") << c.name;
    }
    EXPECT_EQ(names_in(dir.str()), std::vector<std::string>({"a.txt", "a.txt.bak", "hidden"}))
        << c.name;
  }
}

}  // namespace
