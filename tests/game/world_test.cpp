/*
 * Tests the world's rules on hand-made states, starting from WorldTest's reset globals with rand
 * seeded to 1. They cover points and extra lives with capped level totals, and how the object
 * table fills and removes objects. They also cover collisions handled pair by pair in slot order
 * and across the map's wrap, and when a level counts as cleared. Further tests check the bytes a
 * demo recording gets from spawning and where the bonus star lands. The last groups check how
 * world_tick turns SDL events into pausing, the end-game question and the help screen.
 */
#include "game/world.hpp"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <limits>
#include <string>
#include <vector>

#include "game/config.hpp"
#include "game/demo.hpp"
#include "game/effects.hpp"
#include "game/geometry.hpp"
#include "game/level_grid.hpp"
#include "game/levels.hpp"
#include "game/monsters.hpp"
#include "game/player.hpp"
#include "game/shell.hpp"
#include "tests/game/sprite_probe.hpp"
#include "tests/game/world_fixture.hpp"

namespace tolvane::vexo {
namespace {

using test_support::install_grid;
using test_support::open_field;
using test_support::WorldTest;

struct points_case {
  int32_t score_before;
  int points;
  int32_t score_after;
  int32_t lives_gained;
};

class AddPoints : public WorldTest, public ::testing::WithParamInterface<points_case> {};

// A life comes for each multiple of 1000 the score passes or reaches. 1900 + 1280 = 3180 passes
// 2000 and 3000, which gives two lives. 999 + 1 reaches exactly 1000 and gives one, while 1000 +
// 10 gives none. The same points also go to the current level's total.
TEST_P(AddPoints, GivesOneLifePerThousandCrossed) {
  const points_case& c = GetParam();
  current_level = 3;
  score = c.score_before;
  lives = 2;
  const int32_t stats_before = level_stats[3].points;
  add_points(c.points);
  EXPECT_EQ(score, c.score_after);
  EXPECT_EQ(lives, 2 + c.lives_gained);
  EXPECT_EQ(level_stats[3].points, stats_before + c.points);
}

INSTANTIATE_TEST_SUITE_P(Examples, AddPoints,
                         ::testing::Values(points_case{990, 50, 1040, 1},     // a star
                                           points_case{1900, 1280, 3180, 2},  // a big kill
                                           points_case{998, 1, 999, 0},
                                           points_case{999, 1, 1000, 1},
                                           points_case{1000, 10, 1010, 0},
                                           points_case{0, 2050, 2050, 2}));

// Level statistics start from whatever the configuration file held; near the int32 limit an
// award stops there instead of overflowing.
TEST_F(WorldTest, LevelPointsFromADamagedFileStopAtTheLargestValue) {
  constexpr int32_t largest = std::numeric_limits<int32_t>::max();
  struct stored_case {
    int32_t stored;
    int points;
    int32_t expected;
  };
  // A negative stored total gets no special handling and just adds: -7 + 50 = 43.
  for (const stored_case c :
       {stored_case{largest, 1, largest}, stored_case{largest - 10, 50, largest},
        stored_case{largest - 50, 50, largest}, stored_case{-7, 50, 43}}) {
    current_level = 0;
    score = 0;
    level_stats[0].points = c.stored;
    add_points(c.points);
    EXPECT_EQ(level_stats[0].points, c.expected) << c.stored;
    EXPECT_EQ(score, c.points);
  }
}

// An object that notes its destruction.
class Marker : public Object {
 public:
  // Writes through the pointer when it is destroyed, so a test sees which objects the table
  // deletes; the flag must outlive the marker.
  Marker(bool* destroyed) : Object(0, 0), destroyed_(destroyed) {}
  ~Marker() override { *destroyed_ = true; }
  void draw(canvas&, int, int) override {}

 private:
  bool* destroyed_;
};

// Resetting slot 0 destroys its marker and empties the slot. The next add takes slot 0 again
// rather than slot 2, after the last used one.
TEST_F(WorldTest, AddObjectFillsTheFirstEmptySlot) {
  bool destroyed[3] = {};
  add_object(new Marker(&destroyed[0]));
  add_object(new Marker(&destroyed[1]));
  object_table[0].reset();
  add_object(new Marker(&destroyed[2]));
  EXPECT_TRUE(destroyed[0]);
  EXPECT_FALSE(destroyed[2]);
  EXPECT_NE(object_table[0], nullptr);
  EXPECT_NE(object_table[1], nullptr);
  EXPECT_EQ(object_table[2], nullptr);
  clear_objects();  // the markers point at this test's locals
}

TEST_F(WorldTest, AddObjectOnAFullTableDestroysTheNewObject) {
  std::vector<Object*> before;
  bool ignored = false;
  for (int i = 0; i < object_slot_count; ++i) {
    add_object(new Marker(&ignored));
    before.push_back(object_table[i].get());
  }
  bool destroyed = false;
  // The table is full, so add_object deletes the newcomer and leaves every existing entry in
  // place.
  add_object(new Marker(&destroyed));
  EXPECT_TRUE(destroyed);
  for (int i = 0; i < object_slot_count; ++i) EXPECT_EQ(object_table[i].get(), before[i]);
  clear_objects();  // the markers point at this test's locals
}

struct star_order_case {
  const char* name;
  bool star_first;  // the star sits in a lower slot than the monster
  bool player_dies;
};

class StarCollision : public WorldTest, public ::testing::WithParamInterface<star_order_case> {};

// The player, the star and a purple triangle all share cell (5, 5), so step_world meets the
// player-star and player-monster pairs in slot order. With the star first, the player takes it,
// power_timer becomes 600 and the triangle no longer kills. With the monster first, the player
// dies (death_timer 50), gets no power, and the star stays in the table.
TEST_P(StarCollision, PairsAreHandledInSlotOrder) {
  install_grid(open_field());
  Player& player = place_player(5, 5);
  player.dir = 0;
  if (GetParam().star_first) {
    add(new BonusStar(5, 5));
    add(new PurpleTriangle(5, 5));
  } else {
    add(new PurpleTriangle(5, 5));
    add(new BonusStar(5, 5));
  }
  step_world(0);
  EXPECT_EQ(player.death_timer, GetParam().player_dies ? 50 : -1);
  EXPECT_EQ(power_timer, GetParam().player_dies ? 0 : 600);
  // The star survives a player who was hit first.
  bool star_left = false;
  for (const auto& slot : object_table)
    star_left |= dynamic_cast<BonusStar*>(slot.get()) != nullptr;
  EXPECT_EQ(star_left, GetParam().player_dies);
}

INSTANTIATE_TEST_SUITE_P(Order, StarCollision,
                         ::testing::Values(star_order_case{"MonsterBeforeStar", false, true},
                                           star_order_case{"StarBeforeMonster", true, false}),
                         [](const ::testing::TestParamInfo<star_order_case>& info) {
                           return std::string(info.param.name);
                         });

TEST_F(WorldTest, OverlapCountsAcrossTheWrap) {
  // The open field's row 8 runs through the border, so column 15 is column 0's left neighbour
  // across the wrap. The map is 16 * 48 = 768 pixels wide, which puts x = 728 just 40 pixels away
  // the short way.
  install_grid(open_field());
  Player& player = place_player(0, 8);
  player.dir = 0;  // into the wall above: the player stays at x = 0
  // 40 pixels to the left of the player across the edge, 728 pixels away directly.
  add(new PurpleTriangle(15, 8))->x = 15 * 48 + 8;
  step_world(0);
  EXPECT_EQ(player.x, 0);
  EXPECT_EQ(player.death_timer, 50);
}

// A bonus star alone does not count as a monster, while a green star does. Eating the map's only
// dot, at (3, 3), clears the level again.
TEST_F(WorldTest, LevelIsClearedWithoutDotsOrWithoutMonsters) {
  std::vector<std::string> map = open_field();
  map[3][3] = '.';
  install_grid(map);
  place_player(5, 5);
  add(new BonusStar(9, 9));
  EXPECT_TRUE(is_level_cleared());  // dots left, but no monster
  add(new GreenStar(10, 10));
  EXPECT_FALSE(is_level_cleared());
  clear_cell(3, 3);
  EXPECT_TRUE(is_level_cleared());
}

// The dead player keeps slot 0, while the spark, given one tick left, is gone before step_world
// returns; the tick still counts.
TEST_F(WorldTest, DeadObjectsLeaveAtTheEndOfTheTickButSlotZeroStays) {
  install_grid(open_field());
  Player& player = place_player(5, 5);
  player.dead = true;
  add(new Spark(0, 0))->timer = 1;
  step_world(0);
  EXPECT_NE(object_table[0], nullptr);
  EXPECT_EQ(object_table[1], nullptr);
  EXPECT_EQ(tick_counter, 1);
}

// The per-user directory (where the recording goes) points into a fresh temporary folder.
class RecordingTest : public WorldTest {
 protected:
  // SDL_GetPrefPath builds the per-user directory from XDG_DATA_HOME, so recordings go to the
  // temporary folder. The process id in its name keeps test processes running in parallel apart.
  void SetUp() override {
    WorldTest::SetUp();
    home_ =
        std::filesystem::temp_directory_path() / ("vexo_world_test_" + std::to_string(::getpid()));
    std::filesystem::create_directories(home_);
    setenv("XDG_DATA_HOME", home_.c_str(), 1);
  }
  void TearDown() override {
    // A failed ASSERT can leave a test while still recording, so TearDown stops the recording
    // before deleting the folder.
    stop_demo_recording();
    WorldTest::TearDown();
    std::filesystem::remove_all(home_);
  }
  std::vector<uint8_t> recorded() {
    char* pref = SDL_GetPrefPath("Tolvane", "Vexo");
    std::ifstream in(std::string(pref) + "/demo0", std::ios::binary);
    SDL_free(pref);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
  }
  std::filesystem::path home_;
};

// Spawning records, in row-major order of the level's spawn codes, two values for each code 4 and
// three for each code 5, then the star's column and row. After that each tick adds one input byte.
// The file begins with four header bytes, the first being the level.
TEST_F(RecordingTest, SpawnRecordsCreationValuesInRowMajorOrderThenTheStar) {
  current_level = 17;  // four north-south and four east-west sliders
  build_level_grid();
  ASSERT_TRUE(start_demo_recording(0, current_level));
  spawn_level();
  std::vector<const Monster*> monsters;
  int expected_values = 0;
  for (int row = 0; row < level_height(17); ++row) {
    for (int col = 0; col < level_width(17); ++col) {
      const int code = level_spawn_code(17, col, row);
      if (code == 4) expected_values += 2;
      if (code == 5) expected_values += 3;
    }
  }
  ASSERT_EQ(expected_values, 4 * 2 + 4 * 3);
  step_world(input_up | input_left);
  step_world(0);
  stop_demo_recording();

  const std::vector<uint8_t> bytes = recorded();
  ASSERT_EQ(bytes.size(), 4u + expected_values + 2 + 2);
  EXPECT_EQ(bytes[0], 17);
  // Each slider's last value is its start heading: down or up for the north-south ones, left
  // or right for the east-west ones, and the one before those picks up or down.
  size_t at = 4;
  // The walk over slots relies on spawn_level filling them in the same row-major order in which it
  // recorded the values.
  for (int slot = 1; slot < object_slot_count; ++slot) {
    const Object* obj = object_table[slot].get();
    if (dynamic_cast<const EWSlider*>(obj)) {
      EXPECT_LE(bytes[at], 3);
      EXPECT_TRUE(bytes[at + 1] == 0 || bytes[at + 1] == 2);
      EXPECT_TRUE(bytes[at + 2] == 1 || bytes[at + 2] == 3);
      at += 3;
    } else if (dynamic_cast<const NSSlider*>(obj)) {
      EXPECT_LE(bytes[at], 3);
      EXPECT_TRUE(bytes[at + 1] == 0 || bytes[at + 1] == 2);
      at += 2;
    }
  }
  ASSERT_EQ(at, 4u + expected_values);
  // The star's cell, then one input byte per tick.
  const int star_col = bytes[at];
  const int star_row = bytes[at + 1];
  EXPECT_EQ(bytes[at + 2], input_up | input_left);
  EXPECT_EQ(bytes[at + 3], 0);
  EXPECT_FALSE(get_cell(star_col, star_row) & cell_wall);
}

// A life whose star search finds no cell records the "no star" cell, so that its replay reads
// the same values and places no star either.
TEST_F(RecordingTest, SpawnWithoutRoomForTheStarRecordsNoStarAndReplaysWithoutOne) {
  // Every cell is wall except (0, 8), where the player stands. The star search has no candidate,
  // so the recording gets demo_no_star for both column and row after level 0's four header bytes.
  std::vector<std::string> walls(16, std::string(16, '#'));
  walls[8][0] = ' ';
  install_grid(walls);
  ASSERT_TRUE(start_demo_recording(0, 0));
  place_player(0, 8);
  spawn_power_star();
  stop_demo_recording();
  EXPECT_EQ(recorded(), (std::vector<uint8_t>{0, 0, 0, 0, demo_no_star, demo_no_star}));

  // Level 0's spawn: four random walkers' headings, then the star's cell.
  const std::filesystem::path demo_dir = home_ / "data" / "vexo";
  std::filesystem::create_directories(demo_dir);
  {
    // The file holds level 0's header, the four headings 1, 2, 3 and 0, the no-star pair and one
    // input byte. It is written under home_/data/vexo, and playback is started with home_ as the
    // working directory.
    std::ofstream out(demo_dir / "demo0", std::ios::binary);
    const char bytes[] = {0, 0, 0, 0, 1, 2, 3, 0, char(demo_no_star), char(demo_no_star), 0};
    out.write(bytes, sizeof bytes);
  }
  const std::filesystem::path back = std::filesystem::current_path();
  std::filesystem::current_path(home_);
  const bool started = start_demo_playback(0);
  // The working directory is restored before the assertion, so a failure cannot leave later tests
  // inside the folder TearDown deletes.
  std::filesystem::current_path(back);
  ASSERT_TRUE(started);
  int monsters = 0;
  for (const auto& slot : object_table) {
    EXPECT_EQ(dynamic_cast<const BonusStar*>(slot.get()), nullptr);
    monsters += dynamic_cast<const Monster*>(slot.get()) != nullptr;
  }
  EXPECT_EQ(monsters, 4);
  // Slot 1 got the first recorded heading, 1, and slot 4 got the fourth, 0.
  EXPECT_EQ(object_table[1]->dir, 1);
  EXPECT_EQ(object_table[4]->dir, 0);
  EXPECT_TRUE(is_playing_demo());
  stop_demo_playback();
}

TEST_F(WorldTest, StarLandsAtLeastThreeCellsLeftOfAndAboveThePlayer) {
  // Over several levels with 40 seeds each, the star must lie on an open cell. Its wrapped offset
  // from the player must be at least 144 pixels, three 48-pixel cells, on both axes. Spawning must
  // also leave the game paused but running.
  for (int level : {0, 1, 5, 20, 33, 44, 49}) {
    current_level = level;
    build_level_grid();
    for (int seed = 1; seed <= 40; ++seed) {
      std::srand(seed);
      spawn_level();
      const Object& player = *object_table[0];
      const Object* star = nullptr;
      for (const auto& slot : object_table) {
        if (dynamic_cast<const BonusStar*>(slot.get())) star = slot.get();
      }
      ASSERT_NE(star, nullptr) << "level " << level << " seed " << seed;
      EXPECT_GE(wrapped_offset_x(star->x, player.x), 144);
      EXPECT_GE(wrapped_offset_y(star->y, player.y), 144);
      EXPECT_FALSE(get_cell(star->x / 48, star->y / 48) & cell_wall);
      EXPECT_TRUE(game_flags.paused);
      EXPECT_TRUE(game_flags.running);
    }
  }
}

TEST_F(WorldTest, SpawnCreatesTheLevelsMonstersAndKeepsTheGrid) {
  current_level = 34;  // cyan triangles and red sliders of both variants
  build_level_grid();
  // Eating the dot beside the player's start makes the count differ from a fresh grid, so an
  // unchanged count after spawn_level shows it kept the grid rather than rebuilding it.
  clear_cell(player_start_x(34) + 1, player_start_y(34));
  const int dots = count_dots();
  spawn_level();
  EXPECT_EQ(count_dots(), dots);
  ASSERT_NE(dynamic_cast<Player*>(object_table[0].get()), nullptr);
  EXPECT_EQ(object_table[0]->x, 48 * player_start_x(34));
  int cyan[2] = {}, red[2] = {};
  for (const auto& slot : object_table) {
    if (auto* c = dynamic_cast<CyanTriangle*>(slot.get())) ++cyan[c->variant];
    if (auto* r = dynamic_cast<RedSlider*>(slot.get())) ++red[r->variant];
  }
  EXPECT_EQ(cyan[0], 1);
  EXPECT_EQ(cyan[1], 1);
  EXPECT_EQ(red[0], 1);
  EXPECT_EQ(red[1], 1);
}

// Events reach the world tick through the shell's pump.
class WorldEvents : public WorldTest {
 protected:
  // Only the events subsystem is started. Flushing drops anything left from earlier tests, so each
  // queue holds just the events the test pushes.
  void SetUp() override {
    WorldTest::SetUp();
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_EVENTS), 0);
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    install_grid(open_field());
    place_player(5, 5);
  }
  void TearDown() override {
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
    WorldTest::TearDown();
  }
  // The event has only its type and key code set; the rest stays zero.
  static void push(Uint32 type, SDL_Keycode key = 0) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = key;
    SDL_PushEvent(&e);
  }
};

// A paused tick takes no input and is not counted. The Space press unpauses, and that same tick
// then runs, so the count becomes 1.
TEST_F(WorldEvents, PausedTickTakesNoInputAndDoesNotCount) {
  game_flags.paused = true;
  world_tick();
  EXPECT_EQ(tick_counter, 0);
  push(SDL_KEYDOWN, SDLK_SPACE);
  world_tick();
  EXPECT_FALSE(game_flags.paused);
  EXPECT_EQ(tick_counter, 1);
}

// The press and release of P both arrive in one tick, and the game ends that tick paused and
// uncounted.
TEST_F(WorldEvents, PressingAndReleasingPWhilePausedPausesAgain) {
  game_flags.paused = true;
  push(SDL_KEYDOWN, SDLK_p);
  push(SDL_KEYUP, SDLK_p);
  world_tick();
  EXPECT_TRUE(game_flags.paused);
  EXPECT_EQ(tick_counter, 0);
}

// Losing focus pauses the game; a joystick button release resumes it, and that tick counts.
TEST_F(WorldEvents, FocusLossPausesAndAJoystickButtonResumes) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
  SDL_PushEvent(&e);
  world_tick();
  EXPECT_TRUE(game_flags.paused);
  push(SDL_JOYBUTTONUP);
  world_tick();
  EXPECT_FALSE(game_flags.paused);
  EXPECT_EQ(tick_counter, 1);
}

TEST_F(WorldEvents, OtherKeyReleasesDoNotPause) {
  push(SDL_KEYUP, SDLK_q);
  world_tick();
  EXPECT_FALSE(game_flags.paused);
  EXPECT_EQ(tick_counter, 1);
}

// The end-game question and the help screen open from inside the tick; they need a window.
class WorldDialogs : public WorldEvents {
 protected:
  // set_video_mode returns false on success here, so a true result fails the test with SDL's
  // error. Lives start at 3 so that a yes answer shows as a drop to 0.
  void SetUp() override {
    WorldEvents::SetUp();
    ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
    ASSERT_FALSE(set_video_mode(false)) << SDL_GetError();
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    lives = 3;
  }
  void TearDown() override {
    close_video();
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    WorldEvents::TearDown();
  }
  test_support::SpriteProbe sprites_;
};

// Escape opens the question inside the tick, and the next event, Y, is read as its answer. The
// Escape had also unpaused the game, so the tick ran and was counted.
TEST_F(WorldDialogs, EscapeAnsweredYesEndsTheGame) {
  game_flags.paused = true;
  push(SDL_KEYDOWN, SDLK_ESCAPE);
  push(SDL_KEYDOWN, SDLK_y);
  world_tick();
  EXPECT_EQ(lives, 0);
  EXPECT_TRUE(is_game_over());
  // The key that unpaused also ran the tick on.
  EXPECT_EQ(tick_counter, 1);
}

// An Up key as the answer closes the question without ending the game, and the tick counts as
// usual.
TEST_F(WorldDialogs, EscapeAnsweredOtherwiseGoesOn) {
  push(SDL_KEYDOWN, SDLK_ESCAPE);
  push(SDL_KEYDOWN, SDLK_UP);
  world_tick();
  EXPECT_EQ(lives, 3);
  EXPECT_FALSE(is_game_over());
  EXPECT_EQ(tick_counter, 1);
}

// The help screen takes events until Escape, including the Down before it. The queue is therefore
// empty afterwards, and the tick goes on with lives unchanged.
TEST_F(WorldDialogs, F1ShowsHelpUntilEscapeAndTheTickGoesOn) {
  push(SDL_KEYDOWN, SDLK_F1);
  push(SDL_KEYDOWN, SDLK_DOWN);
  push(SDL_KEYDOWN, SDLK_ESCAPE);
  world_tick();
  EXPECT_EQ(SDL_PeepEvents(nullptr, 0, SDL_PEEKEVENT, SDL_FIRSTEVENT, SDL_LASTEVENT), 0);
  EXPECT_EQ(lives, 3);
  EXPECT_FALSE(is_game_over());
  EXPECT_EQ(tick_counter, 1);
}

}  // namespace
}  // namespace tolvane::vexo
