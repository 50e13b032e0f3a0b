#include "game/demo.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "game/level_grid.hpp"
#include "game/levels.hpp"
#include "game/monster.hpp"
#include "game/object.hpp"
#include "game/world.hpp"

namespace tolvane::vexo {
namespace {

namespace fs = std::filesystem;
using bytes = std::vector<uint8_t>;

// Runs each test in a fresh folder that stands in both for the working directory (where the
// shipped demos live, under data/vexo/) and for the per-user directory (HOME and
// XDG_DATA_HOME), so no test touches the real ones.
class DemoStream : public ::testing::Test {
 protected:
  void SetUp() override {
    old_cwd_ = fs::current_path();
    dir_ = fs::temp_directory_path() /
           ("vexo_demo_test_" + std::to_string(::getpid()) + "_" +
            ::testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(dir_);
    fs::create_directories(dir_ / "data" / "vexo");
    fs::create_directories(dir_ / "home");
    save_env("HOME", old_home_);
    save_env("XDG_DATA_HOME", old_xdg_);
    ::setenv("HOME", (dir_ / "home").c_str(), 1);
    ::setenv("XDG_DATA_HOME", (dir_ / "home" / "share").c_str(), 1);
    fs::current_path(dir_);
  }

  void TearDown() override {
    stop_demo_playback();
    stop_demo_recording();
    clear_objects();
    fs::current_path(old_cwd_);
    restore_env("HOME", old_home_);
    restore_env("XDG_DATA_HOME", old_xdg_);
    fs::remove_all(dir_);
  }

  // Where the recording goes: the per-user directory ends in a separator, the name adds one.
  fs::path recording_path() const {
    return (dir_ / "home" / "share").string() + "/Tolvane/Vexo//demo0";
  }

  static bytes header(int32_t level) {
    const uint32_t v = static_cast<uint32_t>(level);
    return {uint8_t(v), uint8_t(v >> 8), uint8_t(v >> 16), uint8_t(v >> 24)};
  }

  static void write_file(const fs::path& path, const bytes& content) {
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(content.data()), content.size());
  }

  static bytes read_file(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return bytes(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
  }

  void write_demo(int number, const bytes& content) const {
    write_file(dir_ / "data" / "vexo" / ("demo" + std::to_string(number)), content);
  }

  // How many values a spawn of the level draws: each monster's creation values in row-major
  // order, then the star's column and row.
  static int spawn_values(int level) {
    int values = 2;
    for (int row = 0; row < level_height(level); ++row) {
      for (int col = 0; col < level_width(level); ++col) {
        const int code = level_spawn_code(level, col, row);
        if (code == 0 || code == 6 || code > 13) continue;
        values += code == 5 ? 3 : code == 4 ? 2 : 1;
      }
    }
    return values;
  }

  fs::path dir_;

 private:
  struct saved_env {
    bool set = false;
    std::string value;
  };
  static void save_env(const char* name, saved_env& saved) {
    const char* v = std::getenv(name);
    saved.set = v != nullptr;
    saved.value = v ? v : "";
  }
  static void restore_env(const char* name, const saved_env& saved) {
    if (saved.set) {
      ::setenv(name, saved.value.c_str(), 1);
    } else {
      ::unsetenv(name);
    }
  }

  fs::path old_cwd_;
  saved_env old_home_;
  saved_env old_xdg_;
};

TEST_F(DemoStream, RecordingWritesTheHeaderThenEveryValueInOrder) {
  ASSERT_TRUE(start_demo_recording(0, 17));
  EXPECT_TRUE(demo_recording);
  EXPECT_FALSE(demo_playing);
  const bytes values = {3, 0, 2, 1, 0, 15, 255, 9, 0};
  for (uint8_t v : values) demo_put(v);
  stop_demo_recording();
  EXPECT_FALSE(demo_recording);
  demo_put(77);  // no recording open: dropped

  bytes want = header(17);
  want.insert(want.end(), values.begin(), values.end());
  EXPECT_EQ(read_file(recording_path()), want);
}

TEST_F(DemoStream, ANewRecordingReplacesTheOldOne) {
  ASSERT_TRUE(start_demo_recording(0, 3));
  for (int i = 0; i < 100; ++i) demo_put(1);
  ASSERT_TRUE(start_demo_recording(0, 49));  // closes the first one
  demo_put(2);
  stop_demo_recording();
  bytes want = header(49);
  want.push_back(2);
  EXPECT_EQ(read_file(recording_path()), want);
}

TEST_F(DemoStream, PlaybackReplaysARecordingFromItsSpawnOn) {
  const int level = 4;
  const int spawn = spawn_values(level);
  ASSERT_TRUE(start_demo_recording(0, level));
  bytes values;
  for (int i = 0; i < spawn + 40; ++i) values.push_back(static_cast<uint8_t>(i * 37 % 16));
  for (uint8_t v : values) demo_put(v);
  stop_demo_recording();
  fs::copy_file(recording_path(), dir_ / "data" / "vexo" / "demo5");

  current_level = 0;
  score = 1234;
  lives = 3;
  ASSERT_TRUE(start_demo_playback(5));
  EXPECT_TRUE(is_playing_demo());
  EXPECT_FALSE(demo_recording);
  EXPECT_EQ(current_level, level);
  EXPECT_EQ(score, 0);
  EXPECT_EQ(lives, 0);
  EXPECT_EQ(grid_width, level_width(level));
  EXPECT_EQ(grid_height, level_height(level));
  EXPECT_EQ(count_dots(), 189);
  // The spawn took its values; the ticks read the rest, then the end of the file reads 0.
  for (size_t i = spawn; i < values.size(); ++i) ASSERT_EQ(demo_get(), values[i]) << i;
  EXPECT_TRUE(is_playing_demo());
  EXPECT_EQ(demo_get(), 0);
  EXPECT_FALSE(is_playing_demo());
  EXPECT_EQ(demo_get(), 0);
}

TEST_F(DemoStream, DrawingAValueRecordsItLiveAndReadsItBackInPlayback) {
  int live_calls = 0;
  ASSERT_TRUE(start_demo_recording(0, 0));
  EXPECT_EQ(demo_draw([&] {
              ++live_calls;
              return 200;
            }),
            200);
  EXPECT_EQ(demo_draw_heading([&] {
              ++live_calls;
              return 2;
            }),
            2);
  stop_demo_recording();
  EXPECT_EQ(live_calls, 2);

  // Playback never asks for a live value; a damaged heading byte is taken modulo 4.
  bytes demo = header(1);
  demo.resize(4 + spawn_values(1));
  demo.insert(demo.end(), {200, 2, 7, 255, 4});
  write_demo(0, demo);
  ASSERT_TRUE(start_demo_playback(0));
  const auto live = [&] {
    ++live_calls;
    return 1;
  };
  EXPECT_EQ(demo_draw(live), 200);
  EXPECT_EQ(demo_draw_heading(live), 2);
  EXPECT_EQ(demo_draw_heading(live), 3);
  EXPECT_EQ(demo_draw_heading(live), 3);
  EXPECT_EQ(demo_draw_heading(live), 0);
  EXPECT_EQ(live_calls, 2);
  // At the end of the file the value is 0 and the next draws are live again.
  EXPECT_EQ(demo_draw(live), 0);
  EXPECT_FALSE(is_playing_demo());
  EXPECT_EQ(demo_draw(live), 1);
  EXPECT_EQ(live_calls, 3);
}

TEST_F(DemoStream, DamagedSpawnValuesGiveHeadingsInRangeAndTheNoStarPairPlacesNoStar) {
  // Level 15's sliders take two and three values each; every one of them reads 255 here.
  const int level = 15;
  bytes demo = header(level);
  demo.insert(demo.end(), spawn_values(level), 255);
  demo.push_back(0);
  write_demo(0, demo);
  ASSERT_TRUE(start_demo_playback(0));
  EXPECT_TRUE(is_playing_demo());
  int monsters = 0;
  for (int slot = 1; slot < object_slot_count; ++slot) {
    const Object* obj = object_table[slot].get();
    if (obj == nullptr) continue;
    EXPECT_NE(dynamic_cast<const Monster*>(obj), nullptr) << "slot " << slot << ": no star";
    EXPECT_GE(obj->dir, 0);
    EXPECT_LE(obj->dir, 3);
    ++monsters;
  }
  EXPECT_EQ(monsters, 8);
  EXPECT_EQ(demo_get(), 0);  // the spawn took exactly its values
  EXPECT_TRUE(is_playing_demo());
}

TEST_F(DemoStream, AHeaderOnlyDemoEndsDuringItsSpawn) {
  write_demo(2, header(0));
  ASSERT_TRUE(start_demo_playback(2));
  // The first monster's value read 0 and closed the file; the rest of the spawn ran live.
  EXPECT_FALSE(is_playing_demo());
  EXPECT_EQ(current_level, 0);
  EXPECT_EQ(demo_get(), 0);
  EXPECT_TRUE(demo_finished());
}

TEST_F(DemoStream, AttractTicksRunUntilTheFileEndsMidTick) {
  // Level 10's wall followers draw only their start headings, so after the spawn every tick
  // takes exactly one value: its input.
  const int level = 10;
  bytes demo = header(level);
  demo.resize(4 + spawn_values(level) - 2);
  demo.push_back(1);  // the star's cell: column 1, row 0 is open on level 10
  demo.push_back(0);
  const int ticks = 8;
  demo.insert(demo.end(), ticks, 0);
  write_demo(2, demo);
  ASSERT_TRUE(start_demo_playback(2));
  EXPECT_FALSE(demo_finished());
  EXPECT_FALSE(game_flags.paused);  // a demo never starts paused
  const int32_t first_tick = tick_counter;
  for (int i = 0; i < ticks; ++i) {
    demo_tick();
    EXPECT_FALSE(demo_finished()) << i;
    EXPECT_EQ(tick_counter, first_tick + i + 1);
  }
  // The next tick's input runs out: it reads as no direction, the tick still runs, and the
  // demo is over.
  demo_tick();
  EXPECT_EQ(tick_counter, first_tick + ticks + 1);
  EXPECT_FALSE(game_flags.up || game_flags.down || game_flags.left || game_flags.right);
  EXPECT_TRUE(demo_finished());
}

TEST_F(DemoStream, EndOfFileMidTickReadsZeroAndCloses) {
  bytes demo = header(0);
  demo.resize(4 + spawn_values(0));
  demo.push_back(8);  // one tick's input, then the file ends
  write_demo(1, demo);
  ASSERT_TRUE(start_demo_playback(1));
  EXPECT_EQ(demo_get(), 8);
  EXPECT_TRUE(is_playing_demo());
  EXPECT_EQ(demo_get(), 0);
  EXPECT_FALSE(is_playing_demo());
  EXPECT_FALSE(demo_handle);
}

TEST_F(DemoStream, ADamagedOrMissingDemoIsNotPlayedAndChangesNothing) {
  struct Case {
    const char* what;
    bool exists;
    bytes content;
  };
  const Case cases[] = {
      {"missing", false, {}},
      {"empty", true, {}},
      {"two bytes", true, {1, 0}},
      {"three bytes", true, {1, 0, 0}},
      {"level -1", true, header(-1)},
      {"level 50", true, header(50)},
      {"level 1000", true, header(1000)},
      {"level min", true, header(INT32_MIN)},
  };
  for (const Case& c : cases) {
    const fs::path path = dir_ / "data" / "vexo" / "demo3";
    fs::remove(path);
    if (c.exists) write_file(path, c.content);
    current_level = 6;
    build_level_grid();
    clear_cell(1, 1);
    const uint8_t* grid = level_grid.get();
    score = 55;
    lives = 2;
    // Whatever was open before is closed all the same.
    ASSERT_TRUE(start_demo_recording(0, 6));
    EXPECT_FALSE(start_demo_playback(3)) << c.what;
    EXPECT_FALSE(demo_playing) << c.what;
    EXPECT_FALSE(demo_recording) << c.what;
    EXPECT_FALSE(demo_handle) << c.what;
    EXPECT_EQ(current_level, 6) << c.what;
    EXPECT_EQ(score, 55) << c.what;
    EXPECT_EQ(lives, 2) << c.what;
    EXPECT_EQ(level_grid.get(), grid) << c.what;
    EXPECT_EQ(get_cell(1, 1), cell_empty) << c.what;
    EXPECT_EQ(demo_get(), 0) << c.what;
  }
}

TEST_F(DemoStream, OpeningEitherKindClosesTheOther) {
  write_demo(0, header(1));
  bytes demo = header(1);
  demo.resize(4 + spawn_values(1) + 10);
  write_demo(4, demo);
  ASSERT_TRUE(start_demo_playback(4));
  ASSERT_TRUE(start_demo_recording(0, 1));
  EXPECT_FALSE(demo_playing);
  EXPECT_EQ(demo_get(), 0);
  ASSERT_TRUE(start_demo_playback(4));
  EXPECT_FALSE(demo_recording);
  demo_put(9);  // goes nowhere
  stop_demo_playback();
  EXPECT_EQ(read_file(recording_path()), header(1));
}

TEST_F(DemoStream, WithoutAPerUserDirectoryNothingIsRecorded) {
  ::unsetenv("HOME");
  ::unsetenv("XDG_DATA_HOME");
  EXPECT_FALSE(start_demo_recording(0, 1));
  EXPECT_FALSE(demo_recording);
  demo_put(1);

  // A per-user directory that cannot be made (HOME is a plain file) is the same.
  write_file(dir_ / "plain", {1});
  ::setenv("HOME", (dir_ / "plain").c_str(), 1);
  EXPECT_FALSE(start_demo_recording(0, 1));
  EXPECT_FALSE(demo_recording);
}

}  // namespace
}  // namespace tolvane::vexo
