/*
 * Checks res_archive, a read-only reader of packed resource files, on byte images from
 * fs_test::build_res. Besides the bytes, build_res reports where the entries, data and index lie,
 * so a test can patch single fields. An archive opens from a stream buffer it takes over or from a
 * host file name. Loading either opens the index or logs and stays closed. Reads look the name up,
 * check the stored digest where the version has one and unpack compressed entries. Write-side
 * calls are refused with a log line.
 */
#include "util/fs/res_archive.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <sstream>
#include <thread>

#include "tests/util/fs/fs_fixture.hpp"
#include "tests/util/tool_pipe.hpp"
#include "util/exception.hpp"
#include "util/hex.hpp"

namespace {

using fs_test::build_res;
using fs_test::res_file;
using fs_test::res_layout;
using tolvane::fs::name_list;
using tolvane::fs::res_archive;

// Each archive is handed this raw pointer; LoadingAgainReplacesTheFirstStream shows that a
// replaced buffer gets deleted.
std::streambuf* buffer_of(const std::string& bytes) {
  return new std::stringbuf(bytes, std::ios_base::in);
}

std::string description_of(const boost::exception& e) {
  const std::string* text = boost::get_error_info<tolvane::error_description>(e);
  return text ? *text : "<none>";
}

// 200 lines of repeating text, about 5 KB, so the compressed entries have something to shrink.
const std::string long_text = [] {
  std::string text;
  for (int i = 0; i < 200; ++i) text += "line " + std::to_string(i) + " of a packed file\n";
  return text;
}();

TEST(ResArchive, ReadsEveryVersion) {
  struct version_case {
    std::int32_t version;
    bool legacy;
  };
  // Version -1 with legacy set builds the legacy layout; the other cases cover a negative, a zero
  // and positive versions of the regular layout.
  const std::vector<version_case> cases = {
      {-1, true}, {-5, false}, {0, false}, {1, false}, {7, false}};
  for (const version_case& c : cases) {
    // The legacy layout and negative versions have no compression flag.
    const bool can_compress = c.version >= 0;
    const res_layout layout = build_res(
        {{"a/b", "plain"}, {"a/c", long_text, can_compress}, {"ab", ""}}, c.version, c.legacy);
    fs_test::log_capture log;
    res_archive archive(buffer_of(layout.bytes));
    ASSERT_TRUE(archive.is_open()) << c.version;
    EXPECT_EQ(archive.read("a/b"), "plain") << c.version;
    EXPECT_EQ(archive.read("a/c"), long_text) << c.version;
    EXPECT_EQ(archive.read("ab"), "") << c.version;
    EXPECT_TRUE(archive.exists("ab"));
    // 'a' is only a prefix of 'a/b' and 'a/c', not an entry, so it neither exists nor reads.
    EXPECT_FALSE(archive.exists("a"));
    // list matches a plain name prefix and returns full names, so 'a/' finds both entries and 'b'
    // finds none; list_directory returns the names left after the folder part.
    EXPECT_EQ(archive.list(""), name_list({"a/b", "a/c", "ab"})) << c.version;
    EXPECT_EQ(archive.list("a/"), name_list({"a/b", "a/c"})) << c.version;
    EXPECT_EQ(archive.list("b"), name_list()) << c.version;
    EXPECT_EQ(archive.list_directory("a"), name_list({"b", "c"})) << c.version;
    EXPECT_TRUE(log.lines.empty()) << c.version;
    try {
      archive.read("a");
      ADD_FAILURE() << "no exception";
    } catch (const tolvane::file_not_found& e) {
      EXPECT_EQ(fs_test::file_name_of(e), "a");
    }
  }
}

// The compressed entry is .xz that xz itself unpacks, and each digest is sha512sum's.
TEST(ResArchive, StoredBytesAgreeWithXzAndSha512sum) {
  if (!tool_pipe::available("xz") || !tool_pipe::available("sha512sum")) {
    GTEST_SKIP() << "xz or sha512sum is not installed";
  }
  const res_layout layout = build_res({{"packed", long_text, true}, {"plain", "abc"}});
  for (std::size_t i = 0; i < 2; ++i) {
    const std::size_t entry = layout.entry_positions[i];
    // Each index entry begins with a 4-byte name length and the name; the 64-byte digest follows
    // 16 further bytes.
    const std::size_t name_length = fs_test::get_u32(layout.bytes, entry);
    const std::string digest = layout.bytes.substr(entry + 4 + name_length + 16, 64);
    const tool_pipe::result sum = tool_pipe::run("sha512sum", layout.stored[i]);
    ASSERT_EQ(sum.status, 0);
    // sha512sum prints the digest as 128 hex digits ahead of the file name, so its first 128
    // characters are compared with the hex of the stored 64 bytes.
    EXPECT_EQ(sum.output.substr(0, 128), tolvane::hex_encode(digest)) << i;
  }
  const tool_pipe::result unpacked = tool_pipe::run("xz -dc", layout.stored[0]);
  ASSERT_EQ(unpacked.status, 0);
  EXPECT_EQ(unpacked.output, long_text);
  EXPECT_EQ(res_archive(buffer_of(layout.bytes)).read("packed"), long_text);
}

TEST(ResArchive, ShortStreamClosesSilently) {
  fs_test::log_capture log;
  // 15 bytes are too few for the header, so the archive stays closed and logs nothing; a null
  // buffer also just leaves it closed.
  res_archive archive(buffer_of(std::string(15, 'k')));
  EXPECT_FALSE(archive.is_open());
  EXPECT_FALSE(archive.exists("x"));
  EXPECT_THROW(archive.read("x"), tolvane::file_not_found);
  EXPECT_TRUE(archive.list("").empty());
  EXPECT_TRUE(log.lines.empty());
  res_archive null_buffer(static_cast<std::streambuf*>(nullptr));
  EXPECT_FALSE(null_buffer.is_open());
}

TEST(ResArchive, WrongMagicIsLoggedAndLeftClosed) {
  fs_test::log_capture log;
  // Sixteen 'X' bytes, each logged as hex 58, so the second log line carries 32 characters of
  // '58'.
  res_archive archive(buffer_of(std::string(16, 'X') + std::string(40, '\0')));
  EXPECT_FALSE(archive.is_open());
  std::string digits;
  for (int i = 0; i < 16; ++i) digits += "58";
  EXPECT_EQ(log.texts(),
            std::vector<std::string>({"Not a valid achive.", "First 16 bytes: " + digits}));
  EXPECT_EQ(log.lines[0].first, 3);
  EXPECT_EQ(log.lines[1].first, 3);
}

TEST(ResArchive, ChangedStoredByteFailsOnlyThatFile) {
  res_layout layout = build_res({{"bad", "original"}, {"good", "fine"}}, 1);
  // XOR with 0x20 turns the third stored byte 'i' into 'I', which is enough to break the version-1
  // digest.
  layout.bytes[layout.data_positions[0] + 2] ^= 0x20;
  res_archive archive(buffer_of(layout.bytes));
  ASSERT_TRUE(archive.is_open());
  std::string out = "untouched";
  try {
    archive.read("bad", out);
    ADD_FAILURE() << "no exception";
  } catch (const tolvane::data_error& e) {
    EXPECT_EQ(description_of(e), "Invalid sha512 checksum on file bad");
  }
  // A failed check leaves the output string as it was, with nothing partly written into it.
  EXPECT_EQ(out, "untouched");
  EXPECT_EQ(archive.read("good"), "fine");

  // Version 0 has no digests: the changed byte is read as it is.
  res_layout unchecked = build_res({{"bad", "original"}}, 0);
  unchecked.bytes[unchecked.data_positions[0] + 2] ^= 0x20;
  EXPECT_EQ(res_archive(buffer_of(unchecked.bytes)).read("bad"), "orIginal");
}

TEST(ResArchive, IndexQuirks) {
  // A count of zero or less opens an empty archive.
  res_layout negative = build_res({{"x", "1"}});
  // -3 is stored as an unsigned 32-bit value in the count field; the reader treats it as a count
  // of zero or less.
  fs_test::set_u32(negative.bytes, negative.index_position, static_cast<std::uint32_t>(-3));
  res_archive empty(buffer_of(negative.bytes));
  EXPECT_TRUE(empty.is_open());
  EXPECT_TRUE(empty.list("").empty());

  // The later of two entries of one name wins.
  res_archive twice(
      buffer_of(build_res({{"same", "first"}, {"other", "o"}, {"same", "second"}}).bytes));
  EXPECT_EQ(twice.read("same"), "second");
  EXPECT_EQ(twice.list(""), name_list({"other", "same"}));

  // Size 0 reads as empty whatever was stored, digest unchecked; a wrong unpacked size of a
  // compressed file is not believed.
  res_layout sizes =
      build_res({{"empty", "stored but empty", false, 0}, {"packed", long_text, true, 5}});
  // The stored bytes of 'empty' are altered, yet the read still gives "" with no digest error.
  // 'packed' claims an unpacked size of 5 and still reads in full.
  sizes.bytes[sizes.data_positions[0]] ^= 1;
  res_archive odd(buffer_of(sizes.bytes));
  EXPECT_EQ(odd.read("empty"), "");
  EXPECT_EQ(odd.read("packed"), long_text);
}

TEST(ResArchive, PositionsAreRelativeToTheBase) {
  struct base_case {
    std::uint32_t base;
    std::uint32_t data_start;
  };
  // The last case wraps around 2^32 when offsets are added to the base.
  for (const base_case& c : std::vector<base_case>{{100, 100}, {0xFFFFFFF0u, 40}}) {
    // With base 0xFFFFFFF0, adding an offset of 40 gives 2^32 + 24, which wraps to 24 in 32 bits.
    const res_layout layout =
        build_res({{"twenty", std::string(20, 't')}}, 1, false, c.base, c.data_start);
    res_archive archive(buffer_of(layout.bytes));
    ASSERT_TRUE(archive.is_open()) << c.base;
    EXPECT_EQ(archive.read("twenty"), std::string(20, 't'));
  }
  const res_layout layout = build_res({{"twenty", std::string(20, 't')}}, 1, false, 100, 100);
  const std::size_t end = layout.bytes.size();
  // The trailer's last eight bytes hold the index position, stored relative to the base as 20, and
  // then the base itself, 100.
  EXPECT_EQ(fs_test::get_u32(layout.bytes, end - 8), 20u);
  EXPECT_EQ(fs_test::get_u32(layout.bytes, end - 4), 100u);
}

TEST(ResArchive, LoadingAgainReplacesTheFirstStream) {
  int deleted = 0;
  struct counted : std::stringbuf {
    counted(const std::string& bytes, int& deleted) : std::stringbuf(bytes), deleted(deleted) {}
    ~counted() override { ++deleted; }
    int& deleted;
  };
  res_archive archive(new counted(build_res({{"first", "1"}}).bytes, deleted));
  archive.load(buffer_of(build_res({{"second", "2"}}).bytes));
  // load deletes the buffer it replaces, and the counter shows exactly one deletion.
  EXPECT_EQ(deleted, 1);
  EXPECT_EQ(archive.list(""), name_list({"second"}));
  archive.close();
  EXPECT_FALSE(archive.is_open());
  EXPECT_TRUE(archive.list("").empty());
}

TEST(ResArchive, OpensHostFilesByName) {
  fs_test::temp_dir dir;
  fs_test::write_file(dir / "pack.kestrove", build_res({{"in/file", "content"}}).bytes);
  fs_test::log_capture log;
  res_archive archive(dir / "pack.kestrove");
  ASSERT_TRUE(archive.is_open());
  EXPECT_EQ(archive.read("in/file"), "content");

  res_archive missing(dir / "missing.kestrove");
  EXPECT_FALSE(missing.is_open());
  EXPECT_EQ(log.texts(), std::vector<std::string>({"res_archive: Unable to open file '" +
                                                   (dir / "missing.kestrove") + "'"}));

  // The platform would open this name cut short at its NUL byte: the archive above.
  const std::string cut = dir / "pack.kestrove" + std::string("\0.old", 5);
  res_archive not_a_name(cut);
  EXPECT_FALSE(not_a_name.is_open());
  // The logged name keeps the NUL and the suffix, so the whole string was refused rather than
  // opened as pack.kestrove.
  EXPECT_EQ(log.texts().back(), "res_archive: Unable to open file '" + cut + "'");
}

// The index may list its files in any order: loading sorts it once, and of repeated names the
// one listed last wins, wherever the repeats stand.
TEST(ResArchive, IndexInAnyOrderGivesTheSameArchive) {
  std::vector<res_file> files;
  for (int i = 0; i < 300; ++i) files.push_back({"f" + std::to_string(i), std::to_string(i)});
  files.push_back({"f7", "seven again"});
  files.push_back({"f150", "last of three"});
  // Inserting at position 100 puts 'middle of three' ahead of the original f150, with 'last of
  // three' at the end, so f150 has three entries in three places.
  files.insert(files.begin() + 100, {"f150", "middle of three"});
  const std::vector<res_file> reversed(files.rbegin(), files.rend());

  name_list expected_names;
  for (int i = 0; i < 300; ++i) expected_names.push_back("f" + std::to_string(i));
  std::sort(expected_names.begin(), expected_names.end());

  struct order_case {
    const char* what;
    std::vector<res_file> files;
    std::string f7;
    std::string f150;
  };
  // Reversed, the f7 listed last is the original '7' and the f150 listed last is 'middle of
  // three', so the winner follows index order.
  const std::vector<order_case> cases = {
      {"as built", files, "seven again", "last of three"},
      {"reversed", reversed, "7", "middle of three"},
  };
  for (const order_case& c : cases) {
    res_archive archive(buffer_of(build_res(c.files).bytes));
    EXPECT_EQ(archive.list(""), expected_names) << c.what;
    EXPECT_EQ(archive.read("f7"), c.f7) << c.what;
    EXPECT_EQ(archive.read("f150"), c.f150) << c.what;
    EXPECT_EQ(archive.read("f299"), "299") << c.what;
    // Names sort as strings, so the prefix 'f15' gives f15 and then f150 to f159, and no f16.
    EXPECT_EQ(archive.list("f15"), name_list({"f15", "f150", "f151", "f152", "f153", "f154", "f155",
                                              "f156", "f157", "f158", "f159"}))
        << c.what;
  }
}

TEST(ResArchive, FileCutShortAfterLoadingFailsTheRead) {
  fs_test::temp_dir dir;
  const fs_test::res_layout layout = build_res({{"early", "e"}, {"late", long_text}});
  fs_test::write_file(dir / "pack.kestrove", layout.bytes);
  res_archive archive(dir / "pack.kestrove");
  ASSERT_TRUE(archive.is_open());
  // Cuts the file 10 bytes into late's data after loading has finished; early's data lies before
  // the cut and still reads.
  boost::filesystem::resize_file(dir / "pack.kestrove", layout.data_positions[1] + 10);
  try {
    archive.read("late");
    ADD_FAILURE() << "no exception";
  } catch (const tolvane::data_error& e) {
    EXPECT_EQ(description_of(e), "Truncated data of file late");
  }
  EXPECT_EQ(archive.read("early"), "e");
}

TEST(ResArchive, TakesNoWrites) {
  res_archive archive(buffer_of(build_res({{"a", "content"}}).bytes));
  fs_test::log_capture log;
  archive.write("a", "new");
  archive.remove("a");
  archive.rename("a", "b");
  std::unique_ptr<std::streambuf> buffer(archive.open_streambuf("a", 2));
  archive.flush();
  // Each of the four write-side calls logs one line at level 3, while open_streambuf with mode 2
  // still returns a buffer that reads the archived content.
  EXPECT_EQ(log.texts(3).size(), 4u);
  std::ostringstream content;
  content << buffer.get();
  EXPECT_EQ(content.str(), "content");
  EXPECT_EQ(archive.read("a"), "content");
}

// A damaged index must never make the reader run past the file or allocate what the file
// cannot hold: each such file is logged and left closed.
TEST(ResArchive, DamagedFilesAreRefused) {
  const res_layout good = build_res({{"name", "content"}, {"more", "data"}});
  const std::size_t end = good.bytes.size();
  const std::size_t first = good.entry_positions[0];
  struct damage_case {
    const char* what;
    std::string bytes;
  };
  // Copies the good image with one 32-bit field overwritten, so each case breaks a single value.
  auto patched = [&](std::size_t at, std::uint32_t value) {
    std::string bytes = good.bytes;
    fs_test::set_u32(bytes, at, value);
    return bytes;
  };
  // As examples, 'count one too high' claims 3 entries where 2 are stored, and 'index cut short'
  // keeps the trailer but drops everything after the first entry's sixth byte.
  const std::vector<damage_case> cases = {
      {"version cut off", std::string("tolvane archive", 15) + '\0' + "ab"},
      {"index beyond the end", patched(end - 8, 0x7FFFFF00)},
      {"index in the trailer's last bytes", patched(end - 8, static_cast<std::uint32_t>(end - 2))},
      {"huge count", patched(good.index_position, 0x7FFFFFFF)},
      {"count one too high", patched(good.index_position, 3)},
      {"huge name length", patched(first, 0xFFFFFFF0)},
      {"name length past the end", patched(first, static_cast<std::uint32_t>(end - first))},
      {"data offset past the end", patched(first + 8, 0x40000000)},
      {"stored size past the end", patched(first + 12, static_cast<std::uint32_t>(end))},
      {"index cut short", good.bytes.substr(0, first + 6) + good.bytes.substr(end - 8)},
  };
  for (const damage_case& c : cases) {
    fs_test::log_capture log;
    res_archive archive(buffer_of(c.bytes));
    EXPECT_FALSE(archive.is_open()) << c.what;
    EXPECT_TRUE(archive.list("").empty()) << c.what;
    const std::vector<std::string> errors = log.texts(3);
    // Each case logs exactly two level-3 lines: the invalid-archive line and one that starts with
    // 'Damaged archive: '.
    ASSERT_EQ(errors.size(), 2u) << c.what;
    EXPECT_EQ(errors[0], "Not a valid achive.") << c.what;
    // rfind from position 0 can only match at the start, so this is a prefix check.
    EXPECT_EQ(errors[1].rfind("Damaged archive: ", 0), 0u) << c.what << ": " << errors[1];
  }
}

TEST(ResArchive, ThreadsReadOneArchiveAtOnce) {
  std::vector<res_file> files;
  for (int i = 0; i < 8; ++i) {
    // Even-numbered files are compressed, so the threads mix compressed and plain reads of 3000 to
    // 3007 bytes.
    files.push_back({"f" + std::to_string(i), std::string(3000 + i, char('a' + i)), i % 2 == 0});
  }
  res_archive archive(buffer_of(build_res(files).bytes));
  std::vector<std::thread> readers;
  for (int t = 0; t < 4; ++t) {
    readers.emplace_back([&, t] {
      for (int round = 0; round < 50; ++round) {
        // Each thread starts at a different file, so the threads read different entries of the one
        // archive concurrently.
        const res_file& file = files[(t + round) % files.size()];
        EXPECT_EQ(archive.read(file.name), file.content);
      }
    });
  }
  for (std::thread& reader : readers) reader.join();
}

}  // namespace
