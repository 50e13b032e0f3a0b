#include "util/fs/dir_archive.hpp"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <csignal>
#include <fstream>
#include <functional>
#include <iterator>
#include <memory>
#include <random>
#include <sstream>
#include <thread>

#include "tests/support/end_child.hpp"
#include "tests/support/file_size_limit.hpp"
#include "tests/support/lease_holder.hpp"
#include "tests/support/run_as_saver.hpp"
#include "tests/support/saver_process.hpp"
#include "tests/support/scoped_umask.hpp"
#include "tests/util/fs/fs_fixture.hpp"
#include "util/exception.hpp"
#include "util/fs/backup.hpp"

namespace {

using fs_test::names_in;
using fs_test::read_file;
using fs_test::write_file;
using tolvane::fs::dir_archive;
using tolvane::fs::name_list;
namespace bfs = boost::filesystem;

std::string drain(std::streambuf* buffer) {
  std::ostringstream out;
  out << buffer;
  return out.str();
}

// The permission bits of a file, or of what a link to it names.
mode_t mode_of(const std::string& file) {
  struct stat info {};
  if (stat(file.c_str(), &info) != 0) return static_cast<mode_t>(-1);
  return info.st_mode & 07777;
}

class DirArchive : public testing::Test {
 protected:
  fs_test::temp_dir dir;
  fs_test::log_capture log;
  std::unique_ptr<dir_archive> archive = std::make_unique<dir_archive>(dir.str());
};

TEST_F(DirArchive, QueuedWriteIsReadBackAtOnce) {
  archive->write("a.txt", "X");
  EXPECT_TRUE(archive->exists("a.txt"));
  EXPECT_EQ(archive->read("a.txt"), "X");
  std::unique_ptr<std::streambuf> buffer(archive->open_streambuf("a.txt", 1));
  EXPECT_EQ(drain(buffer.get()), "X");
}

TEST_F(DirArchive, SavesKeepThePreviousContentAsBackup) {
  archive->write("a.txt", "X");
  archive->flush();
  EXPECT_EQ(read_file(dir / "a.txt"), "X");
  EXPECT_EQ(names_in(dir.str()), std::vector<std::string>({"a.txt"}));
  // The first save of a name has no backup to make and reports nothing but its debug line.
  EXPECT_EQ(log.texts(), std::vector<std::string>({"Writing file (asynchronously): 'a.txt'"}));
  EXPECT_EQ(log.lines[0].first, 0);

  archive->write("a.txt", "Y");
  archive->write("a.txt", "Z");
  EXPECT_EQ(archive->read("a.txt"), "Z");
  archive->flush();
  EXPECT_EQ(read_file(dir / "a.txt"), "Z");
  EXPECT_EQ(read_file(dir / "a.txt.bak"), "Y");
  EXPECT_EQ(archive->read("a.txt"), "Z");
  EXPECT_TRUE(log.texts(3).empty());
}

// A save replaces the file with one of the same permissions, so a private file stays private
// as its backup does; a new name is made as any new file.
TEST_F(DirArchive, SavesKeepTheFilePermissions) {
  struct mode_case {
    const char* name;
    mode_t old_mode;  // 0: no file yet
    mode_t umask;
    mode_t saved_mode;
  };
  const std::vector<mode_case> cases = {
      {"private file", 0600, 022, 0600},
      {"group file under a strict umask", 0640, 077, 0640},
      {"shared file", 0664, 022, 0664},
      {"new file", 0, 022, 0644},
      {"new file under a strict umask", 0, 027, 0640},
  };
  for (const mode_case& c : cases) {
    fs_test::temp_dir folder;
    if (c.old_mode != 0) {
      write_file(folder / "a.txt", "old");
      chmod((folder / "a.txt").c_str(), c.old_mode);
    }
    {
      const test_support::scoped_umask mask(c.umask);
      dir_archive saving(folder.str());
      saving.write("a.txt", "new");
    }
    EXPECT_EQ(read_file(folder / "a.txt"), "new") << c.name;
    EXPECT_EQ(mode_of(folder / "a.txt"), c.saved_mode) << c.name;
    if (c.old_mode != 0) {
      EXPECT_EQ(mode_of(folder / "a.txt.bak"), c.old_mode) << c.name;
    }
  }
}

TEST_F(DirArchive, SaveCreatesMissingFoldersAndKeepsBinaryBytes) {
  const std::string bytes("\0\r\n\xFF", 4);
  archive->write("new/sub/a.bin", bytes);
  archive->flush();
  EXPECT_EQ(read_file(dir / "new/sub/a.bin"), bytes);
  EXPECT_EQ(archive->read("new/sub/a.bin"), bytes);
}

TEST_F(DirArchive, DestructionSavesEverythingQueued) {
  for (int i = 0; i < 40; ++i)
    archive->write("f" + std::to_string(i), std::string(i * 100, 'a' + i % 26));
  archive.reset();
  for (int i = 0; i < 40; ++i) {
    EXPECT_EQ(read_file(dir / ("f" + std::to_string(i))), std::string(i * 100, 'a' + i % 26)) << i;
  }
}

TEST_F(DirArchive, ConcurrentWritesThenFlushSaveTheLastOfEachName) {
  const int threads = 6;
  const int files = 25;
  std::vector<std::thread> writers;
  for (int t = 0; t < threads; ++t) {
    writers.emplace_back([&, t] {
      for (int i = 0; i < files; ++i) {
        const std::string name = "t" + std::to_string(t) + "/f" + std::to_string(i);
        archive->write(name, "first " + name);
        archive->write(name, "second " + name);
        // Readers on any thread see their own latest write, queued or saved.
        EXPECT_EQ(archive->read(name), "second " + name);
        archive->write("shared.txt", std::to_string(t));
      }
    });
  }
  for (std::thread& writer : writers) writer.join();
  archive->flush();
  for (int t = 0; t < threads; ++t) {
    for (int i = 0; i < files; ++i) {
      const std::string name = "t" + std::to_string(t) + "/f" + std::to_string(i);
      EXPECT_EQ(read_file(dir / name), "second " + name);
      EXPECT_EQ(read_file(dir / (name + ".bak")), "first " + name);
    }
  }
  EXPECT_EQ(read_file(dir / "shared.txt").size(), 1u);
  EXPECT_TRUE(log.texts(3).empty());
}

TEST_F(DirArchive, ListingHidesDotNamesAndSortsByBytes) {
  archive->write("a.txt", "1");
  archive->write("a.txt", "2");
  write_file(dir / ".git/config", "x");
  write_file(dir / ".hidden", "x");
  archive->flush();
  EXPECT_EQ(archive->list(""), name_list({"a.txt", "a.txt.bak"}));

  write_file(dir / "A.txt", "x");
  write_file(dir / "a-c", "x");
  write_file(dir / "a/b", "x");
  write_file(dir / "a/.x/y", "x");
  EXPECT_EQ(archive->list(""), name_list({"A.txt", "a-c", "a.txt", "a.txt.bak", "a/b"}));
}

TEST_F(DirArchive, ListByPrefixAndDirectory) {
  for (const char* name : {"sub/abc.txt", "sub/abd/x.txt", "sub/b.txt", "file.txt"}) {
    write_file(dir / name, name);
  }
  struct list_case {
    std::string prefix;
    name_list expected;
  };
  const std::vector<list_case> cases = {
      {"sub/ab", {"sub/abc.txt", "sub/abd/x.txt"}},
      {"sub/", {"sub/abc.txt", "sub/abd/x.txt", "sub/b.txt"}},
      {"f", {"file.txt"}},
      {"missing/", {}},
      {"file.txt/", {}},
  };
  for (const list_case& c : cases) EXPECT_EQ(archive->list(c.prefix), c.expected) << c.prefix;
  EXPECT_EQ(archive->list_directory("sub"), name_list({"abc.txt", "abd/x.txt", "b.txt"}));
  EXPECT_EQ(archive->list_directory("file.txt"), name_list());
}

TEST_F(DirArchive, FoldersAreNoFiles) {
  bfs::create_directories(dir / "folder");
  EXPECT_FALSE(archive->exists("folder"));
  EXPECT_FALSE(archive->exists("missing"));
  EXPECT_THROW(archive->open_streambuf("folder", 1), tolvane::file_not_found);
  // Nor is a file a folder: a name below one cannot be opened for writing.
  write_file(dir / "file.txt", "kept");
  EXPECT_THROW(archive->open_streambuf("file.txt/x.txt", 2), tolvane::file_not_found);
  EXPECT_EQ(read_file(dir / "file.txt"), "kept");
  try {
    archive->read("missing/x.txt");
    ADD_FAILURE() << "no exception";
  } catch (const tolvane::file_not_found& e) {
    EXPECT_EQ(fs_test::file_name_of(e), "missing/x.txt");
  }
}

TEST_F(DirArchive, OpenModes) {
  write_file(dir / "old.txt", "old content\r\n");
  // Neither or both of read and write: refused, though the folders are made first.
  EXPECT_THROW(archive->open_streambuf("made/x.txt", 3), tolvane::file_not_found);
  EXPECT_TRUE(bfs::is_directory(dir / "made"));
  EXPECT_THROW(archive->open_streambuf("old.txt", 8), tolvane::file_not_found);

  {
    std::unique_ptr<std::streambuf> raw(archive->open_streambuf("old.txt", 9));
    EXPECT_EQ(drain(raw.get()), "old content\r\n");
  }
  {
    std::unique_ptr<std::streambuf> out(archive->open_streambuf("old.txt", 2));
    EXPECT_EQ(read_file(dir / "old.txt"), "");
    std::ostream stream(out.get());
    stream << "new";
  }
  EXPECT_EQ(read_file(dir / "old.txt"), "new");
}

TEST_F(DirArchive, StreamsSeekThroughThePlatformHandle) {
  write_file(dir / "s.bin", "0123456789");
  std::unique_ptr<std::streambuf> buffer(archive->open_streambuf("s.bin", 1));
  std::istream stream(buffer.get());
  stream.seekg(-3, std::ios_base::end);
  std::string tail;
  stream >> tail;
  EXPECT_EQ(tail, "789");
  stream.clear();
  stream.seekg(2);
  EXPECT_EQ(stream.get(), '2');
}

TEST_F(DirArchive, OpeningAQueuedNameForWritingWaitsForItsSave) {
  archive->write("a.txt", "queued");
  {
    std::unique_ptr<std::streambuf> out(archive->open_streambuf("a.txt", 2));
    std::ostream(out.get()) << "streamed";
  }
  archive->flush();
  EXPECT_EQ(read_file(dir / "a.txt"), "streamed");
  EXPECT_EQ(read_file(dir / "a.txt.bak"), "");
}

TEST_F(DirArchive, RemoveAndRenameFollowQueuedSaves) {
  archive->write("gone.txt", "x");
  archive->remove("gone.txt");
  EXPECT_FALSE(bfs::exists(dir / "gone.txt"));
  EXPECT_NO_THROW(archive->remove("never.txt"));

  archive->write("from.txt", "moved");
  archive->rename("from.txt", "to.txt");
  archive->flush();
  EXPECT_EQ(read_file(dir / "to.txt"), "moved");
  EXPECT_FALSE(bfs::exists(dir / "from.txt"));
  EXPECT_THROW(archive->rename("never.txt", "x.txt"), bfs::filesystem_error);
}

TEST(DirArchivePaths, RootsMapNames) {
  struct root_case {
    std::string root;
    std::string name;
    std::string expected;
  };
  const std::vector<root_case> cases = {
      {"/", "etc/x", "/etc/x"},        {"", "etc/x", "etc/x"}, {"base/", "etc/x", "base/etc/x"},
      {"base", "etc/x", "base/etc/x"}, {"base", "", "base"},   {"/", "", "/"},
  };
  for (const root_case& c : cases) {
    EXPECT_EQ(dir_archive(c.root).full_path(c.name).string(), c.expected) << c.root;
  }
}

TEST(DirArchivePaths, EmptyRootListsTheWorkingDirectory) {
  fs_test::temp_dir dir;
  write_file(dir / "here.txt", "x");
  write_file(dir / "sub/there.txt", "x");
  fs_test::working_directory inside(dir.path());
  dir_archive archive("");
  EXPECT_EQ(archive.list_directory(""), name_list({"here.txt", "sub/there.txt"}));
  EXPECT_EQ(archive.list("h"), name_list({"here.txt"}));
  EXPECT_EQ(archive.read("sub/there.txt"), "x");
}

// Every regular file below `folder`, relative to it, sorted: what a run of saves left on disk.
std::vector<std::string> files_below(const bfs::path& folder) {
  std::vector<std::string> files;
  for (bfs::recursive_directory_iterator it(folder), end; it != end; ++it) {
    if (bfs::is_regular_file(it->symlink_status())) {
      files.push_back(it->path().lexically_relative(folder).string());
    }
  }
  std::sort(files.begin(), files.end());
  return files;
}

// What the archive reads under `name`, or "<missing>": one row of a table that fails goes on to
// the next.
std::string read_or_missing(dir_archive& archive, const std::string& name) {
  try {
    return archive.read(name);
  } catch (const std::exception&) {
    return "<missing>";
  }
}

// Archives rooted at the working directory, named in every way a user may write it (as BASE is
// when base_dir.txt holds "."), save names with "." and ".." parts, through the writer and
// through a stream opened for writing: each save lands, and nothing but the file and its backup
// is left.
TEST(DirArchivePaths, SavesUnderDotRootsAndNamesLand) {
  const std::vector<std::string> roots = {".", "./", "", "sub/..", "./sub/", "sub/./", "sub/../."};
  struct name_case {
    std::string name;
    std::string lands_at;  // relative to the root
  };
  const std::vector<name_case> names = {
      {"N", "N"},
      {"./N", "N"},
      {"sub/N", "sub/N"},
      {"./new/./N", "new/N"},
      {"new/../N", "N"},
      {"new/deeper/../N", "new/N"},
  };
  for (const std::string& root : roots) {
    for (const name_case& n : names) {
      const std::string what = "root '" + root + "', name '" + n.name + "'";
      fs_test::temp_dir dir;
      bfs::create_directory(dir / "sub");
      const bfs::path root_folder = dir.path() / root;
      fs_test::working_directory inside(dir.path());
      fs_test::log_capture log;
      {
        dir_archive archive(root);
        archive.write(n.name, "first");
        archive.write(n.name, "second");
        archive.flush();
        EXPECT_EQ(read_or_missing(archive, n.name), "second") << what;
      }
      EXPECT_EQ(log.texts(3), std::vector<std::string>()) << what;
      const std::string at = (root_folder / n.lands_at).lexically_normal().lexically_relative(
                                 dir.path()).string();
      EXPECT_EQ(files_below(dir.path()), std::vector<std::string>({at, at + ".bak"})) << what;
      EXPECT_EQ(read_file(dir / at), "second") << what;
      EXPECT_EQ(read_file(dir / (at + ".bak")), "first") << what;

      dir_archive streaming(root);
      try {
        std::unique_ptr<std::streambuf> out(streaming.open_streambuf("./more/" + n.name, 2));
        std::ostream(out.get()) << "streamed";
      } catch (const std::exception& e) {
        ADD_FAILURE() << what << ": " << e.what();
      }
      EXPECT_EQ(read_or_missing(streaming, "more/" + n.name), "streamed") << what;
    }
  }
}

// The name a log line gives between `before` and `after`, or "" for another line.
std::string path_in(const std::string& line, const std::string& before, const std::string& after) {
  if (line.size() < before.size() + after.size() || line.compare(0, before.size(), before) != 0 ||
      line.compare(line.size() - after.size(), after.size(), after) != 0) {
    return std::string();
  }
  return line.substr(before.size(), line.size() - before.size() - after.size());
}

// Failed saves are logged on the writer thread and never reach the caller of write.
TEST_F(DirArchive, FailedSavesAreLoggedAndTheQueueGoesOn) {
  // The name itself fits the folder; its temporary file's name is too long for it.
  const std::string long_name(250, 'b');
  write_file(dir / "plain.txt", "file");
  EXPECT_NO_THROW(archive->write(long_name, "x"));
  EXPECT_NO_THROW(archive->write("plain.txt/below.txt", "x"));
  archive->write("fine.txt", "ok");
  EXPECT_NO_THROW(archive->flush());

  const std::vector<std::string> errors = log.texts(3);
  ASSERT_GE(errors.size(), 3u);
  const std::string tried = path_in(errors[0], "Failed to open file '", "' for writing.");
  EXPECT_TRUE(fs_test::is_unique_name_of(tried, dir / (long_name + ".new"))) << errors[0];
  EXPECT_EQ(errors[1], "Exception occurred while writing to file 'plain.txt/below.txt'");
  EXPECT_NE(errors[2].find("create_director"), std::string::npos) << errors[2];
  EXPECT_EQ(read_file(dir / "fine.txt"), "ok");
  EXPECT_EQ(names_in(dir.str()), std::vector<std::string>({"fine.txt", "plain.txt"}));
}

TEST_F(DirArchive, FailedRenamesKeepTheNewContentBesideTheOld) {
  // The backup name is a file and the target a full folder: neither rename can succeed.
  write_file(dir / "t/inside.txt", "x");
  write_file(dir / "t.bak", "older");
  archive->write("t", "new");
  archive->flush();
  const std::vector<std::string> errors = log.texts(3);
  ASSERT_EQ(errors.size(), 2u);
  EXPECT_EQ(errors[0].rfind("Error backing up '" + (dir / "t") + "': ", 0), 0u) << errors[0];
  // The log names where the content that did not reach its name is kept.
  EXPECT_EQ(errors[1].rfind("Error renaming '" + (dir / "t.new") + "': ", 0), 0u) << errors[1];
  EXPECT_EQ(names_in(dir.str()), std::vector<std::string>({"t", "t.bak", "t.new"}));
  EXPECT_EQ(read_file(dir / "t.new"), "new");
  EXPECT_EQ(read_file(dir / "t.bak"), "older");
}

// A name that keeps failing to save (it is a folder) keeps one copy of the content that did not
// reach it, the latest, and never takes away the file another saver is still writing.
TEST_F(DirArchive, FailingSavesKeepOneCopyOfTheLatestContent) {
  struct failing_case {
    const char* name;
    bool kept_name_is_a_folder;
  };
  const std::vector<failing_case> cases = {
      {"kept as t.new", false},
      {"t.new is a folder as well", true},
  };
  for (const failing_case& c : cases) {
    fs_test::temp_dir folder;
    write_file(folder / "t/inside.txt", "x");
    if (c.kept_name_is_a_folder) write_file(folder / "t.new/inside.txt", "x");
    // Another saver's temporary file, still being written.
    write_file(folder / "t.new.Saving42", "half");
    dir_archive failing(folder.str());
    for (int save = 0; save < 20; ++save) {
      failing.write("t", std::string(100 * 1024, static_cast<char>('a' + save)));
      failing.flush();
    }
    EXPECT_EQ(names_in(folder.str()), std::vector<std::string>({"t", "t.new", "t.new.Saving42"}))
        << c.name;
    EXPECT_EQ(read_file(folder / "t.new.Saving42"), "half") << c.name;
    if (!c.kept_name_is_a_folder) {
      const std::string latest(100 * 1024, 'a' + 19);
      EXPECT_TRUE(read_file(folder / "t.new") == latest) << c.name;
    }
  }
}

// When the content can be kept nowhere the log says so: the failed rename over the name, then
// the failed rename over NAME.new.
TEST_F(DirArchive, AContentThatCanBeKeptNowhereIsLoggedTwice) {
  write_file(dir / "t/inside.txt", "x");
  write_file(dir / "t.new/inside.txt", "x");
  archive->write("t", "new");
  archive->flush();
  // The folder's backup fails first, as in any save of a folder's name.
  std::vector<std::string> errors = log.texts(3);
  ASSERT_EQ(errors.size(), 3u);
  EXPECT_EQ(errors[0].rfind("Error backing up '" + (dir / "t") + "': ", 0), 0u) << errors[0];
  errors.erase(errors.begin());
  const std::string temporary =
      path_in(errors[0].substr(0, errors[0].find("': ") + 1), "Error renaming '", "'");
  EXPECT_TRUE(fs_test::is_unique_name_of(temporary, dir / "t.new")) << errors[0];
  EXPECT_NE(errors[0].find("\"" + (dir / "t") + "\""), std::string::npos) << errors[0];
  EXPECT_EQ(errors[1].rfind("Error renaming '" + temporary + "': ", 0), 0u) << errors[1];
  EXPECT_NE(errors[1].find("\"" + (dir / "t.new") + "\""), std::string::npos) << errors[1];
  EXPECT_EQ(names_in(dir.str()), std::vector<std::string>({"t", "t.new"}));
}

// A save that ends with an exception, at whatever step, takes its temporary file with it: only
// a killed save leaves one behind.
TEST_F(DirArchive, ASaveEndingInAnExceptionLeavesNoTemporaryFile) {
  for (const std::string failing_step : {"written", "backed up"}) {
    fs_test::temp_dir folder;
    write_file(folder / "f.dat", "old");
    tolvane::fs::detail::save_step_hook = [&](const char* step, const bfs::path&) {
      if (step == failing_step) throw std::runtime_error("the disk went away");
    };
    {
      dir_archive saving(folder.str());
      saving.write("f.dat", "new");
    }
    tolvane::fs::detail::save_step_hook = nullptr;
    const std::vector<std::string> left = failing_step == "written"
                                              ? std::vector<std::string>{"f.dat"}
                                              : std::vector<std::string>{"f.dat", "f.dat.bak"};
    EXPECT_EQ(names_in(folder.str()), left) << failing_step;
    EXPECT_EQ(read_file(folder / "f.dat"), "old") << failing_step;
  }
}

TEST_F(DirArchive, AWriteThatCannotReachTheDiskLeavesTheOldFileInPlace) {
  write_file(dir / "keep.txt", "old");
  {
    // The write stops after two of the four bytes.
    const test_support::file_size_limit full_disk(2);
    ASSERT_TRUE(full_disk.active());
    archive->write("keep.txt", "lost");
    archive->flush();
  }

  const std::vector<std::string> errors = log.texts(3);
  ASSERT_EQ(errors.size(), 1u);
  const std::string temporary = path_in(errors[0], "Failed to write 4 bytes to '", "'.");
  EXPECT_TRUE(fs_test::is_unique_name_of(temporary, dir / "keep.txt.new")) << errors[0];
  EXPECT_EQ(read_file(dir / "keep.txt"), "old");
  EXPECT_EQ(names_in(dir.str()), std::vector<std::string>({"keep.txt"}));
}

// The platform takes names as C strings: a name holding a NUL byte would reach it cut short, as
// the name of another file. Such a name names nothing, whatever the operation.
TEST_F(DirArchive, NamesHoldingANulByteNameNoFile) {
  write_file(dir / "a", "kept");
  write_file(dir / "sub/b", "kept");
  const std::vector<std::string> names = {std::string("a\0b", 3), std::string("sub\0/b", 6),
                                          std::string("\0", 1)};
  for (const std::string& name : names) {
    EXPECT_FALSE(archive->exists(name));
    EXPECT_THROW(archive->read(name), tolvane::file_not_found);
    EXPECT_THROW(archive->open_streambuf(name, 2), tolvane::file_not_found);
    EXPECT_EQ(archive->list(name + "/"), name_list());
    EXPECT_EQ(archive->list_directory(name), name_list());
    EXPECT_NO_THROW(archive->remove(name));
    EXPECT_THROW(archive->rename(name, "moved"), bfs::filesystem_error);
    EXPECT_THROW(archive->rename("a", name), bfs::filesystem_error);
    archive->write(name, "lost");
    archive->flush();
  }
  EXPECT_EQ(read_file(dir / "a"), "kept");
  EXPECT_EQ(read_file(dir / "sub/b"), "kept");
  EXPECT_EQ(archive->list(""), name_list({"a", "sub/b"}));
  EXPECT_EQ(log.texts(3).size(), names.size());

  // A root holding a NUL byte is no folder either.
  dir_archive cut_root(dir.str() + std::string("\0/sub", 5));
  EXPECT_FALSE(cut_root.exists("a"));
  EXPECT_EQ(cut_root.list_directory(""), name_list());
}

// Links are followed, but never back into a folder that is being listed: that would list it
// again and again.
TEST_F(DirArchive, ListingNeverReentersAFolderThroughALink) {
  write_file(dir / "a/f.txt", "x");
  bfs::create_directory_symlink(dir.path() / "a", dir.path() / "a/loop");
  bfs::create_directory_symlink(dir.path(), dir.path() / "a/up");
  bfs::create_directory_symlink(dir.path() / "a", dir.path() / "b");
  EXPECT_EQ(archive->list(""), name_list({"a/f.txt", "b/f.txt"}));
  EXPECT_EQ(archive->list_directory("a"), name_list({"f.txt"}));
  EXPECT_EQ(archive->list("b/"), name_list({"b/f.txt"}));
}

// Whenever a save stops, the name holds the old content or the new one, whole: the old file is
// never moved away from its name. The hook looks at the disk after each step of the save, as a
// crash at that moment would leave it.
TEST(DirArchiveSaveSteps, TheNameAlwaysHoldsAWholeFile) {
  struct save_case {
    const char* name;
    bool old_file;
    bool stale_backup;
  };
  const std::vector<save_case> cases = {
      {"first save", false, false},
      {"second save", true, false},
      {"save over an earlier backup", true, true},
  };
  for (const save_case& c : cases) {
    fs_test::temp_dir dir;
    if (c.old_file) write_file(dir / "a.txt", "old content");
    if (c.stale_backup) write_file(dir / "a.txt.bak", "older content");
    std::vector<std::string> steps;
    tolvane::fs::detail::save_step_hook = [&](const char* step, const bfs::path& target) {
      steps.push_back(step);
      const bool saved = steps.back() == "renamed";
      if (!c.old_file && !saved) {
        EXPECT_FALSE(bfs::exists(target)) << c.name << ", " << step;
        return;
      }
      EXPECT_EQ(read_file(target.string()), saved ? "new content" : "old content")
          << c.name << ", " << step;
    };
    {
      dir_archive archive(dir.str());
      archive.write("a.txt", "new content");
    }
    tolvane::fs::detail::save_step_hook = nullptr;
    EXPECT_EQ(steps, std::vector<std::string>({"written", "backed up", "renamed"})) << c.name;
    EXPECT_EQ(read_file(dir / "a.txt"), "new content") << c.name;
    if (c.old_file) {
      EXPECT_EQ(read_file(dir / "a.txt.bak"), "old content") << c.name;
    }
    const std::vector<std::string> left = c.old_file
                                              ? std::vector<std::string>{"a.txt", "a.txt.bak"}
                                              : std::vector<std::string>{"a.txt"};
    EXPECT_EQ(names_in(dir.str()), left) << c.name;
  }
}

// The content of file `index` at generation `generation`: a header naming both, then a body
// of body_size bytes that only that pair gives, so a torn or mixed file shows.
std::string crash_content(int index, std::int64_t generation, std::size_t body_size = 6000) {
  const std::string header =
      "file " + std::to_string(index) + " gen " + std::to_string(generation) + "\n";
  std::string body(body_size, 'a' + static_cast<char>((generation * 7 + index) % 26));
  return header + body + header;
}

// The generation a whole file holds, or -1 for a torn one.
std::int64_t crash_generation(int index, const std::string& content, std::size_t body_size = 6000) {
  const std::size_t gen = content.find(" gen ");
  const std::size_t end = content.find('\n');
  if (gen == std::string::npos || end == std::string::npos || end < gen) return -1;
  const std::string digits = content.substr(gen + 5, end - gen - 5);
  // A torn header must count as torn, not throw on a reader's thread.
  if (digits.empty() || digits.size() > 18 ||
      digits.find_first_not_of("0123456789") != digits.npos) {
    return -1;
  }
  const std::int64_t generation = std::stoll(digits);
  return content == crash_content(index, generation, body_size) ? generation : -1;
}

// Saves killed at random moments lose, tear and roll back no file. A child process saves the
// files over and over, each save flushed, and reports every finished save through shared
// memory; the parent kills it with SIGKILL after a random delay and checks the files.
TEST(DirArchiveCrash, RandomKillsLoseNoFile) {
  constexpr int file_count = 8;
  constexpr int kill_count = 300;
  fs_test::temp_dir dir;
  auto name_of = [](int index) { return "f" + std::to_string(index) + ".dat"; };
  for (int i = 0; i < file_count; ++i) write_file(dir / name_of(i), crash_content(i, 0));

  // Per file, the last generation whose save the child finished.
  void* const shared = mmap(nullptr, sizeof(std::atomic<std::int64_t>) * file_count,
                            PROT_READ | PROT_WRITE, MAP_SHARED | MAP_ANONYMOUS, -1, 0);
  ASSERT_NE(shared, MAP_FAILED);
  auto* const finished = static_cast<std::atomic<std::int64_t>*>(shared);
  for (int i = 0; i < file_count; ++i) new (&finished[i]) std::atomic<std::int64_t>(0);

  std::mt19937 random(2026);
  std::uniform_int_distribution<int> delay_us(0, 8000);
  int lost = 0, torn = 0, stale = 0;
  std::int64_t next_generation = 1;
  // Each child saves through its own copy; the test itself never saves through it.
  dir_archive archive(dir.str());
  for (int kill_number = 0; kill_number < kill_count; ++kill_number) {
    const pid_t child = test_support::fork_saver(next_generation, [&](std::int64_t generation) {
      for (int i = 0; i < file_count; ++i) {
        archive.write(name_of(i), crash_content(i, generation));
        archive.flush();
        finished[i] = generation;
      }
    });
    ASSERT_GE(child, 0);
    usleep(static_cast<useconds_t>(delay_us(random)));
    ASSERT_TRUE(test_support::kill_saver(child));

    std::int64_t newest = 0;
    for (int i = 0; i < file_count; ++i) {
      const std::string file = dir / name_of(i);
      newest = std::max<std::int64_t>(newest, finished[i]);
      if (!bfs::exists(file)) {
        ++lost;
        continue;
      }
      const std::int64_t generation = crash_generation(i, read_file(file));
      if (generation < 0) {
        ++torn;
      } else if (generation < finished[i]) {
        ++stale;
      }
    }
    // Past every generation the killed child may have begun.
    next_generation = newest + 2;
  }
  munmap(shared, sizeof(std::atomic<std::int64_t>) * file_count);
  EXPECT_EQ(lost, 0);
  EXPECT_EQ(torn, 0);
  EXPECT_EQ(stale, 0);
}

// Runs `save` in a child process that kills itself partway through it, and waits for the child.
void run_killed_save(const std::function<void()>& save) {
  const pid_t child = fork();
  if (child == 0) {
    const int quiet = open("/dev/null", O_WRONLY);
    dup2(quiet, STDERR_FILENO);
    test_support::end_child([&] {
      save();
      return 0;
    });
  }
  ASSERT_GE(child, 0);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGKILL) << "the save was not killed";
}

// The README tells users which files a killed save can leave; whatever a save killed at its
// riskiest moments leaves must be named there, in the form NAME.new.XXXXXXXX.
TEST(DirArchiveCrash, WhatAKilledSaveLeavesIsNamedInTheReadme) {
  struct kill_case {
    const char* name;
    std::function<void(const std::string& dir)> save;
  };
  const std::vector<kill_case> cases = {
      {"killed once its temporary file is written",
       [](const std::string& dir) {
         tolvane::fs::detail::save_step_hook = [](const char* step, const bfs::path&) {
           if (std::string(step) == "written") raise(SIGKILL);
         };
         dir_archive archive(dir);
         archive.write("f.dat", "new");
       }},
      {"killed once its new backup is linked",
       [](const std::string& dir) {
         const bfs::path file = bfs::path(dir) / "f.dat";
         tolvane::fs::keep_backup(
             file, file.string() + ".bak",
             [](int source, const bfs::path& to, boost::system::error_code& code) {
               tolvane::fs::hard_link(source, to, code);
               raise(SIGKILL);
             });
       }},
  };
  const std::string readme = read_file(VEXO_SOURCE_DIR "/README.md");
  for (const kill_case& c : cases) {
    fs_test::temp_dir dir;
    write_file(dir / "f.dat", "old");
    write_file(dir / "f.dat.bak", "older");
    run_killed_save([&] { c.save(dir.str()); });
    int leftovers = 0;
    for (const std::string& name : names_in(dir.str())) {
      if (name == "f.dat" || name == "f.dat.bak") continue;
      ++leftovers;
      // ".new" or ".bak", between the name and the random suffix.
      const std::string kind = name.substr(5, 4);
      EXPECT_TRUE(fs_test::is_unique_name_of(name, "f.dat" + kind)) << c.name << ": " << name;
      const std::string documented = "`NAME" + kind + ".XXXXXXXX`";
      EXPECT_NE(readme.find(documented), std::string::npos) << c.name << ": " << documented;
    }
    EXPECT_EQ(leftovers, 1) << c.name;
  }
}

// What readers found under a name that two savers, numbered 0 and 1, keep replacing. Readers
// on several threads may share one.
struct shared_name_tally {
  std::atomic<int> reads{0};
  std::atomic<int> lost{0};
  std::atomic<int> empty{0};
  std::atomic<int> torn{0};

  void look_at(const std::string& file, std::size_t body_size) {
    ++reads;
    std::ifstream in(file, std::ios::binary);
    if (!in.is_open()) {
      ++lost;
      return;
    }
    std::ostringstream content;
    content << in.rdbuf();
    const std::string bytes = content.str();
    // The header says which saver wrote the file; the rest must be what that saver writes.
    const int saver = bytes.compare(0, 7, "file 1 ") == 0 ? 1 : 0;
    if (bytes.empty()) {
      ++empty;
    } else if (crash_generation(saver, bytes, body_size) < 0) {
      ++torn;
    }
  }
};

void expect_always_whole(const shared_name_tally& tally) {
  EXPECT_EQ(tally.lost, 0) << "of " << tally.reads << " reads";
  EXPECT_EQ(tally.empty, 0) << "of " << tally.reads << " reads";
  EXPECT_EQ(tally.torn, 0) << "of " << tally.reads << " reads";
}

// Two archives over one folder (roots that name it alike, or two copies of the program) save one
// name at once. Neither may rename the other's half-written file over the name: readers beside
// them find a whole file every time, and the folder holds the name and its backup in the end.
TEST(DirArchiveSharedFolder, TwoArchivesSavingOneNameLeaveItWhole) {
  constexpr int save_count = 600;
  constexpr std::size_t body_size = 256 * 1024;
  // Several readers, so that one is likely to look while a save is under way.
  constexpr int reader_count = 3;
  fs_test::temp_dir dir;
  fs_test::log_capture log;
  const std::string file = dir / "f.dat";
  write_file(file, crash_content(0, 0, body_size));

  std::atomic<bool> saving{true};
  shared_name_tally tally;
  std::vector<std::thread> readers;
  for (int i = 0; i < reader_count; ++i) {
    readers.emplace_back([&] {
      while (saving) tally.look_at(file, body_size);
    });
  }
  std::vector<std::thread> savers;
  for (int index = 0; index < 2; ++index) {
    savers.emplace_back([&, index] {
      dir_archive archive(dir.str());
      for (int generation = 1; generation <= save_count; ++generation) {
        archive.write("f.dat", crash_content(index, generation, body_size));
        archive.flush();
      }
    });
  }
  for (std::thread& saver : savers) saver.join();
  saving = false;
  for (std::thread& reader : readers) reader.join();
  tally.look_at(file, body_size);
  expect_always_whole(tally);
  EXPECT_TRUE(log.texts(3).empty());
  // Neither saver's backup may stay under its own name.
  EXPECT_EQ(names_in(dir.str()), std::vector<std::string>({"f.dat", "f.dat.bak"}));
}

// Two processes save one name over and over and are both killed at a random moment; whatever
// each had begun, the name holds one whole file.
TEST(DirArchiveCrash, TwoSavingProcessesKilledAtRandomLeaveAWholeFile) {
  constexpr int kill_count = 150;
  constexpr std::size_t body_size = 256 * 1024;
  fs_test::temp_dir dir;
  const std::string file = dir / "f.dat";
  write_file(file, crash_content(0, 0, body_size));

  std::mt19937 random(2027);
  std::uniform_int_distribution<int> delay_us(0, 20000);
  shared_name_tally tally;
  // Each child saves through its own copy; the test itself never saves through it.
  dir_archive archive(dir.str());
  for (int kill_number = 0; kill_number < kill_count; ++kill_number) {
    pid_t savers[2];
    for (int index = 0; index < 2; ++index) {
      // Generations of their own each time, so that no two files of any kill are alike.
      const std::int64_t first_generation = std::int64_t{kill_number} * 1000000 + 1;
      savers[index] = test_support::fork_saver(first_generation, [&](std::int64_t generation) {
        archive.write("f.dat", crash_content(index, generation, body_size));
        archive.flush();
      });
      ASSERT_GE(savers[index], 0);
    }
    usleep(static_cast<useconds_t>(delay_us(random)));
    ASSERT_TRUE(test_support::kill_savers(savers));
    tally.look_at(file, body_size);
  }
  expect_always_whole(tally);
}

// A save replaces a link with a file of the saver's own beside it and leaves what the link
// names alone. That file may be open to all only because its folder hides it: the new file takes
// neither its owner nor its mode, so it is as private as the saver's umask makes new files.
TEST(DirArchiveSharedFolder, ASavedLinkBecomesTheSaversOwnFile) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to hand files to other users";
  fs_test::temp_dir dir;
  ASSERT_EQ(chmod(dir.str().c_str(), 0777), 0);
  const std::string linked = dir / "hidden/a.dat";
  write_file(linked, "secret");
  ASSERT_TRUE(test_support::give_to_other_user(linked, 0666));
  ASSERT_TRUE(test_support::give_to_other_user(dir / "hidden", 0700));
  bfs::create_symlink("hidden/a.dat", dir / "a.dat");
  {
    const test_support::scoped_umask mask(077);
    dir_archive saving(dir.str());
    saving.write("a.dat", "new");
  }

  struct stat saved {};
  ASSERT_EQ(lstat((dir / "a.dat").c_str(), &saved), 0);
  EXPECT_TRUE(S_ISREG(saved.st_mode));
  EXPECT_EQ(saved.st_mode & 07777, 0600u) << std::oct << saved.st_mode;
  EXPECT_EQ(saved.st_uid, 0u);
  EXPECT_EQ(saved.st_gid, 0u);
  EXPECT_EQ(read_file(dir / "a.dat"), "new");
  EXPECT_EQ(read_file(linked), "secret");
  EXPECT_EQ(mode_of(linked), 0666u);
  // The backup is the link, which still names the old content.
  EXPECT_EQ(bfs::read_symlink(dir / "a.dat.bak"), "hidden/a.dat");
}

// In a folder with the sticky bit (as /tmp) only an entry's owner, the folder's owner or the
// super-user may rename or remove it, and a hard link belongs to the linked file's owner. Saves of
// another user's file that the saver may write but not replace must make no backup they cannot
// take away again: after any number of them only the file, its backup and the content that could
// not take the name are left.
TEST(DirArchiveSharedFolder, SavesInAStickyFolderLeaveNoStrayBackups) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to save as another user";
  constexpr int save_count = 5;
  const std::string last_content = "save " + std::to_string(save_count - 1);
  struct sticky_case {
    const char* name;
    bool saved_by_root;
    std::vector<std::string> left;
    std::string in_place;
  };
  const std::vector<sticky_case> cases = {
      {"saved by root", true, {"a.dat", "a.dat.bak"}, last_content},
      {"saved by another user", false, {"a.dat", "a.dat.bak", "a.dat.new"}, "old"},
  };
  for (const sticky_case& c : cases) {
    fs_test::temp_dir folder;
    ASSERT_EQ(chmod(folder.str().c_str(), 01777), 0);
    const std::string file = folder / "a.dat";
    write_file(file, "old");
    ASSERT_TRUE(test_support::give_to_other_user(file, 0666));

    const int status = test_support::run_as(c.saved_by_root, 0, folder.str(), [&] {
      for (int save = 0; save < save_count; ++save) {
        dir_archive saving(folder.str());
        saving.write("a.dat", "save " + std::to_string(save));
      }
      return true;
    });
    if (status == test_support::unreachable) {
      GTEST_SKIP() << "the saver cannot reach " << folder.str();
    }
    ASSERT_EQ(status, 0) << c.name;
    EXPECT_EQ(names_in(folder.str()), c.left) << c.name;
    EXPECT_EQ(read_file(file), c.in_place) << c.name;
    if (!c.saved_by_root) {
      EXPECT_EQ(read_file(file + ".new"), last_content) << c.name;
    }
  }
}

// A program holding a write lease on any name a save replaces, and ignoring the signal to let
// go, never holds the save up: the save links the file (a link needs no open) and renames over
// the names, which a lease does not stop.
TEST(DirArchiveSharedFolder, LeasesOnTheNamesASaveReplacesAreNeverWaitedFor) {
  const int break_seconds = test_support::lease_break_seconds();
  if (break_seconds < 4) {
    GTEST_SKIP() << "an open waits " << break_seconds << " s at most on a lease here";
  }
  for (const std::string leased : {"M", "M.bak", "M.new"}) {
    fs_test::temp_dir folder;
    write_file(folder / "M", "old");
    write_file(folder / "M.bak", "older");
    // M.new holds what a failed save of M would keep; here it is saved under its own name.
    write_file(folder / "M.new", "kept");
    std::chrono::duration<double> took{};
    {
      const test_support::lease_holder holder(folder / leased, 0, 0);
      if (!holder.holds_lease()) GTEST_SKIP() << "no leases can be taken in " << folder.str();
      const auto start = std::chrono::steady_clock::now();
      dir_archive saving(folder.str());
      saving.write("M", "new");
      saving.write("M.new", "newer");
      saving.flush();
      took = std::chrono::steady_clock::now() - start;
    }
    EXPECT_LT(took.count(), break_seconds / 2.0) << leased;
    EXPECT_EQ(read_file(folder / "M"), "new") << leased;
    EXPECT_EQ(read_file(folder / "M.bak"), "old") << leased;
    EXPECT_EQ(read_file(folder / "M.new"), "newer") << leased;
    EXPECT_EQ(read_file(folder / "M.new.bak"), "kept") << leased;
  }
}

// Another user of a shared folder holds a write lease on a file and ignores the signal to let go.
// The saver may not link that file (protected hard links), so its backup would be a copy, which
// must open the file: the save neither waits for the lease to be broken nor stops, and the file
// holds the new content.
TEST(DirArchiveSharedFolder, AFileUnderAnotherUsersLeaseIsSavedWithoutWaiting) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to save as another user";
  const int break_seconds = test_support::lease_break_seconds();
  if (break_seconds < 4) {
    GTEST_SKIP() << "an open waits " << break_seconds << " s at most on a lease here";
  }
  fs_test::temp_dir folder;
  ASSERT_EQ(chown(folder.str().c_str(), 0, test_support::other_group), 0);
  ASSERT_EQ(chmod(folder.str().c_str(), 02775), 0);
  const std::string file = folder / "M";
  write_file(file, "old");
  ASSERT_TRUE(test_support::give_to_other_user(file, 0644));
  const test_support::lease_holder holder(file, test_support::other_user,
                                          test_support::other_group);
  if (!holder.holds_lease()) GTEST_SKIP() << "no leases can be taken in " << folder.str();

  const auto start = std::chrono::steady_clock::now();
  const int status =
      test_support::run_as(false, test_support::other_group, folder.str(), [&] {
        fs_test::log_capture log;
        {
          dir_archive saving(folder.str());
          saving.write("M", "new");
          saving.flush();
        }
        // The failed backup is logged, as any is.
        const std::vector<std::string> errors = log.texts(3);
        return errors.size() == 1 && errors[0].rfind("Error backing up '" + file + "': ", 0) == 0;
      });
  const std::chrono::duration<double> took = std::chrono::steady_clock::now() - start;
  if (status == test_support::unreachable) {
    GTEST_SKIP() << "the saver cannot reach " << folder.str();
  }
  EXPECT_EQ(status, 0);
  EXPECT_LT(took.count(), break_seconds / 2.0);
  // The old file, still under its lease, left the name: reading the new one waits on nothing.
  EXPECT_EQ(read_file(file), "new");
  EXPECT_EQ(names_in(folder.str()), std::vector<std::string>({"M"}));
}

}  // namespace
