#include "util/fs/dir_archive.hpp"

#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <thread>

#include "tests/util/fs/fs_fixture.hpp"
#include "util/exception.hpp"

namespace {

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

// Runs the test body with the working directory changed, and changes it back.
class working_directory {
 public:
  explicit working_directory(const bfs::path& dir) : saved(bfs::current_path()) {
    bfs::current_path(dir);
  }
  ~working_directory() { bfs::current_path(saved); }

 private:
  bfs::path saved;
};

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
  EXPECT_FALSE(bfs::exists(dir / "a.txt.bak"));
  EXPECT_FALSE(bfs::exists(dir / "a.txt.new"));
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
  working_directory inside(dir.path());
  dir_archive archive("");
  EXPECT_EQ(archive.list_directory(""), name_list({"here.txt", "sub/there.txt"}));
  EXPECT_EQ(archive.list("h"), name_list({"here.txt"}));
  EXPECT_EQ(archive.read("sub/there.txt"), "x");
}

// Failed saves are logged on the writer thread and never reach the caller of write.
TEST_F(DirArchive, FailedSavesAreLoggedAndTheQueueGoesOn) {
  bfs::create_directories(dir / "blocked.txt.new");
  write_file(dir / "plain.txt", "file");
  EXPECT_NO_THROW(archive->write("blocked.txt", "x"));
  EXPECT_NO_THROW(archive->write("plain.txt/below.txt", "x"));
  archive->write("fine.txt", "ok");
  EXPECT_NO_THROW(archive->flush());

  const std::vector<std::string> errors = log.texts(3);
  ASSERT_GE(errors.size(), 3u);
  EXPECT_EQ(errors[0], "Failed to open file '" + (dir / "blocked.txt.new") + "' for writing.");
  EXPECT_EQ(errors[1], "Exception occurred while writing to file 'plain.txt/below.txt'");
  EXPECT_NE(errors[2].find("create_director"), std::string::npos) << errors[2];
  EXPECT_EQ(read_file(dir / "fine.txt"), "ok");
  EXPECT_FALSE(bfs::exists(dir / "blocked.txt"));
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
  EXPECT_EQ(errors[1].rfind("Error renaming '" + (dir / "t.new") + "': ", 0), 0u) << errors[1];
  EXPECT_EQ(read_file(dir / "t.new"), "new");
  EXPECT_EQ(read_file(dir / "t.bak"), "older");
}

TEST_F(DirArchive, AWriteThatCannotReachTheDiskLeavesTheOldFileInPlace) {
  if (!bfs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full";
  write_file(dir / "keep.txt", "old");
  // Every write to the temporary file fails as on a full disk.
  bfs::create_symlink("/dev/full", dir / "keep.txt.new");
  archive->write("keep.txt", "lost");
  archive->flush();
  EXPECT_EQ(log.texts(3), std::vector<std::string>(
                              {"Failed to write 4 bytes to '" + (dir / "keep.txt.new") + "'."}));
  EXPECT_EQ(read_file(dir / "keep.txt"), "old");
  EXPECT_FALSE(bfs::exists(bfs::symlink_status(dir / "keep.txt.new")));
  EXPECT_FALSE(bfs::exists(dir / "keep.txt.bak"));
}

}  // namespace
