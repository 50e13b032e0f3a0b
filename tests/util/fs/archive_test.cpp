/*
 * Checks the behaviour the fs::archive interface gives an archive that implements only its reading
 * members, through map_archive over an in-memory map. On such an archive writing calls log one
 * level-3 line and change nothing, and a file opened for writing is served as a copy whose changes
 * are dropped. A missing file throws file_not_found without logging, and the text mode bit turns
 * stored bytes into UTF-8. fs_test::log_capture collects log lines while it is alive.
 */
#include "util/fs/archive.hpp"

#include <gtest/gtest.h>

#include <map>
#include <memory>
#include <sstream>

#include "tests/util/fs/fs_fixture.hpp"
#include "util/exception.hpp"

namespace {

using tolvane::fs::name_list;

// A read-only archive over a map: everything but read, exists and list is the interface's own.
class map_archive : public tolvane::fs::archive {
 public:
  using files_map = std::map<std::string, std::string>;
  explicit map_archive(files_map files) : files(std::move(files)) {}
  using tolvane::fs::archive::read;

  void read(const std::string& name, std::string& out) override {
    const auto found = files.find(name);
    // The error the base's other reads are tested to pass on when a name is missing.
    if (found == files.end()) BOOST_THROW_EXCEPTION(tolvane::file_not_found(name));
    out = found->second;
  }
  bool exists(const std::string& name) override { return files.count(name) != 0; }
  // Names come back in the map's sorted order; an empty prefix matches every name.
  name_list list(const std::string& prefix) override {
    name_list names;
    for (const auto& file : files) {
      if (file.first.compare(0, prefix.size(), prefix) == 0) names.push_back(file.first);
    }
    return names;
  }

  std::map<std::string, std::string> files;
};

// Streaming a streambuf pointer copies every character up to its end.
std::string drain(std::streambuf* buffer) {
  std::ostringstream out;
  out << buffer;
  return out.str();
}

TEST(Archive, WritingOperationsOfAReadOnlyArchiveLogOneLineAndChangeNothing) {
  struct write_case {
    const char* what;
    void (*call)(tolvane::fs::archive&);
    const char* line;
  };
  const std::vector<write_case> cases = {
      {"write", [](tolvane::fs::archive& a) { a.write("a.txt", "new"); },
       "Cannot write file 'a.txt': archive not configured for writing."},
      {"remove", [](tolvane::fs::archive& a) { a.remove("a.txt"); },
       "Cannot remove file 'a.txt': archive not configured for writing."},
      {"rename", [](tolvane::fs::archive& a) { a.rename("a.txt", "b.txt"); },
       "Cannot rename file 'a.txt' to 'b.txt': archive not configured for writing."},
  };
  for (const write_case& c : cases) {
    // A fresh archive per case, so one call's effect cannot reach the next.
    map_archive archive(map_archive::files_map{{"a.txt", "old"}});
    fs_test::log_capture log;
    EXPECT_NO_THROW(c.call(archive)) << c.what;
    ASSERT_EQ(log.lines.size(), 1u) << c.what;
    EXPECT_EQ(log.lines[0].first, 3) << c.what;
    EXPECT_EQ(log.texts()[0], c.line);
    EXPECT_EQ(archive.read("a.txt"), "old") << c.what;
    EXPECT_EQ(archive.list(""), name_list({"a.txt"})) << c.what;
  }
}

TEST(Archive, OpenForWritingLogsAndServesAnUnsavedCopy) {
  map_archive archive(map_archive::files_map{{"a.txt", "content"}});
  fs_test::log_capture log;
  // Mode 2 asks for writing; the archive logs the refusal but still returns a buffer.
  std::unique_ptr<std::streambuf> buffer(archive.open_streambuf("a.txt", 2));
  ASSERT_TRUE(buffer);
  ASSERT_EQ(log.texts(), std::vector<std::string>(
                             {"Cannot open file 'a.txt' for writing: archive not configured "
                              "for writing."}));
  std::iostream stream(buffer.get());
  stream << "XY";
  stream.flush();
  // "XY" was written over the start of the copy: reading from 0 gives "XYntent", while the stored
  // file still reads "content".
  stream.seekg(0);
  std::string word;
  stream >> word;
  EXPECT_EQ(word, "XYntent");
  EXPECT_EQ(archive.read("a.txt"), "content");
}

TEST(Archive, OpenMissingFileThrowsWithoutLogging) {
  map_archive archive(map_archive::files_map{});
  fs_test::log_capture log;
  EXPECT_THROW(archive.open_streambuf("missing", 1), tolvane::file_not_found);
  EXPECT_TRUE(log.lines.empty());
}

TEST(Archive, TextBitDecodesAndPlainReadKeepsBytes) {
  const std::string utf16 = std::string("\xFF\xFE", 2) + std::string("a\0\r\0\n\0\xE9\0", 8);
  map_archive archive(map_archive::files_map{{"t.txt", utf16}});
  struct mode_case {
    std::uint8_t mode;
    std::string expected;
  };
  // Mode 1 alone returns the stored bytes unchanged; adding bit 8 drops the byte-order mark,
  // decodes the 16-bit units and turns the CR LF pair into one LF.
  for (const mode_case& c : std::vector<mode_case>{{1, utf16}, {1 | 8, "a\n\xC3\xA9"}}) {
    std::unique_ptr<std::streambuf> buffer(archive.open_streambuf("t.txt", c.mode));
    EXPECT_EQ(drain(buffer.get()), c.expected) << int(c.mode);
  }
  EXPECT_EQ(archive.read_text("t.txt"), "a\n\xC3\xA9");
  std::string out;
  archive.read_text("t.txt", out);
  EXPECT_EQ(out, "a\n\xC3\xA9");
}

TEST(Archive, ListDirectoryStripsTheFolder) {
  map_archive archive(map_archive::files_map{{"a/x", "1"}, {"a/y/z", "2"}, {"ab/c", "3"}});
  // "ab/c" is left out although it starts with "a": only names under the folder "a/" count, with
  // that folder stripped.
  EXPECT_EQ(archive.list_directory("a"), name_list({"x", "y/z"}));
  EXPECT_EQ(archive.list_directory(""), archive.list(""));
  EXPECT_EQ(archive.list_directory("missing"), name_list());
  EXPECT_NO_THROW(archive.flush());
}

TEST(Archive, MissingFileReachesTheNonVirtualReads) {
  map_archive archive(map_archive::files_map{});
  EXPECT_THROW(archive.read("x"), tolvane::file_not_found);
  // read_text reaches the same override, so it also throws file_not_found.
  EXPECT_THROW(archive.read_text("x"), tolvane::file_not_found);
}

}  // namespace
