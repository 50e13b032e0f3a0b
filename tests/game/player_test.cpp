/*
 * Exercises the player through the world step: turning and moving on an open grid, eating dots
 * across the wrapping edge, touching monsters with and without power, the doubling kill bonus, the
 * death countdown, and the sprites the player draws. Most tests use WorldTest, install a grid,
 * place the player, set shared globals such as power_timer, then call step_world with an input
 * bitmask and check position, score and the object table. Drawing tests skip the world step and
 * read what a SpriteProbe canvas received instead.
 */
#include "game/player.hpp"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "game/effects.hpp"
#include "game/level_grid.hpp"
#include "game/monsters.hpp"
#include "game/world.hpp"
#include "tests/game/sprite_probe.hpp"
#include "tests/game/world_fixture.hpp"

namespace tolvane::vexo {
namespace {

using test_support::drawn_sprite;
using test_support::install_grid;
using test_support::open_field;
using test_support::SpriteProbe;
using test_support::WorldTest;

// Positions are in pixels with 48 per cell, so 48,48 is cell (1,1); as the cases show, dir 0 is
// up, 1 right, 2 down and 3 left, and one tick moves 3 pixels.
struct input_case {
  const char* name;
  int x, y, dir;
  uint8_t input;
  int expected_dir;
  int expected_x, expected_y;
};

class PlayerInput : public test_support::WorldTest,
                    public ::testing::WithParamInterface<input_case> {};

// Position and heading are set after place_player so that a case can start between cells, where
// turning rules differ from on a cell.
TEST_P(PlayerInput, TurnsOnlyWhereTheGridAllows) {
  const input_case& c = GetParam();
  install_grid(open_field());
  Player& player = place_player(0, 0);
  player.x = c.x;
  player.y = c.y;
  player.dir = c.dir;
  step_world(c.input);
  EXPECT_EQ(player.dir, c.expected_dir);
  EXPECT_EQ(player.x, c.expected_x);
  EXPECT_EQ(player.y, c.expected_y);
}

// For example, 249 is 5*48+9, inside a row: reversing left goes at once to 246, while up is held
// and the player keeps right to 252. Wrapping left from x 0 gives 765, which is 16*48-3 on the
// 16-cell-wide field.
INSTANTIATE_TEST_SUITE_P(
    Rules, PlayerInput,
    ::testing::Values(
        input_case{"LeftAndRightTogetherChangeNothing", 240, 240, 2, input_left | input_right, 2,
                   240, 243},
        input_case{"UpAndLeftOnACellTurnsUp", 240, 240, 2, input_up | input_left, 0, 240, 237},
        input_case{"ReverseInMidRowAtOnce", 249, 240, 1, input_left, 3, 246, 240},
        input_case{"VerticalPressInMidRowWaits", 249, 240, 1, input_up, 1, 252, 240},
        input_case{"ReverseInMidColumnAtOnce", 240, 249, 2, input_up, 0, 240, 246},
        input_case{"HorizontalPressInMidColumnWaits", 240, 249, 2, input_right, 2, 240, 252},
        input_case{"FacingAWallStaysOnItsCell", 48, 48, 0, 0, 0, 48, 48},
        input_case{"TurnTowardAWallStopsOnTheCell", 48, 48, 1, input_up, 0, 48, 48},
        input_case{"ReverseAwayFromAWallMovesAtOnce", 48, 48, 0, input_down, 2, 48, 51},
        input_case{"MovingLeftAcrossTheEdgeWraps", 0, 384, 3, 0, 3, 765, 384}),
    [](const ::testing::TestParamInfo<input_case>& info) { return std::string(info.param.name); });

// With the player's heading pointing into a wall, ten ticks at (1,1) must leave it exactly on the
// cell, not drifting by a pixel a tick.
TEST_F(WorldTest, PlayerFacingAWallStaysTickAfterTick) {
  install_grid(open_field());
  Player& player = place_player(1, 1);
  player.dir = 3;
  for (int i = 0; i < 10; ++i) step_world(0);
  EXPECT_EQ(player.x, 48);
  EXPECT_EQ(player.y, 48);
}

// The player sits in the last column heading right, so the cell it sets off into is column 0 of
// the same row.
TEST_F(WorldTest, DotAcrossTheRightEdgeIsEatenInColumnZero) {
  std::vector<std::string> map = open_field();
  map[8][0] = '.';
  install_grid(map);
  Player& player = place_player(15, 8);
  player.dir = 1;
  step_world(0);
  EXPECT_EQ(get_cell(0, 8), cell_empty);
  EXPECT_EQ(score, 1);
  auto* explosion = dynamic_cast<DotExplode*>(object_table[1].get());
  ASSERT_NE(explosion, nullptr);
  // Placed one cell past the edge (the view wraps it onto column 0) and updated in the same
  // tick, since its slot comes after the player's.
  EXPECT_EQ(explosion->x, 16 * 48);
  EXPECT_EQ(explosion->y, 8 * 48);
  EXPECT_EQ(explosion->timer, 24);
  // The player itself has moved only its usual 3 pixels this tick.
  EXPECT_EQ(player.x, 15 * 48 + 3);
}

// The dot in cell (6,5) scores in the first tick; sixteen more ticks of 3 pixels bring x to 288,
// the cell itself, and arriving adds nothing.
TEST_F(WorldTest, DotIsEatenWhenSettingOffNotOnArrival) {
  std::vector<std::string> map = open_field();
  map[5][6] = '.';
  install_grid(map);
  Player& player = place_player(5, 5);
  player.dir = 1;
  step_world(0);
  EXPECT_EQ(score, 1);
  for (int i = 0; i < 15; ++i) step_world(0);
  EXPECT_EQ(player.x, 6 * 48);
  EXPECT_EQ(score, 1);
}

struct touch_case {
  const char* name;
  int power;
  bool player_dies;
};

class PlayerTouch : public test_support::WorldTest,
                    public ::testing::WithParamInterface<touch_case> {};

TEST_P(PlayerTouch, PowerDecidesWhoDies) {
  install_grid(open_field());
  Player& player = place_player(5, 5);
  player.dir = 0;
  // The triangle is created one cell below, then moved to 20 pixels under the player so the two
  // overlap.
  add(new PurpleTriangle(5, 6))->y = 5 * 48 + 20;
  power_timer = GetParam().power;
  step_world(0);
  // A hit starts the death countdown at 50; -1 means no hit.
  EXPECT_EQ(player.death_timer, GetParam().player_dies ? 50 : -1);
  EXPECT_EQ(object_table[1] == nullptr, !GetParam().player_dies);
  EXPECT_EQ(score, GetParam().player_dies ? 0 : 10);
}

// The player's update runs before the collisions, so one tick of power left is none.
INSTANTIATE_TEST_SUITE_P(Power, PlayerTouch,
                         ::testing::Values(touch_case{"NoPower", 0, true},
                                           touch_case{"OneTickLeft", 1, true},
                                           touch_case{"TwoTicksLeft", 2, false}),
                         [](const ::testing::TestParamInfo<touch_case>& info) {
                           return std::string(info.param.name);
                         });

// Three triangles on the player's cell are worth 10, 20 and 40, leaving the bonus at 80 for the
// next kill; every object left afterwards is a spark.
TEST_F(WorldTest, KillBonusDoublesAndTheNextStarResetsIt) {
  install_grid(open_field());
  Player& player = place_player(5, 5);
  player.dir = 0;
  power_timer = 600;
  for (int i = 0; i < 3; ++i) add(new PurpleTriangle(5, 5));
  step_world(0);
  EXPECT_EQ(score, 10 + 20 + 40);
  EXPECT_EQ(kill_bonus, 80);
  for (int slot = 1; slot < object_slot_count; ++slot) {
    if (object_table[slot]) {
      EXPECT_NE(dynamic_cast<Spark*>(object_table[slot].get()), nullptr);
    }
  }

  // The star scores 50, puts power back at 600 and drops the kill bonus to 10, so the next
  // triangle, placed exactly on the player, is worth 10.
  add(new BonusStar(5, 5));
  step_world(0);
  EXPECT_EQ(power_timer, 600);
  EXPECT_EQ(kill_bonus, 10);
  EXPECT_EQ(score, 70 + 50);
  add(new PurpleTriangle(player.x / 48, player.y / 48));
  object_table[1]->x = player.x;
  object_table[1]->y = player.y;
  step_world(0);
  EXPECT_EQ(score, 120 + 10);
}

// Triangles added during the first ten dying ticks must not restart the countdown, and left input
// must not move the player; the game stops running only on the 50th tick after the touch.
TEST_F(WorldTest, DyingPlayerIsNotHitAgainAndTheLifeEnds50TicksAfterTheTouch) {
  install_grid(open_field());
  Player& player = place_player(5, 5);
  player.dir = 0;
  add(new PurpleTriangle(5, 5));
  step_world(0);
  ASSERT_EQ(player.death_timer, 50);
  const int x = player.x;
  const int y = player.y;
  for (int tick = 1; tick < 50; ++tick) {
    if (tick <= 10) add(new PurpleTriangle(5, 5))->y = y;
    step_world(input_left);
    ASSERT_TRUE(game_flags.running) << "tick " << tick;
    ASSERT_EQ(player.death_timer, 50 - tick);
  }
  EXPECT_EQ(player.x, x);
  EXPECT_EQ(player.y, y);
  step_world(0);
  EXPECT_FALSE(game_flags.running);
  EXPECT_TRUE(is_game_over());
}

// tick sets tick_counter and power sets power_timer before drawing.
struct player_look_case {
  const char* name;
  int death_timer, power, tick, dir;
  std::set<drawn_sprite> expected;
};

class PlayerDrawing : public ::testing::TestWithParam<player_look_case> {};

TEST_P(PlayerDrawing, ShowsBodyFrameAndHeading) {
  const player_look_case& c = GetParam();
  SpriteProbe probe;
  Player player(0, 0);
  player.death_timer = c.death_timer;
  power_timer = c.power;
  tick_counter = c.tick;
  player.dir = c.dir;
  canvas cv = probe.make_canvas();
  player.draw(cv, 296, 216);
  EXPECT_EQ(probe.drawn(), c.expected);
  // power_timer is global and this fixture is not a WorldTest, so it is put back to zero for later
  // tests.
  power_timer = 0;
}

// Per the cases, the body frame advances every four ticks: tick 4 gives 67, tick 13 gives 69, and
// tick 16 is back to 66. Up draws no heading overlay. Powered looks blink by power_timer: on at
// 121, off at 120, on at 119, off at 99, on at 20, off at 19. A dying player shows one sprite per
// stage from 50 down to 10 and nothing below 10.
INSTANTIATE_TEST_SUITE_P(
    Looks, PlayerDrawing,
    ::testing::Values(
        player_look_case{"UpHasNoOverlay", -1, 0, 0, 0, {{66, 296, 216}}},
        player_look_case{"SecondFrameFacingRight", -1, 0, 4, 1, {{67, 296, 216}, {70, 296, 216}}},
        player_look_case{"FourthFrameFacingLeft", -1, 0, 13, 3, {{69, 296, 216}, {72, 296, 216}}},
        player_look_case{
            "FramesRepeatAfterSixteenTicks", -1, 0, 16, 2, {{66, 296, 216}, {71, 296, 216}}},
        player_look_case{"Powered", -1, 600, 0, 2, {{73, 296, 216}, {78, 296, 216}}},
        player_look_case{"PoweredAt121", -1, 121, 0, 1, {{73, 296, 216}, {77, 296, 216}}},
        player_look_case{"BlinkOffAt120", -1, 120, 0, 1, {{66, 296, 216}, {70, 296, 216}}},
        player_look_case{"BlinkOnAt119", -1, 119, 0, 3, {{73, 296, 216}, {79, 296, 216}}},
        player_look_case{"BlinkOffAt99", -1, 99, 0, 0, {{66, 296, 216}}},
        player_look_case{"BlinkOnAt20", -1, 20, 0, 0, {{73, 296, 216}}},
        player_look_case{"BlinkOffAt19", -1, 19, 0, 0, {{66, 296, 216}}},
        player_look_case{"HitAt50", 50, 0, 0, 1, {{79, 296, 216}}},
        player_look_case{"Dying49", 49, 0, 0, 1, {{80, 296, 216}}},
        player_look_case{"Dying30", 30, 0, 0, 1, {{81, 296, 216}}},
        player_look_case{"Dying20", 20, 0, 0, 1, {{82, 296, 216}}},
        player_look_case{"Dying10", 10, 0, 0, 1, {{83, 296, 216}}},
        player_look_case{"GoneBelow10", 9, 0, 0, 1, {}}),
    [](const ::testing::TestParamInfo<player_look_case>& info) {
      return std::string(info.param.name);
    });

}  // namespace
}  // namespace tolvane::vexo
