#include "util/fs/file_permissions.hpp"

#include <gtest/gtest.h>
#include <pthread.h>
#include <sched.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/wait.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/run_as_saver.hpp"
#include "tests/support/scoped_umask.hpp"
#include "tests/util/fs/fs_fixture.hpp"
#include "util/fs/backup.hpp"
#include "util/fs/unique_file.hpp"

namespace {

using fs_test::names_in;
using fs_test::write_file;
namespace bfs = boost::filesystem;

using test_support::other_group;
using test_support::run_as;
using test_support::saver;
using test_support::saver_group;
using test_support::unreachable;
constexpr const char* acl_name = "system.posix_acl_access";

// Makes the file that is to replace `target` beside it, as a save does.
bool make_replacement(const std::string& target) {
  boost::system::error_code code;
  tolvane::fs::unique_file file =
      tolvane::fs::open_replacement_file(target, target + ".made", code);
  return !code && file.close();
}

// The one file in `folder` besides `old_name`.
std::string made_beside(const fs_test::temp_dir& folder, const std::string& old_name) {
  for (const std::string& name : names_in(folder.str())) {
    if (name != old_name) return folder / name;
  }
  return std::string();
}

// The file make_replacement made in `folder` for its entry `target`, whatever else is there.
std::string made_by_make_replacement(const fs_test::temp_dir& folder, const std::string& target) {
  for (const std::string& name : names_in(folder.str())) {
    if (name.rfind(target + ".made.", 0) == 0) return folder / name;
  }
  return std::string();
}

// The access list of a file with owner-only rights for its owner and group, and read rights
// for the saver by name, in the file system's encoding.
std::string acl_granting_the_saver() {
  std::string encoded;
  const auto put = [&](std::uint32_t value, int bytes) {
    for (int i = 0; i < bytes; ++i) encoded.push_back(static_cast<char>((value >> (8 * i)) & 0xff));
  };
  put(2, 4);  // version
  struct entry {
    std::uint16_t tag, perm;
    std::uint32_t id;
  };
  const entry entries[] = {
      {0x01, 6, 0xffffffff},  // owner
      {0x02, 4, saver},       // the saver by name
      {0x04, 0, 0xffffffff},  // owning group
      {0x10, 4, 0xffffffff},  // mask
      {0x20, 0, 0xffffffff},  // others
  };
  for (const entry& e : entries) {
    put(e.tag, 2);
    put(e.perm, 2);
    put(e.id, 4);
  }
  return encoded;
}

std::string acl_of(const std::string& name) {
  std::string value(256, '\0');
  const ssize_t size = getxattr(name.c_str(), acl_name, value.data(), value.size());
  value.resize(size < 0 ? 0 : static_cast<std::size_t>(size));
  return value;
}

// A save gives the new file the replaced file's permissions as far as that widens nobody's
// access: whoever changes class (the old group's members when the group cannot be kept, the
// old owner when the saver is someone else) gets no more than both classes had.
TEST(FilePermissions, ReplacementsNeverWidenAccess) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to hand files to other users and groups";
  struct permission_case {
    const char* name;
    bool saved_by_root;
    gid_t saver_in;  // a group the saver belongs to besides its own, or 0
    uid_t owner;
    gid_t group;
    mode_t mode;
    gid_t folder_group;  // a set-group folder's group, or 0 for a plain folder
    mode_t expected_mode;
    uid_t expected_owner;
    gid_t expected_group;
  };
  const std::vector<permission_case> cases = {
      // The super-user hands the file back to its owner, who is not locked out of it.
      {"root keeps owner and group", true, 0, saver, other_group, 0640, 0, 0640, saver,
       other_group},
      {"set-user program", true, 0, 0, 0, 04755, 0, 0755, 0, 0},
      {"set-group file", true, 0, 0, other_group, 02750, 0, 0750, 0, other_group},
      {"a member keeps the group", false, other_group, saver, other_group, 0640, 0, 0640, saver,
       other_group},
      {"an outsider drops the group's bits", false, 0, saver, other_group, 0640, 0, 0600, saver,
       saver_group},
      // The group was kept out on purpose: its members must not read as others now.
      {"a group kept out stays out", false, 0, saver, other_group, 0604, 0, 0600, saver,
       saver_group},
      {"a file open to all stays open", false, 0, 0, 0, 0666, 0, 0666, saver, saver_group},
      // The old owner, who had nothing, is one of the others now.
      {"an owner kept out stays out", false, 0, 0, saver_group, 0077, 0, 0000, saver, saver_group},
      {"a set-group folder's group is not kept", false, 0, saver, saver_group, 0640, other_group,
       0640, saver, saver_group},
      {"nor handed to a group kept out", false, 0, saver, 0, 0604, other_group, 0600, saver,
       other_group},
  };
  for (const permission_case& c : cases) {
    fs_test::temp_dir folder;
    ASSERT_EQ(chmod(folder.str().c_str(), 0777), 0);
    if (c.folder_group != 0) {
      ASSERT_EQ(chown(folder.str().c_str(), 0, c.folder_group), 0);
      ASSERT_EQ(chmod(folder.str().c_str(), 02777), 0);
    }
    const std::string target = folder / "a.dat";
    write_file(target, "old");
    ASSERT_EQ(chown(target.c_str(), c.owner, c.group), 0);
    ASSERT_EQ(chmod(target.c_str(), c.mode), 0);

    const int status =
        run_as(c.saved_by_root, c.saver_in, folder.str(), [&] { return make_replacement(target); });
    if (status == unreachable) GTEST_SKIP() << "the saver cannot reach " << folder.str();
    ASSERT_EQ(status, 0) << c.name;

    struct stat info {};
    ASSERT_EQ(stat(made_beside(folder, "a.dat").c_str(), &info), 0) << c.name;
    EXPECT_EQ(info.st_mode & 07777, c.expected_mode) << c.name << std::oct << ": " << info.st_mode;
    EXPECT_EQ(info.st_uid, c.expected_owner) << c.name;
    EXPECT_EQ(info.st_gid, c.expected_group) << c.name;
  }
}

// A file the saver cannot look at (behind a folder it may not search) may be private: the new
// file is too, rather than made as a new one.
TEST(FilePermissions, AFileThatCannotBeLookedAtKeepsTheNewOnePrivate) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to save as another user";
  fs_test::temp_dir folder;
  ASSERT_EQ(chmod(folder.str().c_str(), 0777), 0);
  write_file(folder / "hidden/a.dat", "old");
  ASSERT_EQ(chmod((folder / "hidden").c_str(), 0700), 0);
  const std::string target = folder / "a.dat";
  bfs::create_symlink(folder / "hidden/a.dat", target);

  const int status = run_as(false, 0, folder.str(), [&] {
    boost::system::error_code code;
    const mode_t open_to_all = umask(0);
    tolvane::fs::unique_file file =
        tolvane::fs::open_replacement_file(target, folder / "made", code);
    umask(open_to_all);
    return !code && file.close();
  });
  if (status == unreachable) GTEST_SKIP() << "the saver cannot reach " << folder.str();
  ASSERT_EQ(status, 0);
  std::string made;
  for (const std::string& name : names_in(folder.str())) {
    if (name.rfind("made.", 0) == 0) made = folder / name;
  }
  struct stat info {};
  ASSERT_EQ(stat(made.c_str(), &info), 0);
  EXPECT_EQ(info.st_mode & 07777, 0600u) << std::oct << info.st_mode;
}

// An access list goes with the file where it means the same (same owner and group), in a save
// and in a backup copy; where the group changes, only the owner keeps access, since the list's
// group entry would then speak for another group.
TEST(FilePermissions, AccessListsGoWithTheFileOrOnlyTheOwnerKeepsAccess) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to save as another user";
  const std::string acl = acl_granting_the_saver();
  {
    fs_test::temp_dir probe;
    write_file(probe / "f", "");
    if (setxattr((probe / "f").c_str(), acl_name, acl.data(), acl.size(), 0) != 0) {
      GTEST_SKIP() << "the file system keeps no access lists";
    }
  }
  struct acl_case {
    const char* name;
    bool saved_by_root;
    gid_t group;
    bool by_copy;  // the backup of a file that cannot be linked
    // Where the list is: on the replaced file, or only as its folder's default for new files.
    bool in_folder_default;
    bool acl_kept;
    mode_t expected_mode;
  };
  const std::vector<acl_case> cases = {
      {"saved by root", true, other_group, false, false, true, 0640},
      {"backed up by copy", true, other_group, true, false, true, 0640},
      {"saved by an outsider to the group", false, other_group, false, false, false, 0600},
      // The folder's default would let the saver by name read what the group may read.
      {"a file without a list in a folder with one", true, other_group, false, true, false, 0640},
      {"backed up by copy there", true, other_group, true, true, false, 0640},
  };
  for (const acl_case& c : cases) {
    fs_test::temp_dir folder;
    ASSERT_EQ(chmod(folder.str().c_str(), 0777), 0);
    const std::string target = folder / "a.dat";
    write_file(target, "old");
    ASSERT_EQ(chown(target.c_str(), c.saved_by_root ? 0 : saver, c.group), 0);
    if (c.in_folder_default) {
      ASSERT_EQ(chmod(target.c_str(), 0640), 0);
      ASSERT_EQ(
          setxattr(folder.str().c_str(), "system.posix_acl_default", acl.data(), acl.size(), 0), 0)
          << c.name;
    } else {
      ASSERT_EQ(setxattr(target.c_str(), acl_name, acl.data(), acl.size(), 0), 0) << c.name;
    }

    const int status = run_as(c.saved_by_root, 0, folder.str(), [&] {
      if (c.by_copy) {
        tolvane::fs::keep_backup(
            target, target + ".bak", [](int, const bfs::path&, boost::system::error_code& code) {
              code = make_error_code(boost::system::errc::operation_not_permitted);
            });
        return true;
      }
      return make_replacement(target);
    });
    if (status == unreachable) GTEST_SKIP() << "the saver cannot reach " << folder.str();
    ASSERT_EQ(status, 0) << c.name;

    const std::string made = made_beside(folder, "a.dat");
    struct stat info {};
    ASSERT_EQ(stat(made.c_str(), &info), 0) << c.name;
    EXPECT_EQ(info.st_mode & 07777, c.expected_mode) << c.name << std::oct << ": " << info.st_mode;
    EXPECT_EQ(acl_of(made), c.acl_kept ? acl : std::string()) << c.name;
  }
}

// A save replaces a link with a file of its own beside the link. What the link names may be open
// to all only because its folder hides it, and nothing hides the new file: it belongs to the
// saver and takes no owner, group or access list from the linked file, whose bits only narrow
// the mode the saver gives any new file.
TEST(FilePermissions, ALinksNameIsReplacedByTheSaversOwnFile) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to hand files to other users";
  const std::string acl = acl_granting_the_saver();
  struct link_case {
    const char* name;
    bool saved_by_root;
    mode_t umask;
    mode_t linked_mode;
    bool linked_has_acl;
    mode_t expected_mode;
  };
  const std::vector<link_case> cases = {
      {"open to all behind a private folder", true, 077, 0666, false, 0600},
      {"open to all under a loose umask", true, 022, 0666, false, 0644},
      {"a group file", true, 022, 0640, false, 0640},
      {"kept out of the group", true, 002, 0606, false, 0604},
      {"an access list", true, 022, 0640, true, 0640},
      {"saved by another user", false, 0, 0664, false, 0664},
  };
  for (const link_case& c : cases) {
    fs_test::temp_dir folder;
    ASSERT_EQ(chmod(folder.str().c_str(), 0777), 0);
    const std::string linked = folder / "hidden/a.dat";
    write_file(linked, "secret");
    ASSERT_TRUE(test_support::give_to_other_user(linked, c.linked_mode));
    if (c.linked_has_acl && setxattr(linked.c_str(), acl_name, acl.data(), acl.size(), 0) != 0) {
      continue;  // the file system keeps no access lists
    }
    // Only root and the saver may look into the folder, the saver to read the linked bits.
    ASSERT_EQ(chown((folder / "hidden").c_str(), saver, saver_group), 0);
    ASSERT_EQ(chmod((folder / "hidden").c_str(), 0700), 0);
    const std::string target = folder / "a.dat";
    bfs::create_symlink("hidden/a.dat", target);

    const int status = run_as(c.saved_by_root, 0, folder.str(), [&] {
      umask(c.umask);
      return make_replacement(target);
    });
    if (status == unreachable) GTEST_SKIP() << "the saver cannot reach " << folder.str();
    ASSERT_EQ(status, 0) << c.name;

    const std::string made = made_by_make_replacement(folder, "a.dat");
    struct stat info {};
    ASSERT_EQ(lstat(made.c_str(), &info), 0) << c.name;
    EXPECT_EQ(info.st_mode & 07777, c.expected_mode) << c.name << std::oct << ": " << info.st_mode;
    EXPECT_EQ(info.st_uid, c.saved_by_root ? 0 : saver) << c.name;
    EXPECT_EQ(info.st_gid, c.saved_by_root ? 0 : saver_group) << c.name;
    EXPECT_EQ(acl_of(made), std::string()) << c.name;
  }
}

// A save over a link creates the saver's own file, with the mode any new file gets narrowed by
// what the link names. A folder's default access list takes neither the umask's place nor goes
// to the new file, where the users it names could read the saver's new content.
TEST(FilePermissions, ALinksNewFileTakesNoAccessListFromItsFolderAndKeepsTheUmask) {
  enum class linked_kind { file, pipe, nothing };
  struct link_case {
    const char* name;
    linked_kind kind;
    mode_t linked_mode;
    mode_t umask;
    mode_t expected_mode;
  };
  const std::vector<link_case> cases = {
      {"a group file", linked_kind::file, 0640, 022, 0640},
      {"a file open to all under a strict umask", linked_kind::file, 0666, 077, 0600},
      {"a private pipe", linked_kind::pipe, 0600, 0, 0600},
      {"nothing under a strict umask", linked_kind::nothing, 0, 077, 0600},
  };
  const std::string acl = acl_granting_the_saver();
  for (const link_case& c : cases) {
    fs_test::temp_dir folder;
    const std::string linked = folder / "linked/a.dat";
    bfs::create_directory(folder / "linked");
    if (c.kind == linked_kind::file) write_file(linked, "secret");
    if (c.kind == linked_kind::pipe) {
      ASSERT_EQ(mkfifo(linked.c_str(), 0600), 0) << c.name;
    }
    if (c.linked_mode != 0) {
      ASSERT_EQ(chmod(linked.c_str(), c.linked_mode), 0) << c.name;
    }
    const std::string target = folder / "a.dat";
    bfs::create_symlink(linked, target);
    if (setxattr(folder.str().c_str(), "system.posix_acl_default", acl.data(), acl.size(), 0) !=
        0) {
      continue;  // the file system keeps no access lists
    }
    {
      const test_support::scoped_umask mask(c.umask);
      ASSERT_TRUE(make_replacement(target)) << c.name;
    }

    const std::string made = made_by_make_replacement(folder, "a.dat");
    struct stat info {};
    ASSERT_EQ(lstat(made.c_str(), &info), 0) << c.name;
    EXPECT_EQ(info.st_mode & 07777, c.expected_mode) << c.name << std::oct << ": " << info.st_mode;
    EXPECT_EQ(acl_of(made), std::string()) << c.name;
  }
}

// The mode of the file make_replacement made in `folder` for `target`, 0 when there is none.
mode_t mode_made(const fs_test::temp_dir& folder, const std::string& target) {
  struct stat info {};
  const std::string made = made_by_make_replacement(folder, target);
  return !made.empty() && lstat(made.c_str(), &info) == 0 ? info.st_mode & 07777 : 0;
}

// Whether the process's own status still shows a umask, which it stops doing once its first
// thread has ended.
bool process_shows_umask() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("Umask:", 0) == 0) return true;
  }
  return false;
}

// A save over a link applies the umask of the thread that saves: a thread may have one of its
// own, and the process's own status loses its umask once the first thread has ended, which
// must not make the new file narrower or wider than the thread's umask says.
TEST(FilePermissions, ALinksNewFileTakesTheUmaskOfTheSavingThread) {
  const auto link_to_open_file = [](const fs_test::temp_dir& folder) {
    write_file(folder / "linked", "shared");
    EXPECT_EQ(chmod((folder / "linked").c_str(), 0666), 0);
    bfs::create_symlink("linked", folder / "a.dat");
    return folder / "a.dat";
  };
  const test_support::scoped_umask mask(022);

  // A thread with a umask of its own, stricter than the process's.
  fs_test::temp_dir own;
  const std::string own_target = link_to_open_file(own);
  bool unshared = false, saved = false;
  std::thread saver_thread([&] {
    unshared = unshare(CLONE_FS) == 0;
    if (!unshared) return;
    umask(077);
    saved = make_replacement(own_target);
  });
  saver_thread.join();
  if (unshared) {
    ASSERT_TRUE(saved);
    EXPECT_EQ(mode_made(own, "a.dat"), 0600u) << std::oct << mode_made(own, "a.dat");
  }

  // A process whose first thread has ended: a child's main thread leaves, another saves.
  fs_test::temp_dir orphaned;
  static std::string orphaned_target;
  orphaned_target = link_to_open_file(orphaned);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    pthread_t thread;
    const auto save = [](void*) -> void* {
      // Wait, a bounded while, for the first thread to be gone.
      for (int tries = 0; tries < 5000 && process_shows_umask(); ++tries) usleep(1000);
      _exit(make_replacement(orphaned_target) ? 0 : 1);
    };
    if (pthread_create(&thread, nullptr, save, nullptr) != 0) _exit(2);
    // Ends this thread alone, without unwinding through the test's frames.
    syscall(SYS_exit, 0);
  }
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status;
  EXPECT_EQ(mode_made(orphaned, "a.dat"), 0644u) << std::oct << mode_made(orphaned, "a.dat");
}

// A file whose permissions cannot be read is replaced by a private file: one that took its
// folder's default access list would give the users named there a way in as soon as a later
// save or change of mode opened the group bits. A name too long to look up stands for such a
// file.
TEST(FilePermissions, AFileThatCannotBeLookedAtGetsAPrivateFileWithoutTheFoldersList) {
  fs_test::temp_dir folder;
  const std::string acl = acl_granting_the_saver();
  if (setxattr(folder.str().c_str(), "system.posix_acl_default", acl.data(), acl.size(), 0) != 0) {
    GTEST_SKIP() << "the file system keeps no access lists";
  }
  const std::string unreadable = folder / std::string(300, 'a');
  // The umask still narrows the private file, as it does any new file.
  for (const mode_t mask : {022, 0277}) {
    const test_support::scoped_umask scoped(mask);
    const std::string stem = "a" + std::to_string(mask) + ".dat";
    boost::system::error_code code;
    tolvane::fs::unique_file file =
        tolvane::fs::open_replacement_file(unreadable, folder / (stem + ".made"), code);
    ASSERT_FALSE(code) << code.message();
    ASSERT_TRUE(file.close());
    EXPECT_EQ(mode_made(folder, stem), 0600u & ~mask) << std::oct << mode_made(folder, stem);
    EXPECT_EQ(acl_of(made_by_make_replacement(folder, stem)), std::string()) << mask;
  }
}

}  // namespace
