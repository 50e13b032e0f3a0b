#include "game/play.hpp"

#include <SDL.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <thread>
#include <vector>

#include "game/config.hpp"
#include "game/demo.hpp"
#include "game/level_grid.hpp"
#include "game/levels.hpp"
#include "game/shell.hpp"
#include "game/world.hpp"
#include "tests/game/sprite_probe.hpp"
#include "tests/game/world_fixture.hpp"

namespace tolvane::vexo {
namespace {

TEST(LevelOrder, FirstSectionOpensWithIndexOneThenZero) {
  EXPECT_EQ(first_level(0), 1);
  EXPECT_EQ(first_level(1), 0);
  EXPECT_EQ(first_level(5), 5);
  EXPECT_EQ(first_level(45), 45);
}

TEST(LevelOrder, NextLevelRunsThroughEveryIndexAndWraps) {
  struct step {
    int from, to;
  };
  for (const step s : {step{1, 0}, step{0, 2}, step{2, 3}, step{5, 6}, step{48, 49}, step{49, 0}}) {
    EXPECT_EQ(next_level(s.from), s.to) << s.from;
  }
  // From the first section's start every level is played once before index 1 comes again.
  int level = first_level(0);
  bool seen[50] = {};
  for (int i = 0; i < 50; ++i) {
    ASSERT_FALSE(seen[level]) << level;
    seen[level] = true;
    level = next_level(level);
  }
  EXPECT_EQ(level, 0);  // after 49 the game goes on with index 0
}

TEST(TickClock, FiveTicksPerFrameAndTheSixthOnlyMovesTheClock) {
  tick_clock = 1000;
  const uint32_t now = 1150;
  int ticks = 0;
  int pass = 1;
  for (; claim_due_tick(now, pass); ++pass) ++ticks;
  EXPECT_EQ(ticks, 5);
  EXPECT_EQ(pass, 6);
  EXPECT_EQ(tick_clock, 1096u);
  // The next frame runs what is still due.
  ticks = 0;
  for (pass = 1; claim_due_tick(now, pass); ++pass) ++ticks;
  EXPECT_EQ(ticks, 3);
  EXPECT_EQ(tick_clock, 1144u);
}

TEST(TickClock, ATickIsDueOnlyAfterMoreThan16Milliseconds) {
  tick_clock = 500;
  EXPECT_FALSE(claim_due_tick(516, 1));
  EXPECT_EQ(tick_clock, 500u);
  EXPECT_TRUE(claim_due_tick(517, 1));
  EXPECT_EQ(tick_clock, 516u);
}

// Whole games through play_game on SDL's dummy video driver, driven by events pushed
// beforehand; the recording and the configuration go to a temporary per-user directory.
class PlayGame : public ::testing::Test {
 protected:
  void SetUp() override {
    home_ =
        std::filesystem::temp_directory_path() / ("vexo_play_test_" + std::to_string(::getpid()));
    std::filesystem::create_directories(home_);
    setenv("XDG_DATA_HOME", home_.c_str(), 1);
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    ASSERT_FALSE(set_video_mode(false)) << SDL_GetError();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    test_support::reset_world_globals();
    std::srand(3);
  }
  void TearDown() override {
    stop_demo_recording();
    clear_objects();
    close_video();
    SDL_Quit();
    std::filesystem::remove_all(home_);
  }

  static void push_key(SDL_Keycode sym) {
    SDL_Event e{};
    e.type = SDL_KEYDOWN;
    e.key.keysym.sym = sym;
    ASSERT_EQ(SDL_PushEvent(&e), 1);
  }

  // Plays a game that ends at its first tick: Escape (which also unpauses) and "y" to the
  // question are taken inside the tick, which drains the queue; only once it has, Return for
  // the high-score name and a key to leave the table are pushed, from a second thread.
  static void play_until_escape(int start) {
    push_key(SDLK_ESCAPE);
    push_key(SDLK_y);
    std::thread later([] {
      while (SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT) > 0) {
        std::this_thread::sleep_for(std::chrono::milliseconds(5));
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(300));
      push_key(SDLK_RETURN);
      push_key(SDLK_SPACE);
    });
    play_game(start);
    later.join();
  }

  std::vector<uint8_t> recording() const {
    char* pref = SDL_GetPrefPath("Tolvane", "Vexo");
    std::ifstream in(std::string(pref) + "/demo0", std::ios::binary);
    SDL_free(pref);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
  }

  test_support::SpriteProbe sprites_;
  std::filesystem::path home_;
};

struct game_start_case {
  int start;
  int level;
  int random_walkers;  // one creation value each, and a decision value in the first tick
};

TEST_F(PlayGame, EscapeAndYesEndTheGameAsADeathOnTheFirstLevelPlayed) {
  for (const game_start_case c : {game_start_case{0, 1, 4}, game_start_case{5, 5, 2}}) {
    const int32_t deaths = level_stats[c.level].deaths;
    play_until_escape(c.start);
    EXPECT_EQ(current_level, c.level);
    EXPECT_EQ(lives, 0);
    EXPECT_EQ(level_stats[c.level].deaths, deaths + 1);
    EXPECT_FALSE(demo_recording);
    // The start level, the spawn's values, then the one tick that ran: its input and the
    // random walkers' decisions.
    const std::vector<uint8_t> bytes = recording();
    ASSERT_GE(bytes.size(), 4u);
    EXPECT_EQ(bytes[0], c.level);
    EXPECT_EQ(bytes[1] | bytes[2] | bytes[3], 0);
    size_t creation_values = 0;
    for (int row = 0; row < level_height(c.level); ++row) {
      for (int col = 0; col < level_width(c.level); ++col) {
        creation_values += level_spawn_code(c.level, col, row) != 0;
      }
    }
    EXPECT_EQ(bytes.size(), 4 + creation_values + 2 + 1 + c.random_walkers) << c.start;
  }
}

TEST_F(PlayGame, TheSixthLifeLostEndsTheGameAndEveryLossCountsAsADeath) {
  current_level = 7;
  build_level_grid();
  spawn_level();
  lives = 5;
  clear_cell(player_start_x(7) + 1, player_start_y(7));
  const int dots = count_dots();
  const int32_t deaths = level_stats[7].deaths;
  for (int loss = 1; loss <= 6; ++loss) {
    game_flags.running = false;
    const bool going = advance_game();
    EXPECT_EQ(going, loss < 6) << loss;
    EXPECT_EQ(level_stats[7].deaths, deaths + loss);
    EXPECT_TRUE(lost_life);
    if (going) {
      EXPECT_EQ(lives, 5 - loss);
      EXPECT_TRUE(game_flags.running);  // a fresh spawn
      EXPECT_TRUE(game_flags.paused);
    }
  }
  EXPECT_EQ(lives, 0);
  EXPECT_EQ(current_level, 7);
  EXPECT_EQ(count_dots(), dots);  // the grid carried over every new life
}

// The counts start from whatever the configuration file held; at the int32 limit a death or a
// completion leaves them there instead of overflowing.
TEST_F(PlayGame, DeathsAndCompletionsFromADamagedFileStopAtTheLargestValue) {
  constexpr int32_t largest = std::numeric_limits<int32_t>::max();
  current_level = 1;
  build_level_grid();
  spawn_level();
  lives = 1;
  level_stats[1].deaths = largest;
  level_stats[1].completions = largest;
  game_flags.running = false;
  EXPECT_TRUE(advance_game());
  EXPECT_EQ(level_stats[1].deaths, largest);

  for (int slot = 1; slot < object_slot_count; ++slot) object_table[slot].reset();
  push_key(SDLK_SPACE);  // leaves the level-complete box
  EXPECT_TRUE(advance_game());
  EXPECT_EQ(current_level, 0);
  EXPECT_EQ(level_stats[1].completions, largest);
}

TEST_F(PlayGame, ClearingTheLastLevelCongratulatesAndGoesOnWithIndexZero) {
  current_level = 49;
  build_level_grid();
  spawn_level();
  for (int slot = 1; slot < object_slot_count; ++slot) object_table[slot].reset();
  ASSERT_TRUE(is_level_cleared());
  lost_life = true;
  score = 0;
  const int dots = count_dots();
  const int32_t completions = level_stats[49].completions;
  const int32_t highest = highest_level_reached;
  // One key for the level-complete box, one for the congratulations.
  push_key(SDLK_SPACE);
  push_key(SDLK_SPACE);
  EXPECT_TRUE(advance_game());
  EXPECT_EQ(SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT), 0);
  EXPECT_EQ(current_level, 0);
  EXPECT_EQ(level_stats[49].completions, completions + 1);
  EXPECT_EQ(highest_level_reached, highest);  // index 0 is never above what was reached
  EXPECT_EQ(score, 50 + 2 * dots);            // the bonus: no "no lives lost" part
  EXPECT_FALSE(lost_life);
  EXPECT_EQ(grid_width, level_width(0));
  EXPECT_EQ(count_dots(), 124);  // level 0 freshly built
}

TEST_F(PlayGame, ClearingALevelRaisesTheHighestLevelReached) {
  current_level = 1;
  build_level_grid();
  spawn_level();
  for (int slot = 1; slot < object_slot_count; ++slot) object_table[slot].reset();
  highest_level_reached = 0;
  push_key(SDLK_SPACE);
  EXPECT_TRUE(advance_game());
  EXPECT_EQ(current_level, 0);
  EXPECT_EQ(highest_level_reached, 0);
  for (int slot = 1; slot < object_slot_count; ++slot) object_table[slot].reset();
  push_key(SDLK_SPACE);
  EXPECT_TRUE(advance_game());
  EXPECT_EQ(current_level, 2);
  EXPECT_EQ(highest_level_reached, 2);
}

}  // namespace
}  // namespace tolvane::vexo
