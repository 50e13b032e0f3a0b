/*
 * Checks that generic_stream owns the stream buffer it holds. A null buffer leaves the stream bad.
 * Attaching a new buffer deletes the old one, and the stream deletes its last buffer when
 * destroyed. The second test shows that bytes written to a dir_archive output buffer stay out of
 * the file until the stream is destroyed.
 */
#include "util/fs/generic_stream.hpp"

#include <gtest/gtest.h>

#include <sstream>

#include "tests/util/fs/fs_fixture.hpp"
#include "util/fs/dir_archive.hpp"

namespace {

using tolvane::fs::generic_stream;

// Counts its own destruction.
class counted_buffer : public std::stringbuf {
 public:
  // Keeps a reference to the caller's counter, so the counter must outlive the buffer; each test
  // declares its counter outside the block that holds the stream.
  counted_buffer(const std::string& text, int& deleted) : std::stringbuf(text), deleted(deleted) {}
  ~counted_buffer() override { ++deleted; }
  int& deleted;
};

TEST(GenericStream, OwnsAndReplacesItsBuffer) {
  int first_deleted = 0;
  int second_deleted = 0;
  {
    generic_stream<std::istream> stream(nullptr);
    EXPECT_TRUE(stream.bad());
    std::string word;
    EXPECT_FALSE(stream >> word);

    stream.attach(new counted_buffer("one", first_deleted));
    EXPECT_TRUE(stream.good());
    EXPECT_TRUE(stream >> word);
    EXPECT_EQ(word, "one");

    stream.attach(new counted_buffer("two", second_deleted));
    EXPECT_EQ(first_deleted, 1);
    EXPECT_TRUE(stream >> word);
    EXPECT_EQ(word, "two");

    stream.attach(nullptr);
    EXPECT_EQ(second_deleted, 1);
    EXPECT_TRUE(stream.bad());
    EXPECT_EQ(stream.rdbuf(), nullptr);
  }
  EXPECT_EQ(first_deleted, 1);
  EXPECT_EQ(second_deleted, 1);

  int third_deleted = 0;
  { generic_stream<std::ostream> stream(new counted_buffer("", third_deleted)); }
  EXPECT_EQ(third_deleted, 1);
  { generic_stream<std::ostream> without; }
}

TEST(GenericStream, DestroyingAnOutputStreamWritesOutAndClosesThePlatformFile) {
  fs_test::temp_dir dir;
  tolvane::fs::dir_archive archive(dir.str());
  {
    generic_stream<std::ostream> stream(archive.open_streambuf("out.bin", 2));
    stream << "pending bytes";
    // Nothing has reached the file yet, so the check after the block shows that destroying the
    // stream wrote the bytes out.
    EXPECT_EQ(fs_test::read_file(dir / "out.bin"), "");
  }
  EXPECT_EQ(fs_test::read_file(dir / "out.bin"), "pending bytes");
}

}  // namespace
