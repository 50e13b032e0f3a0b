#include "util/fs/backup.hpp"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cerrno>
#include <cstdio>
#include <boost/filesystem/operations.hpp>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/lease_holder.hpp"
#include "tests/support/run_as_saver.hpp"
#include "tests/util/fs/fs_fixture.hpp"

namespace {

using fs_test::names_in;
using fs_test::read_file;
using fs_test::write_file;
namespace bfs = boost::filesystem;
using tolvane::fs::unique_file;

void no_hard_links(int, const bfs::path&, boost::system::error_code& code) {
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

// How a backup is made, and whether one is kept that way.
struct backup_case {
  const char* name;
  tolvane::fs::link_function link;
  bool kept;
};

// A link is kept as a link to the same place, never as a copy of what it names: that file may be
// open to all only because its folder hides it. Where the link itself cannot be linked there is
// no backup; a save leaves the linked file as it is, so its content is not lost.
TEST(KeepBackup, ALinkIsKeptAsALinkNeverAsACopyOfWhatItNames) {
  const std::vector<backup_case> cases = {
      {"hard link", tolvane::fs::hard_link, true},
      {"no hard links", no_hard_links, false},
  };
  for (const backup_case& c : cases) {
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

// The other user's save of `stolen_name`, which takes the name between the backup's look at the
// file and its link: their new file, `their_file`, is renamed over it.
std::string their_file, stolen_name;

void link_after_their_save(int source, const bfs::path& to, boost::system::error_code& code) {
  if (std::rename(their_file.c_str(), stolen_name.c_str()) != 0) {
    code = boost::system::error_code(errno, boost::system::system_category());
    return;
  }
  tolvane::fs::hard_link(source, to, code);
}

// In a folder with the sticky bit owned by another user, the saver may take away only entries of
// its own, and a hard link belongs to the owner of the file it links. When the other user's save
// renames a file of theirs over the name during the backup, the backup must still be the saver's
// file, linked or copied: a link to theirs could be neither renamed nor removed by the saver.
TEST(KeepBackup, AFileRenamedOverTheNameDuringTheBackupLeavesNothingBehind) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to save as another user";
  // Elsewhere only the file the name holds can be read, and that is theirs by then.
  if (access("/proc/self/fd", X_OK) != 0) GTEST_SKIP() << "needs /proc to reach an open file";
  struct race_case {
    const char* name;
    bool older_backup_links_the_file;  // a save stopped after its backup
  };
  const std::vector<race_case> cases = {
      {"the file's last name is taken", false},
      {"the older backup still links the file", true},
  };
  for (const race_case& c : cases) {
    fs_test::temp_dir folder;
    ASSERT_TRUE(test_support::give_to_other_user(folder.str(), 01777));
    their_file = folder / "theirs/a.txt";
    stolen_name = folder / "a.txt";
    write_file(their_file, "theirs");
    // Open to all, as a save of a file open to all makes it: with protected hard links, a file
    // the saver may not write could not be linked by it at all.
    ASSERT_TRUE(test_support::give_to_other_user(their_file, 0666));
    ASSERT_EQ(chmod((folder / "theirs").c_str(), 0777), 0);
    write_file(stolen_name, "mine");
    ASSERT_EQ(chown(stolen_name.c_str(), test_support::saver, test_support::saver_group), 0);
    if (c.older_backup_links_the_file) bfs::create_hard_link(stolen_name, stolen_name + ".bak");

    const int status = test_support::run_as(false, 0, folder.str(), [&] {
      try {
        tolvane::fs::keep_backup(stolen_name, stolen_name + ".bak", link_after_their_save);
      } catch (const bfs::filesystem_error&) {
        return false;
      }
      return true;
    });
    if (status == test_support::unreachable) {
      GTEST_SKIP() << "the saver cannot reach " << folder.str();
    }
    EXPECT_EQ(status, 0) << c.name;
    EXPECT_EQ(names_in(folder.str()), std::vector<std::string>({"a.txt", "a.txt.bak", "theirs"}))
        << c.name;
    EXPECT_EQ(read_file(stolen_name), "theirs") << c.name;
    EXPECT_EQ(read_file(stolen_name + ".bak"), "mine") << c.name;
    EXPECT_EQ(status_of(stolen_name + ".bak").st_uid, test_support::saver) << c.name;
  }
}

// An owner who holds a write lease on the file and ignores the signal to let go never holds a
// backup up: a link needs no open, and a copy, which must open the file, fails at once as a
// busy file, leaving the older backup as it was. Opening the file in the test would wait too.
TEST(KeepBackup, AFileUnderALeaseIsNeverWaitedFor) {
  const int break_seconds = test_support::lease_break_seconds();
  if (break_seconds < 4) {
    GTEST_SKIP() << "an open waits " << break_seconds << " s at most on a lease here";
  }
  const std::vector<backup_case> cases = {
      {"hard link", tolvane::fs::hard_link, true},
      {"copy", no_hard_links, false},
  };
  for (const backup_case& c : cases) {
    fs_test::temp_dir dir;
    const std::string file = dir / "a.txt";
    write_file(file, "old");
    write_file(file + ".bak", "older");
    const test_support::lease_holder holder(file, 0, 0);
    if (!holder.holds_lease()) GTEST_SKIP() << "no leases can be taken in " << dir.str();

    const auto start = std::chrono::steady_clock::now();
    boost::system::error_code code;
    try {
      tolvane::fs::keep_backup(file, file + ".bak", c.link);
    } catch (const bfs::filesystem_error& e) {
      code = e.code();
    }
    const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
    EXPECT_LT(took.count(), break_seconds / 2.0) << c.name;
    EXPECT_EQ(names_in(dir.str()), std::vector<std::string>({"a.txt", "a.txt.bak"})) << c.name;
    if (c.kept) {
      EXPECT_FALSE(code) << c.name << ": " << code.message();
      EXPECT_EQ(status_of(file + ".bak").st_ino, status_of(file).st_ino) << c.name;
    } else {
      EXPECT_EQ(code, boost::system::errc::device_or_resource_busy) << c.name << ": " << code.message();
      EXPECT_EQ(read_file(file + ".bak"), "older") << c.name;
    }
  }
}

}  // namespace
