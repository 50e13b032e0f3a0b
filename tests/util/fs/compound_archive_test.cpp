/*
 * Tests compound_archive, which stacks member archives in the order they are added. Reads come
 * from the first member holding the name, writes go to the first directory member only, and
 * listings merge every member. The tests cover an archive with no members, resource files that
 * will not open, and a checksum error in an earlier member that ends the read instead of falling
 * through to a later copy.
 */
#include "util/fs/compound_archive.hpp"

#include <gtest/gtest.h>

#include <boost/exception/get_error_info.hpp>
#include <memory>
#include <sstream>

#include "tests/util/fs/fs_fixture.hpp"
#include "util/exception.hpp"

namespace {

using fs_test::build_res;
using fs_test::read_file;
using fs_test::write_file;
using tolvane::fs::compound_archive;
using tolvane::fs::name_list;

class CompoundArchive : public testing::Test {
 protected:
  fs_test::temp_dir dir;
  // Starts with no members; each test adds its own.
  compound_archive archive;
};

TEST_F(CompoundArchive, WithoutMembersHoldsNothingAndTakesNoWrites) {
  fs_test::log_capture log;
  try {
    archive.read("x");
    ADD_FAILURE() << "no exception";
  } catch (const tolvane::file_not_found& e) {
    EXPECT_EQ(fs_test::file_name_of(e), "x");
    // The exception carries the signature of the throwing function, attached as boost's
    // throw_function.
    const char* const* function = boost::get_error_info<boost::throw_function>(e);
    ASSERT_TRUE(function);
    EXPECT_STREQ(*function,
                 "virtual void tolvane::fs::compound_archive::read(const std::string &, "
                 "std::string &)");
  }
  EXPECT_FALSE(archive.exists("x"));
  EXPECT_TRUE(archive.list("").empty());
  archive.write("x", "data");
  // A write with no directory member is logged and dropped rather than thrown.
  EXPECT_EQ(log.texts(), std::vector<std::string>(
                             {"Cannot write file 'x': archive not configured for writing."}));
}

TEST_F(CompoundArchive, ReadsTheFirstMemberAndWritesTheFirstDirectory) {
  write_file(dir / "pack.kestrove",
             build_res({{"both.txt", "packed"}, {"c", "1"}, {"a", "1"}}).bytes);
  write_file(dir / "one/both.txt", "on disk");
  write_file(dir / "one/b", "1");
  write_file(dir / "one/c", "1");
  ASSERT_TRUE(archive.add_res_archive(dir / "pack.kestrove"));
  archive.add_dir_archive(dir / "one");
  archive.add_dir_archive(dir / "two");

  // both.txt is in the pack and in one; the pack was added first, so its copy wins. b is only in
  // one.
  EXPECT_EQ(archive.read("both.txt"), "packed");
  EXPECT_EQ(archive.read("b"), "1");
  archive.write("both.txt", "written");
  archive.write("new.txt", "new");
  // The write went to one, but reads still find the pack's copy first. new.txt is read back from
  // the queued write.
  EXPECT_EQ(archive.read("both.txt"), "packed");
  EXPECT_EQ(archive.read("new.txt"), "new");
  archive.flush();
  EXPECT_EQ(read_file(dir / "one/both.txt"), "written");
  EXPECT_EQ(read_file(dir / "one/new.txt"), "new");
  // Only the first directory member takes writes, so two is never created.
  EXPECT_FALSE(boost::filesystem::exists(dir / "two"));

  // The listing is sorted and merged, with names held by two members given once. both.txt.bak is
  // the backup left by the save over one/both.txt.
  EXPECT_EQ(archive.list(""), name_list({"a", "b", "both.txt", "both.txt.bak", "c", "new.txt"}));
  EXPECT_TRUE(archive.exists("a"));
  EXPECT_TRUE(archive.exists("new.txt"));
  EXPECT_FALSE(archive.exists("z"));
  std::unique_ptr<std::streambuf> buffer(archive.open_streambuf("both.txt", 1));
  std::ostringstream content;
  content << buffer.get();
  EXPECT_EQ(content.str(), "packed");
}

TEST_F(CompoundArchive, ListingsMergeEveryMember) {
  write_file(dir / "one/d/a", "1");
  write_file(dir / "one/d/c", "1");
  write_file(dir / "two/d/b", "1");
  write_file(dir / "two/d/c", "1");
  write_file(dir / "two/e", "1");
  archive.add_dir_archive(dir / "one");
  archive.add_dir_archive(dir / "two");
  // c is in both members yet is listed once.
  EXPECT_EQ(archive.list("d/"), name_list({"d/a", "d/b", "d/c"}));
  EXPECT_EQ(archive.list_directory("d"), name_list({"a", "b", "c"}));
}

TEST_F(CompoundArchive, ResourceFileThatWillNotOpenIsNotAdded) {
  fs_test::log_capture log;
  EXPECT_FALSE(archive.add_res_archive(dir / "missing.kestrove"));
  EXPECT_EQ(log.texts(), std::vector<std::string>({"res_archive: Unable to open file '" +
                                                   (dir / "missing.kestrove") + "'"}));
  write_file(dir / "short", "tiny");
  EXPECT_FALSE(archive.add_res_archive(dir / "short"));
  // A file too short to be a resource file is refused too, without a further log line.
  EXPECT_EQ(log.lines.size(), 1u);
  EXPECT_TRUE(archive.list("").empty());
}

TEST_F(CompoundArchive, BadChecksumIsNotPassedOver) {
  fs_test::res_layout damaged = build_res({{"f", "first copy"}});
  // Flips one bit of the first entry's data. The archive still opens, since the damage only shows
  // when that entry is read.
  damaged.bytes[damaged.data_positions[0]] ^= 1;
  write_file(dir / "damaged.kestrove", damaged.bytes);
  write_file(dir / "good.kestrove", build_res({{"f", "good copy"}}).bytes);
  ASSERT_TRUE(archive.add_res_archive(dir / "damaged.kestrove"));
  ASSERT_TRUE(archive.add_res_archive(dir / "good.kestrove"));
  // The checksum error is thrown instead of falling through to the good copy in the later member.
  EXPECT_THROW(archive.read("f"), tolvane::data_error);
}

}  // namespace
