#include "util/fs/file_stream.hpp"

#include <gtest/gtest.h>

#include <boost/make_shared.hpp>
#include <memory>

#include "tests/util/fs/fs_fixture.hpp"
#include "util/fs/dir_archive.hpp"

namespace {

using output_file = tolvane::fs::file_stream<tolvane::fs::generic_stream<std::ostream>, 2>;
namespace bfs = boost::filesystem;

TEST(FileStream, OpensItsFileForWritingThroughThePath) {
  fs_test::temp_dir dir;
  tolvane::fs::mount("F", boost::make_shared<tolvane::fs::dir_archive>(dir.str()));
  {
    output_file out(tolvane::fs::path("F/sub/out.txt|F/other.txt"), 0);
    ASSERT_TRUE(out.good());
    out << "streamed";
  }
  EXPECT_EQ(fs_test::read_file(dir / "sub/out.txt"), "streamed");
  EXPECT_FALSE(bfs::exists(dir / "other.txt"));

  // Read and write together is refused by a directory: a warning, no buffer, no exception.
  fs_test::log_capture log;
  output_file both(tolvane::fs::path("F/both.txt"), 1);
  EXPECT_TRUE(both.bad());
  both << "dropped";
  EXPECT_EQ(log.texts(2).size(), 1u);

  // So is a name whose folder cannot be made, below a file.
  fs_test::write_file(dir / "file.txt", "kept");
  std::unique_ptr<output_file> below_a_file;
  ASSERT_NO_THROW(below_a_file.reset(new output_file(tolvane::fs::path("F/file.txt/x.txt"), 0)));
  EXPECT_TRUE(below_a_file->bad());
  EXPECT_EQ(log.texts(2).size(), 2u);
  EXPECT_EQ(fs_test::read_file(dir / "file.txt"), "kept");
}

TEST(FileStream, MakeParentDirectories) {
  fs_test::temp_dir dir;
  EXPECT_EQ(tolvane::fs::make_parent_directories(dir / "a/b/c.txt").string(), dir / "a/b/c.txt");
  EXPECT_TRUE(bfs::is_directory(dir / "a/b"));
  EXPECT_FALSE(bfs::exists(dir / "a/b/c.txt"));
  EXPECT_EQ(tolvane::fs::make_parent_directories("c.txt").string(), "c.txt");
  EXPECT_FALSE(bfs::exists("c.txt"));
  // Names in the working directory, and below it, written as a user may write them.
  const fs_test::working_directory inside(dir.path());
  for (const char* name : {"./c.txt", "../c.txt", "./d/./e/../f/c.txt"}) {
    EXPECT_EQ(tolvane::fs::make_parent_directories(name).string(), name);
  }
  EXPECT_TRUE(bfs::is_directory(dir / "d/e"));
  EXPECT_TRUE(bfs::is_directory(dir / "d/f"));
}

}  // namespace
