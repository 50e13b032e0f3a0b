#include "game/config.hpp"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "tests/support/file_size_limit.hpp"
#include "tests/support/lease_holder.hpp"
#include "tests/support/run_as_saver.hpp"
#include "tests/support/saver_process.hpp"
#include "tests/support/scoped_umask.hpp"

namespace tolvane::vexo {
namespace {

namespace fs = std::filesystem;

// Every test works in a folder of its own and points the per-user directory there, so the
// player's real configuration is never touched.
class ConfigFile : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/vexo_config_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    setenv("XDG_DATA_HOME", (dir_ / "data").c_str(), 1);
    setenv("HOME", dir_.c_str(), 1);
    reset_globals();
  }
  void TearDown() override {
    fs::remove_all(dir_);
    reset_globals();
  }

  static void reset_globals() {
    std::memset(high_score_table, 0, sizeof high_score_table);
    std::memset(level_stats, 0, sizeof level_stats);
    highest_level_reached = 0;
    std::memset(config_reserved, 0, sizeof config_reserved);
  }

  static void fill_globals() {
    for (int i = 0; i < high_score_count; ++i) {
      std::snprintf(high_score_table[i].name, 16, "player%02d", i);
      high_score_table[i].score = 1000 - i;
    }
    for (int i = 0; i < level_record_count; ++i)
      level_stats[i] = level_record{100 + i, 200 + i, 300 + i};
    highest_level_reached = 17;
    for (int i = 0; i < config_reserved_size; ++i)
      config_reserved[i] = static_cast<uint8_t>(0xA0 + i);
  }

  std::string path() const { return (dir_ / "config").string(); }

  void write_file(const std::vector<uint8_t>& bytes) const {
    std::ofstream out(path(), std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()),
              static_cast<std::streamsize>(bytes.size()));
  }

  // The names in the test's folder, sorted: a save must leave no temporary file behind.
  std::vector<std::string> names_in_dir() const {
    std::vector<std::string> names;
    for (const fs::directory_entry& entry : fs::directory_iterator(dir_))
      names.push_back(entry.path().filename().string());
    std::sort(names.begin(), names.end());
    return names;
  }

  std::vector<uint8_t> read_file(const std::string& name) const {
    std::ifstream in(name, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
  }

  fs::path dir_;
};

void put_le32(std::vector<uint8_t>& out, int32_t v) {
  for (int i = 0; i < 4; ++i)
    out.push_back(static_cast<uint8_t>(static_cast<uint32_t>(v) >> (8 * i)));
}

// A file of the given version holding the parts that version carries.
std::vector<uint8_t> versioned_file(uint8_t version, int parts) {
  std::vector<uint8_t> bytes{version};
  for (int i = 0; i < 20; ++i) {
    char name[16] = {};
    std::snprintf(name, sizeof name, "v%d_%d", version, i);
    bytes.insert(bytes.end(), name, name + 16);
    put_le32(bytes, 900 - i);
  }
  if (parts >= 2)
    for (int i = 0; i < 50; ++i) {
      put_le32(bytes, 1 + i);  // deaths
      put_le32(bytes, 2 + i);  // completions
      put_le32(bytes, 3 + i);  // points
    }
  if (parts >= 3) put_le32(bytes, 12);
  if (parts >= 4)
    for (int i = 0; i < 16; ++i) bytes.push_back(static_cast<uint8_t>(0x50 + i));
  return bytes;
}

TEST_F(ConfigFile, SavedFileIsVersion3WithDeathsBeforeCompletionsBeforePoints) {
  fill_globals();
  std::memset(high_score_table[0].name, 0, 16);
  std::strcpy(high_score_table[0].name, "ann");
  high_score_table[0].name[5] = 'z';  // bytes after the terminator are kept as they lie
  ASSERT_TRUE(save_config_to(path()));

  const std::vector<uint8_t> bytes = read_file(path());
  ASSERT_EQ(bytes.size(), 1021u);
  EXPECT_EQ(bytes[0], 3);
  EXPECT_EQ(std::memcmp(&bytes[1], "ann\0\0z", 6), 0);
  EXPECT_EQ(bytes[1 + 16], 0xE8);  // 1000 little-endian
  EXPECT_EQ(bytes[1 + 17], 0x03);
  const size_t level3 = 401 + 3 * 12;
  const auto le32_at = [&](size_t at) {
    return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | bytes[at + 3] << 24;
  };
  EXPECT_EQ(le32_at(level3), 303);      // deaths
  EXPECT_EQ(le32_at(level3 + 4), 203);  // completions
  EXPECT_EQ(le32_at(level3 + 8), 103);  // points
  EXPECT_EQ(bytes[1001], 17);
  EXPECT_EQ(bytes[1005], 0xA0);
  EXPECT_EQ(bytes[1020], 0xAF);
  EXPECT_EQ(names_in_dir(), std::vector<std::string>({"config"}));

  // Round trip, compared with the system's own reading of the bytes.
  reset_globals();
  load_config_from(path());
  EXPECT_STREQ(high_score_table[19].name, "player19");
  EXPECT_EQ(high_score_table[19].score, 981);
  EXPECT_EQ(level_stats[49].deaths, 349);
  EXPECT_EQ(level_stats[49].points, 149);
  EXPECT_EQ(highest_level_reached, 17);
  EXPECT_EQ(config_reserved[15], 0xAF);
}

TEST_F(ConfigFile, SaveAndLoadUseThePerUserDirectory) {
  const std::string where = config_file_path();
  ASSERT_FALSE(where.empty());
  EXPECT_EQ(where.rfind(dir_.string(), 0), 0u) << where;
  fill_globals();
  save_config();
  EXPECT_EQ(fs::file_size(where), 1021u);
  reset_globals();
  load_config();
  EXPECT_EQ(highest_level_reached, 17);
}

TEST_F(ConfigFile, NoPerUserDirectoryMeansNoLoadAndNoSave) {
  unsetenv("XDG_DATA_HOME");
  unsetenv("HOME");
  EXPECT_EQ(config_file_path(), "");
  fill_globals();
  save_config();
  load_config();
  EXPECT_EQ(highest_level_reached, 17);
  EXPECT_TRUE(fs::is_empty(dir_));
}

TEST_F(ConfigFile, MissingFileLeavesValuesUnchanged) {
  fill_globals();
  load_config_from(path());
  EXPECT_EQ(highest_level_reached, 17);
  EXPECT_STREQ(high_score_table[3].name, "player03");
}

struct version_case {
  uint8_t version;
  int parts;  // how many parts the loader reads: 1 scores, 2 records, 3 highest, 4 reserved
};

class ConfigVersions : public ConfigFile, public ::testing::WithParamInterface<version_case> {};

TEST_P(ConfigVersions, OlderVersionsKeepWhatTheyLackAtItsValue) {
  const version_case c = GetParam();
  write_file(versioned_file(c.version, c.parts));
  load_config_from(path());
  char expected[16];
  std::snprintf(expected, sizeof expected, "v%d_%d", c.version, 4);
  EXPECT_STREQ(high_score_table[4].name, expected);
  EXPECT_EQ(high_score_table[4].score, 896);
  EXPECT_EQ(level_stats[7].deaths, c.parts >= 2 ? 8 : 0);
  EXPECT_EQ(level_stats[7].completions, c.parts >= 2 ? 9 : 0);
  EXPECT_EQ(level_stats[7].points, c.parts >= 2 ? 10 : 0);
  EXPECT_EQ(highest_level_reached, c.parts >= 3 ? 12 : 0);
  EXPECT_EQ(config_reserved[1], c.parts >= 4 ? 0x51 : 0);

  // The next save writes all four parts.
  ASSERT_TRUE(save_config_to(path()));
  EXPECT_EQ(fs::file_size(path()), 1021u);
  EXPECT_EQ(read_file(path())[0], 3);
}

INSTANTIATE_TEST_SUITE_P(Versions, ConfigVersions,
                         ::testing::Values(version_case{0, 1}, version_case{1, 2},
                                           version_case{2, 3}, version_case{3, 4},
                                           version_case{7, 4}));

TEST_F(ConfigFile, EmptyFileChangesNothing) {
  fill_globals();
  write_file({});
  load_config_from(path());
  EXPECT_EQ(highest_level_reached, 17);
  EXPECT_EQ(high_score_table[0].score, 1000);
}

TEST_F(ConfigFile, TruncatedFileKeepsUnreadFieldsAtTheirValues) {
  fill_globals();
  std::vector<uint8_t> bytes = versioned_file(3, 4);
  // Cut in the middle of entry 5's score: entries 0-4 and entry 5's name are read.
  bytes.resize(1 + 5 * 20 + 16 + 2);
  write_file(bytes);
  load_config_from(path());
  EXPECT_EQ(high_score_table[4].score, 896);
  EXPECT_STREQ(high_score_table[5].name, "v3_5");
  EXPECT_EQ(high_score_table[5].score, 995);  // kept
  EXPECT_STREQ(high_score_table[6].name, "player06");
  EXPECT_EQ(level_stats[0].deaths, 300);
  EXPECT_EQ(highest_level_reached, 17);
}

TEST_F(ConfigFile, DamagedValuesAreBroughtIntoRange) {
  struct damage_case {
    int32_t stored_highest;
    int32_t loaded_highest;
  };
  for (const damage_case c : {damage_case{-5, 0}, damage_case{49, 49}, damage_case{50, 49},
                              damage_case{1000000, 49}, damage_case{0, 0}}) {
    std::vector<uint8_t> bytes = versioned_file(3, 4);
    // Names that fill all 16 bytes with no terminator.
    std::fill(bytes.begin() + 1, bytes.begin() + 17, 'X');
    std::fill(bytes.begin() + 1 + 19 * 20, bytes.begin() + 1 + 19 * 20 + 16, 0x7F);
    for (int i = 0; i < 4; ++i)
      bytes[1001 + i] = static_cast<uint8_t>(static_cast<uint32_t>(c.stored_highest) >> (8 * i));
    write_file(bytes);
    load_config_from(path());
    EXPECT_EQ(std::strlen(high_score_table[0].name), 15u);
    EXPECT_EQ(std::strlen(high_score_table[19].name), 15u);
    EXPECT_EQ(highest_level_reached, c.loaded_highest) << c.stored_highest;
  }
}

// Only a name with no terminator in its 16 bytes is cut; every other byte of the file comes
// back from a load and a save exactly as it was.
TEST_F(ConfigFile, TerminatedNamesRoundTripByteForByte) {
  std::vector<uint8_t> bytes = versioned_file(3, 4);
  ASSERT_EQ(bytes.size(), 1021u);
  bytes[1 + 15] = 0x7F;  // "v3_0", then a terminator, then bytes that lie as they are
  bytes[1 + 20 + 10] = 'q';
  const size_t last_name = 1 + 19 * 20;
  std::fill(bytes.begin() + last_name + 1, bytes.begin() + last_name + 16, 0x7F);
  bytes[last_name] = '\0';  // an empty name with every byte after it set
  write_file(bytes);
  load_config_from(path());
  EXPECT_STREQ(high_score_table[0].name, "v3_0");
  EXPECT_STREQ(high_score_table[19].name, "");
  ASSERT_TRUE(save_config_to(path()));
  EXPECT_EQ(read_file(path()), bytes);
}

// A save keeps the permissions of the file it replaces: a table its owner made private stays
// private. A first save makes the file as any new file.
TEST_F(ConfigFile, SaveKeepsTheFilePermissions) {
  struct mode_case {
    const char* name;
    fs::perms old_mode;  // none: no file yet
    mode_t umask;
    fs::perms saved_mode;
  };
  const std::vector<mode_case> cases = {
      {"private file", fs::perms(0600), 022, fs::perms(0600)},
      {"group file under a strict umask", fs::perms(0640), 077, fs::perms(0640)},
      {"first save", fs::perms::none, 027, fs::perms(0640)},
  };
  fill_globals();
  for (const mode_case& c : cases) {
    fs::remove(path());
    if (c.old_mode != fs::perms::none) {
      write_file({1, 2, 3});
      fs::permissions(path(), c.old_mode);
    }
    {
      const test_support::scoped_umask mask(c.umask);
      ASSERT_TRUE(save_config_to(path())) << c.name;
    }
    EXPECT_EQ(read_file(path()).size(), static_cast<std::size_t>(config_file_size)) << c.name;
    EXPECT_EQ(static_cast<unsigned>(fs::status(path()).permissions()),
              static_cast<unsigned>(c.saved_mode))
        << c.name;
    EXPECT_EQ(names_in_dir(), std::vector<std::string>({"config"})) << c.name;
  }
}

// A save replaces a link with a file of the saver's own beside it and leaves what the link
// names alone. That file may be open to all only because its folder hides it: the new table
// takes neither its owner nor its mode, so it is as private as the saver's umask makes new files.
TEST_F(ConfigFile, SavingALinkMakesTheSaversOwnFile) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to hand files to other users";
  const fs::path linked = dir_ / "hidden" / "config";
  fs::create_directory(dir_ / "hidden");
  std::ofstream(linked, std::ios::binary).write("\1\2\3", 3);
  ASSERT_TRUE(test_support::give_to_other_user(linked.string(), 0666));
  ASSERT_EQ(chmod((dir_ / "hidden").c_str(), 0700), 0);
  fs::create_symlink("hidden/config", path());
  fill_globals();
  {
    const test_support::scoped_umask mask(077);
    ASSERT_TRUE(save_config_to(path()));
  }

  struct stat saved {};
  ASSERT_EQ(lstat(path().c_str(), &saved), 0);
  EXPECT_TRUE(S_ISREG(saved.st_mode));
  EXPECT_EQ(saved.st_mode & 07777, 0600u) << std::oct << saved.st_mode;
  EXPECT_EQ(saved.st_uid, 0u);
  EXPECT_EQ(saved.st_gid, 0u);
  EXPECT_EQ(read_file(path()).size(), static_cast<std::size_t>(config_file_size));
  EXPECT_EQ(read_file(linked.string()), std::vector<uint8_t>({1, 2, 3}));
  EXPECT_EQ(names_in_dir(), std::vector<std::string>({"config", "hidden"}));
}

// A program that holds a write lease on the table and ignores the signal to let go never holds
// the save up: the save opens nothing but its own new file.
TEST_F(ConfigFile, AFileUnderALeaseIsSavedWithoutWaiting) {
  const int break_seconds = test_support::lease_break_seconds();
  if (break_seconds < 4) {
    GTEST_SKIP() << "an open waits " << break_seconds << " s at most on a lease here";
  }
  write_file({1, 2, 3});
  fill_globals();
  bool saved = false;
  std::chrono::duration<double> took{};
  {
    const test_support::lease_holder holder(path(), 0, 0);
    if (!holder.holds_lease()) GTEST_SKIP() << "no leases can be taken in " << dir_;
    const auto start = std::chrono::steady_clock::now();
    saved = save_config_to(path());
    took = std::chrono::steady_clock::now() - start;
  }
  EXPECT_TRUE(saved);
  EXPECT_LT(took.count(), break_seconds / 2.0);
  EXPECT_EQ(read_file(path()).size(), static_cast<std::size_t>(config_file_size));
  EXPECT_EQ(names_in_dir(), std::vector<std::string>({"config"}));
}

TEST_F(ConfigFile, SaveThatCannotCreateItsTemporaryLeavesTheOldFile) {
  // The name itself fits the folder; its temporary file's name is too long for it.
  const std::string long_path = (dir_ / std::string(250, 'c')).string();
  const std::vector<uint8_t> before = {1, 2, 3};
  std::ofstream(long_path, std::ios::binary).write("\1\2\3", 3);
  fill_globals();
  EXPECT_FALSE(save_config_to(long_path));
  EXPECT_EQ(read_file(long_path), before);
  EXPECT_EQ(names_in_dir(), std::vector<std::string>({std::string(250, 'c')}));
}

TEST_F(ConfigFile, FailedWriteLeavesTheOldFileAndNoTemporary) {
  fill_globals();
  ASSERT_TRUE(save_config_to(path()));
  const std::vector<uint8_t> before = read_file(path());

  highest_level_reached = 3;
  // A file-size limit below the file's size makes the write fail part way, like a full disk.
  bool saved = true;
  {
    const test_support::file_size_limit full_disk(600);
    ASSERT_TRUE(full_disk.active());
    saved = save_config_to(path());
  }
  EXPECT_FALSE(saved);

  EXPECT_EQ(read_file(path()), before);
  EXPECT_EQ(names_in_dir(), std::vector<std::string>({"config"}));
}

TEST_F(ConfigFile, Le32RoundTripAndShortRead) {
  const std::string name = (dir_ / "le32").string();
  std::FILE* f = std::fopen(name.c_str(), "wb");
  ASSERT_NE(f, nullptr);
  for (int32_t v : {0, 1, -1, 0x12345678, INT32_MIN}) write_le32(v, f);
  std::fputc(0x42, f);
  std::fclose(f);
  EXPECT_EQ(read_file(name),
            (std::vector<uint8_t>{0,    0,    0,    0,    1,    0, 0, 0, 0xFF, 0xFF, 0xFF,
                                  0xFF, 0x78, 0x56, 0x34, 0x12, 0, 0, 0, 0x80, 0x42}));
  f = std::fopen(name.c_str(), "rb");
  ASSERT_NE(f, nullptr);
  int32_t v = 0;
  for (int32_t expected : {0, 1, -1, 0x12345678, INT32_MIN}) {
    ASSERT_TRUE(read_le32(&v, f));
    EXPECT_EQ(v, expected);
  }
  v = 77;
  EXPECT_FALSE(read_le32(&v, f));  // one byte left
  EXPECT_EQ(v, 77);
  std::fclose(f);
}

// Sets every score and every level statistic to value: a file mixing two saves shows.
void fill_table(int32_t value) {
  for (high_score_entry& entry : high_score_table) entry.score = value;
  for (level_record& record : level_stats) record = level_record{value, value, value};
}

// What a reader finds in a configuration file that savers of fill_table keep replacing.
struct table_tally {
  int reads = 0;
  int lost = 0;
  int short_files = 0;
  int torn = 0;

  void look_at(const std::string& name) {
    ++reads;
    std::ifstream in(name, std::ios::binary);
    if (!in.is_open()) {
      ++lost;
      return;
    }
    const std::vector<uint8_t> bytes{std::istreambuf_iterator<char>(in), {}};
    if (bytes.size() < static_cast<size_t>(config_file_size)) {
      ++short_files;
      return;
    }
    const auto le32_at = [&](size_t at) {
      return static_cast<int32_t>(bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 |
                                  static_cast<uint32_t>(bytes[at + 3]) << 24);
    };
    const int32_t value = le32_at(1 + 16);
    bool whole =
        bytes.size() == static_cast<size_t>(config_file_size) && bytes[0] == config_version;
    for (int i = 0; i < high_score_count; ++i) whole = whole && le32_at(1 + i * 20 + 16) == value;
    for (size_t at = 401; at < 401 + level_record_count * 12; at += 4)
      whole = whole && le32_at(at) == value;
    if (!whole) ++torn;
  }
};

// Two copies of the game ending together save one configuration at the same moment. Neither
// may rename the other's half-written file over it: the file is one whole table to a reader
// beside the savers, and after both are killed at a random moment.
TEST_F(ConfigFile, TwoSavingProcessesAlwaysLeaveAWholeTable) {
  constexpr int kill_count = 200;
  fill_table(1);
  ASSERT_TRUE(save_config_to(path()));

  std::mt19937 random(2028);
  std::uniform_int_distribution<int> delay_us(0, 20000);
  table_tally live;
  table_tally killed;
  for (int kill_number = 0; kill_number < kill_count; ++kill_number) {
    pid_t savers[2];
    for (int index = 0; index < 2; ++index) {
      // Values of their own each time, so that no two tables of any kill are alike.
      const int32_t first_value = (kill_number * 2 + index) * 1000000 + 1;
      savers[index] = test_support::fork_saver(first_value, [&](std::int64_t value) {
        fill_table(static_cast<int32_t>(value));
        save_config_to(path());
      });
      ASSERT_GE(savers[index], 0);
    }
    const auto until =
        std::chrono::steady_clock::now() + std::chrono::microseconds(delay_us(random));
    while (std::chrono::steady_clock::now() < until) live.look_at(path());
    ASSERT_TRUE(test_support::kill_savers(savers));
    killed.look_at(path());
  }
  for (const table_tally* tally : {&live, &killed}) {
    EXPECT_EQ(tally->lost, 0) << "of " << tally->reads << " reads";
    EXPECT_EQ(tally->short_files, 0) << "of " << tally->reads << " reads";
    EXPECT_EQ(tally->torn, 0) << "of " << tally->reads << " reads";
  }
}

}  // namespace
}  // namespace tolvane::vexo
