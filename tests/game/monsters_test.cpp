/*
 * Checks how each monster kind picks its direction and how each is drawn. Rule tests build a 16 x
 * 16 map with install_grid from open_field or with_walls, then place the player and set
 * power_timer where fleeing matters. They then call choose_direction and read dir, charging or
 * speed. The random walkers draw rand() & 3, so their tests seed with seed_giving to fix the value
 * drawn. Drawing tests set dir and tick_counter and compare the sprites a SpriteProbe records.
 */
#include "game/monsters.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "game/effects.hpp"
#include "game/level_grid.hpp"
#include "game/monster.hpp"
#include "game/player.hpp"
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

// A seed after which the next rand() & 3 is r, so a test picks a random walker's choice.
unsigned seed_giving(int r) {
  // Tries seeds 1, 2, 3 and on, and returns the first whose first rand() & 3 equals r, so r has to
  // be 0 to 3.
  for (unsigned seed = 1;; ++seed) {
    std::srand(seed);
    if ((std::rand() & 3) == r) return seed;
  }
}

struct order_case {
  const char* name;
  int ox, oy;  // the object's position
  int px, py;  // the player's position
  // The order to flee in, most preferred direction first.
  direction_order flee;
};

class FleeOrder : public WorldTest, public ::testing::WithParamInterface<order_case> {};

TEST_P(FleeOrder, RunsAlongTheLongerAxisFirst) {
  const order_case& c = GetParam();
  install_grid(open_field());
  Player& player = place_player(0, 0);
  player.x = c.px;
  player.y = c.py;
  // Positions are in pixels: the player is placed at cell (0, 0) and then moved to exactly c.px,
  // c.py.
  EXPECT_EQ(flee_order(c.ox, c.oy), c.flee);
  const direction_order seek = seek_order(c.ox, c.oy);
  // Seeking is fleeing read backwards: the direction fled to first is the one sought last.
  EXPECT_EQ(seek, (direction_order{c.flee[3], c.flee[2], c.flee[1], c.flee[0]}));
}

// In PlayerRightAndFurtherDown the player is 48 right and 96 down, so y is the longer axis: the
// flee order is away along y (up), away along x (left), toward x (right), then toward y (down). In
// PlayerAcrossTheLeftEdge the player at 720 against 0 is 48 to the left the short way round, so
// flight starts to the right.
INSTANTIATE_TEST_SUITE_P(
    Offsets, FleeOrder,
    ::testing::Values(
        // dx = dy = 0: right, down, up, left.
        order_case{"SameSpot", 240, 240, 240, 240, {1, 2, 0, 3}},
        order_case{"PlayerRightAndFurtherDown", 240, 240, 288, 336, {0, 3, 1, 2}},
        order_case{"PlayerRightAndFurtherUp", 240, 240, 288, 144, {2, 3, 1, 0}},
        order_case{"PlayerLeftAndLessDown", 240, 240, 96, 288, {1, 0, 2, 3}},
        order_case{"EqualOffsetsTakeTheHorizontalFirst", 240, 240, 288, 288, {3, 0, 2, 1}},
        order_case{"PlayerAcrossTheLeftEdge", 0, 240, 720, 240, {1, 2, 0, 3}},
        order_case{"PlayerAcrossTheTopEdge", 240, 0, 240, 720, {2, 1, 3, 0}}),
    [](const ::testing::TestParamInfo<order_case>& info) { return std::string(info.param.name); });

struct choose_case {
  const char* name;
  std::vector<std::string> map;  // 16 x 16; the object stands on (5, 5)
  int dir;
  direction_order order;
  int expected;
};

class ChooseFromOrder : public WorldTest, public ::testing::WithParamInterface<choose_case> {};

TEST_P(ChooseFromOrder, TakesTheFirstOpenWayWithoutTurningBack) {
  const choose_case& c = GetParam();
  install_grid(c.map);
  place_player(1, 1);
  // The BonusStar serves only as an object with a position and a heading for choose_from_order.
  BonusStar star(5, 5);
  star.dir = c.dir;
  EXPECT_EQ(choose_from_order(star, c.order), c.expected);
}

std::vector<std::string> with_walls(std::vector<std::pair<int, int>> cells) {
  std::vector<std::string> map = open_field();
  for (auto [col, row] : cells) map[row][col] = '#';
  return map;
}

// Heading right (1), the reverse is left (3). In the open it is skipped even when listed first. It
// is taken only when up, right and down are all walled, and then even with a wall behind, as in
// CellBehindIsNeverRead.
INSTANTIATE_TEST_SUITE_P(
    Cells, ChooseFromOrder,
    ::testing::Values(
        choose_case{"ReverseIsStruckInTheOpen", open_field(), 1, {3, 0, 1, 2}, 0},
        choose_case{"WallAheadIsStruck", with_walls({{6, 5}}), 1, {1, 3, 2, 0}, 2},
        choose_case{"DeadEndReverses", with_walls({{6, 5}, {5, 4}, {5, 6}}), 1, {0, 1, 2, 3}, 3},
        choose_case{"CorridorNeverReverses", with_walls({{5, 4}, {5, 6}}), 1, {3, 0, 2, 1}, 1},
        choose_case{"CellBehindIsNeverRead",
                    with_walls({{6, 5}, {5, 4}, {5, 6}, {4, 5}}),
                    1,
                    {0, 1, 2, 3},
                    3}),
    [](const ::testing::TestParamInfo<choose_case>& info) { return std::string(info.param.name); });

TEST_F(WorldTest, FleeAndSeekBothReverseInADeadEnd) {
  install_grid(with_walls({{5, 4}, {6, 5}, {5, 6}}));
  place_player(2, 5);  // behind the monster: fleeing would go on, seeking would turn back
  power_timer = 0;
  RedTriangle seeker(5, 5);
  seeker.dir = 1;
  seeker.choose_direction();
  EXPECT_EQ(seeker.dir, 3);
  BonusStar star(5, 5);
  star.dir = 1;
  flee_direction(star);
  // The monster's own rule and flee_direction both end on 3, the only open way.
  EXPECT_EQ(star.dir, 3);
}

TEST_F(WorldTest, RedTriangleSeeksAndFleesWithPower) {
  install_grid(open_field());
  place_player(9, 5);  // straight to the right
  RedTriangle monster(5, 5);
  monster.dir = 2;
  // Without power the triangle heads for the player straight to its right; with power_timer above
  // zero it turns away to the left.
  monster.choose_direction();
  EXPECT_EQ(monster.dir, 1);
  power_timer = 100;
  monster.dir = 2;
  monster.choose_direction();
  EXPECT_EQ(monster.dir, 3);
}

struct walker_case {
  const char* name;
  std::vector<std::pair<int, int>> walls;  // around (5, 5), heading right
  int r;
  int expected;
};

class BlueTriangleRule : public WorldTest, public ::testing::WithParamInterface<walker_case> {};

TEST_P(BlueTriangleRule, DecidesByWallsAndTheDrawnValue) {
  const walker_case& c = GetParam();
  install_grid(with_walls(c.walls));
  place_player(1, 1);
  BlueTriangle monster(5, 5);
  monster.dir = 1;
  std::srand(seed_giving(c.r));
  monster.choose_direction();
  EXPECT_EQ(monster.dir, c.expected);
}

// Walls relative to (5, 5) heading right: ahead is the cell to the right, the right-hand side is
// the cell below and the left-hand side is the cell above.
const std::pair<int, int> ahead{6, 5}, right_side{5, 6}, left_side{5, 4};

// As the table reads, a dead end reverses and a single way is taken whatever the draw. At a tee, 2
// turns right and 1 turns left. With a corridor ahead and one side open, 0 takes the side and any
// other value keeps on. At a crossing, 0 turns right, 1 turns left and 2 or 3 keep straight.
INSTANTIATE_TEST_SUITE_P(
    Table, BlueTriangleRule,
    ::testing::Values(walker_case{"DeadEnd", {ahead, right_side, left_side}, 0, 3},
                      walker_case{"OnlyLeft", {ahead, right_side}, 3, 0},
                      walker_case{"OnlyRight", {ahead, left_side}, 0, 2},
                      walker_case{"TeeHighValueTurnsRight", {ahead}, 2, 2},
                      walker_case{"TeeLowValueTurnsLeft", {ahead}, 1, 0},
                      walker_case{"CorridorKeeps", {right_side, left_side}, 0, 1},
                      walker_case{"LeftOpeningZeroTurns", {right_side}, 0, 0},
                      walker_case{"LeftOpeningOtherKeeps", {right_side}, 1, 1},
                      walker_case{"RightOpeningZeroTurns", {left_side}, 0, 2},
                      walker_case{"RightOpeningOtherKeeps", {left_side}, 3, 1},
                      walker_case{"CrossingZeroTurnsRight", {}, 0, 2},
                      walker_case{"CrossingOneTurnsLeft", {}, 1, 0},
                      walker_case{"CrossingTwoKeeps", {}, 2, 1},
                      walker_case{"CrossingThreeKeeps", {}, 3, 1}),
    [](const ::testing::TestParamInfo<walker_case>& info) { return std::string(info.param.name); });

class GreenStarRule : public WorldTest, public ::testing::WithParamInterface<walker_case> {};

TEST_P(GreenStarRule, RunsOnAndTurnsWhenBlocked) {
  const walker_case& c = GetParam();
  install_grid(with_walls(c.walls));
  place_player(1, 1);
  GreenStar monster(5, 5);
  monster.dir = 1;
  std::srand(seed_giving(c.r));
  monster.choose_direction();
  EXPECT_EQ(monster.dir, c.expected);
  // speed() is 4 whichever way was chosen.
  EXPECT_EQ(monster.speed(), 4);
}

// Blocked ahead with both sides open, an odd draw turns right and an even one turns left; with the
// way ahead open it keeps on whatever the draw.
INSTANTIATE_TEST_SUITE_P(
    Table, GreenStarRule,
    ::testing::Values(walker_case{"DeadEnd", {ahead, right_side, left_side}, 1, 3},
                      walker_case{"OnlyLeft", {ahead, right_side}, 1, 0},
                      walker_case{"OnlyRight", {ahead, left_side}, 0, 2},
                      walker_case{"BothOddTurnsRight", {ahead}, 3, 2},
                      walker_case{"BothEvenTurnsLeft", {ahead}, 2, 0},
                      walker_case{"OpenAheadKeeps", {}, 0, 1}),
    [](const ::testing::TestParamInfo<walker_case>& info) { return std::string(info.param.name); });

TEST_F(WorldTest, RandomWalkersDrawAValueAtEveryDecision) {
  install_grid(open_field());
  place_player(1, 1);
  BlueTriangle blue(5, 5);
  GreenStar green(7, 7);
  std::srand(5);
  blue.choose_direction();
  green.choose_direction();
  std::srand(5);
  std::rand();
  std::rand();
  // The third value after srand(5), reached by drawing the first two.
  const int third = std::rand();
  std::srand(5);
  blue.choose_direction();
  green.choose_direction();
  // The two decisions together use exactly two values, so the next draw matches the third.
  EXPECT_EQ(std::rand(), third);
}

class PurpleTriangleRule : public WorldTest, public ::testing::WithParamInterface<walker_case> {};

TEST_P(PurpleTriangleRule, KeepsItsRightHandOnTheWall) {
  const walker_case& c = GetParam();
  install_grid(with_walls(c.walls));
  place_player(1, 1);
  PurpleTriangle monster(5, 5);
  monster.dir = 1;
  // No seeding here: the table gives right first, then ahead, then left, then back.
  monster.choose_direction();
  EXPECT_EQ(monster.dir, c.expected);
}

INSTANTIATE_TEST_SUITE_P(
    Table, PurpleTriangleRule,
    ::testing::Values(walker_case{"RightOpenTurnsRight", {}, 0, 2},
                      walker_case{"AheadOpenKeeps", {right_side}, 0, 1},
                      walker_case{"LeftOpenTurnsLeft", {right_side, ahead}, 0, 0},
                      walker_case{"DeadEndReverses", {right_side, ahead, left_side}, 0, 3}),
    [](const ::testing::TestParamInfo<walker_case>& info) { return std::string(info.param.name); });

TEST_F(WorldTest, NSSliderStartingUpUnderAWallReversesAndKeepsItsColumn) {
  std::vector<std::string> map = open_field();
  // Walls at rows 4 and 12 bound column 5, leaving rows 5 to 11 open.
  map[4][5] = '#';
  map[12][5] = '#';
  install_grid(map);
  place_player(1, 1);
  auto* slider = add(new NSSlider(5, 5));
  slider->dir = 0;
  step_world(0);
  // Starting up into the wall, the first tick reverses the slider to down and moves it 2 pixels.
  EXPECT_EQ(slider->dir, 2);
  EXPECT_EQ(slider->y, 5 * 48 + 2);
  for (int i = 0; i < 500; ++i) {
    step_world(0);
    ASSERT_EQ(slider->x, 5 * 48);
    // Over 500 ticks it stays in column 5, between the top of row 5 and the top of row 11, the
    // last open cell before the wall at row 12.
    ASSERT_TRUE(slider->y >= 5 * 48 && slider->y <= 11 * 48);
  }
}

TEST_F(WorldTest, EWSliderReversesAtWalls) {
  std::vector<std::string> map = open_field();
  map[5][3] = '#';
  map[5][7] = '#';
  install_grid(map);
  place_player(1, 1);
  auto* slider = add(new EWSlider(5, 5));
  slider->dir = 1;
  for (int i = 0; i < 300; ++i) {
    step_world(0);
    ASSERT_EQ(slider->y, 5 * 48);
    ASSERT_TRUE(slider->x >= 4 * 48 && slider->x <= 6 * 48);
  }
}

struct red_star_case {
  const char* name;
  std::vector<std::pair<int, int>> walls;
  int px, py;  // the player's cell
  int power;
  bool charging;
  int expected_dir;
};

class RedStarRule : public WorldTest, public ::testing::WithParamInterface<red_star_case> {};

TEST_P(RedStarRule, ChargesOnlyAlongAnOpenLine) {
  const red_star_case& c = GetParam();
  install_grid(with_walls(c.walls));
  place_player(c.px, c.py);
  power_timer = c.power;
  RedStar monster(5, 5);
  monster.dir = 1;
  monster.choose_direction();
  EXPECT_EQ(monster.charging, c.charging);
  EXPECT_EQ(monster.dir, c.expected_dir);
  EXPECT_EQ(monster.speed(), c.charging ? 4 : 2);
}

// With the player in the same column above and no power, the star charges up (0). A wall right
// above it at (5, 4) blocks that charge, and the path search goes round to the right. power_timer
// 100 stops a charge from starting.
INSTANTIATE_TEST_SUITE_P(
    Table, RedStarRule,
    ::testing::Values(red_star_case{"SameColumnAbove", {}, 5, 2, 0, true, 0},
                      red_star_case{"SameColumnBelow", {}, 5, 9, 0, true, 2},
                      red_star_case{"SameRowLeft", {}, 2, 5, 0, true, 3},
                      red_star_case{"SameSpotChargesDown", {}, 5, 5, 0, true, 2},
                      // A charge toward an adjacent wall never starts: it path-searches instead,
                      // round the wall, where right wins the tie with left.
                      red_star_case{"WallInTheWayPathSearches", {{5, 4}}, 5, 2, 0, false, 1},
                      red_star_case{"NoChargeWithPower", {}, 5, 2, 100, false, 2},
                      red_star_case{"OutOfLinePathSearches", {}, 9, 8, 0, false, 1}),
    [](const ::testing::TestParamInfo<red_star_case>& info) {
      return std::string(info.param.name);
    });

TEST_F(WorldTest, RedStarChargeRunsOnAfterPowerComesOnAndEndsAtAWall) {
  std::vector<std::string> map = open_field();
  map[5][10] = '#';
  install_grid(map);
  Player& player = place_player(8, 5);
  player.dir = 0;
  auto* monster = add(new RedStar(5, 5));
  monster->dir = 0;
  monster->choose_direction();
  ASSERT_TRUE(monster->charging);
  // The player is in row 5 to the right with no wall between, so the charge starts rightward.
  ASSERT_EQ(monster->dir, 1);
  power_timer = 100;
  // Moved one cell on, with the player now behind it at column 1 and power on, the charge still
  // keeps heading right.
  monster->x = 6 * 48;
  player.x = 1 * 48;
  monster->choose_direction();
  EXPECT_TRUE(monster->charging);
  EXPECT_EQ(monster->dir, 1);
  // At column 9 the wall at column 10 is directly ahead, which ends the charge and changes the
  // heading.
  monster->x = 9 * 48;
  monster->choose_direction();
  EXPECT_FALSE(monster->charging);
  EXPECT_NE(monster->dir, 1);
}

TEST_F(WorldTest, GoldStarRunsThroughACorridorWithPowerAndFleesAtTheWall) {
  std::vector<std::string> map = open_field();
  // Walls close row 5 above and below from column 2 to 12, and (12, 5) closes the end of the
  // corridor.
  for (int col = 2; col <= 12; ++col) map[4][col] = map[6][col] = '#';
  map[5][12] = '#';
  install_grid(map);
  Player& player = place_player(11, 2);
  player.dir = 3;  // into the wall: the player stays put
  power_timer = 10000;
  auto* gold = add(new GoldStar(3, 5));
  gold->dir = 1;  // toward the player, down the corridor
  // The loop runs at most 200 ticks and stops once the star reaches column 11, the last open cell;
  // it must keep heading right the whole way even with power on.
  for (int i = 0; i < 200 && gold->x < 11 * 48; ++i) {
    step_world(0);
    ASSERT_EQ(gold->dir, 1);
  }
  ASSERT_EQ(gold->x, 11 * 48);
  step_world(0);
  // At the dead end only the way back is open.
  EXPECT_EQ(gold->dir, 3);  // a dead end: the flee rule turns back
}

TEST_F(WorldTest, GoldStarPathSearchesWhenBlocked) {
  std::vector<std::string> map = open_field();
  map[5][6] = '#';
  install_grid(map);
  place_player(9, 9);
  GoldStar gold(5, 5);
  gold.dir = 1;
  gold.choose_direction();
  // The wall ahead blocks the straight run, so the star turns down toward the player at (9, 9).
  EXPECT_EQ(gold.dir, 2);
  EXPECT_EQ(gold.speed(), 4);
}

struct slider_speed_case {
  uint8_t variant;
  int dir;
  int speed;
};

// Variant 0 moves 4 along x (directions 1 and 3) and 1 along y; variant 1 is the reverse.
TEST_F(WorldTest, RedSliderIsFastAlongItsAxis) {
  install_grid(open_field());
  place_player(1, 1);
  for (const slider_speed_case& c :
       {slider_speed_case{0, 1, 4}, slider_speed_case{0, 3, 4}, slider_speed_case{0, 0, 1},
        slider_speed_case{0, 2, 1}, slider_speed_case{1, 0, 4}, slider_speed_case{1, 2, 4},
        slider_speed_case{1, 1, 1}, slider_speed_case{1, 3, 1}}) {
    RedSlider slider(5, 5, c.variant);
    slider.dir = c.dir;
    EXPECT_EQ(slider.speed(), c.speed) << int(c.variant) << " " << c.dir;
  }
}

TEST_F(WorldTest, RedSliderChasesThePlayersNearestCellAndFleesWithPower) {
  install_grid(open_field());
  Player& player = place_player(5, 9);
  // Row 9 starts at 9 * 48 = 432; 20 pixels up gives 412, which is 20 from row 9 and 28 from row
  // 8, so the slider aims at row 9 and heads down.
  player.y -= 20;  // nearer (5, 9) than (5, 8)
  RedSlider slider(5, 3, 0);
  slider.dir = 1;
  slider.choose_direction();
  EXPECT_EQ(slider.dir, 2);
  power_timer = 1;
  slider.dir = 1;
  slider.choose_direction();
  // With power_timer 1 it flees up instead.
  EXPECT_EQ(slider.dir, 0);
}

// A corridor along row 5 from column 1 to column 12, with a side way up at column 12.
std::vector<std::string> corridor_map() {
  std::vector<std::string> map = open_field();
  // Walls close rows 4 and 6 from column 1 to 14. (12, 4) opens a way up, and (1, 5) and (13, 5)
  // close both ends, leaving the corridor open from column 2 to 12.
  for (int col = 1; col <= 14; ++col) map[4][col] = map[6][col] = '#';
  map[4][12] = ' ';
  map[5][13] = '#';
  map[5][1] = '#';
  return map;
}

TEST_F(WorldTest, CyanTriangleAimsAtTheJunctionAheadOfThePlayer) {
  install_grid(corridor_map());
  Player& player = place_player(5, 5);
  player.dir = 1;
  // Aiming at (12, 5), the junction ahead: from (2, 5) that is to the right.
  CyanTriangle ahead(2, 5, 0);
  ahead.choose_direction();
  EXPECT_EQ(ahead.dir, 1);
  // The walk stops on the corridor's end at (12, 5) even from beyond the player: a monster at
  // (13, 3) goes down toward it rather than toward the player.
  std::vector<std::string> map = corridor_map();
  install_grid(map);
  CyanTriangle beyond(12, 2, 0);
  beyond.dir = 0;
  // From (12, 2) the target below is reached through the side way at (12, 4), so it heads down.
  beyond.choose_direction();
  EXPECT_EQ(beyond.dir, 2);
}

TEST_F(WorldTest, CyanTriangleWalkEndsBeforeItsOwnCell) {
  install_grid(corridor_map());
  Player& player = place_player(4, 5);
  player.dir = 1;
  // Standing in the player's corridor ahead of it: the target is the cell before its own, so
  // it heads toward the player.
  CyanTriangle monster(8, 5, 0);
  monster.dir = 1;
  monster.choose_direction();
  // The player at (4, 5) heads right toward the monster at (8, 5); the walk ahead ends at (7, 5),
  // left of the monster, so the monster turns left.
  EXPECT_EQ(monster.dir, 3);
}

TEST_F(WorldTest, CyanTriangleVariantOneAimsBehindThePlayer) {
  install_grid(corridor_map());
  Player& player = place_player(8, 5);
  player.dir = 1;
  // Behind the player the corridor runs to its dead end at (2, 5), where the walk stops; the
  // monster at (12, 3) reaches it only through the side way, so it heads down.
  CyanTriangle monster(12, 3, 1);
  monster.dir = 0;
  monster.choose_direction();
  EXPECT_EQ(monster.dir, 2);
  // Power on: flee, away from the player along the longer axis first.
  power_timer = 5;
  monster.dir = 2;
  monster.choose_direction();
  // From (12, 3) the player at (8, 5) is 4 cells left and 2 down, so x is the longer axis and the
  // monster runs right, away along x.
  EXPECT_EQ(monster.dir, 1);
}

struct monster_look_case {
  const char* name;
  int kind;  // spawn code of the level text
  int dir, tick;
  std::set<drawn_sprite> expected;
};

// Builds the monster for a level-text spawn code. The variant argument separates codes 7 and 8 and
// codes 9 and 10, and any code not listed gives a GoldStar. The caller owns the result.
Monster* make_monster(int kind) {
  switch (kind) {
    case 1:
      return new BlueTriangle(0, 0);
    case 2:
      return new RedTriangle(0, 0);
    case 3:
      return new PurpleTriangle(0, 0);
    case 4:
      return new NSSlider(0, 0);
    case 5:
      return new EWSlider(0, 0);
    case 7:
      return new CyanTriangle(0, 0, 0);
    case 8:
      return new CyanTriangle(0, 0, 1);
    case 9:
      return new RedSlider(0, 0, 0);
    case 10:
      return new RedSlider(0, 0, 1);
    case 11:
      return new GreenStar(0, 0);
    case 12:
      return new RedStar(0, 0);
    default:
      return new GoldStar(0, 0);
  }
}

class MonsterDrawing : public ::testing::TestWithParam<monster_look_case> {};

TEST_P(MonsterDrawing, BodyOverlayAndDirectionMark) {
  const monster_look_case& c = GetParam();
  SpriteProbe probe;
  std::unique_ptr<Monster> monster(make_monster(c.kind));
  monster->dir = c.dir;
  tick_counter = c.tick;
  canvas cv = probe.make_canvas();
  // Drawn at (200, 100), triangles and sliders give three sprites and stars give two.
  monster->draw(cv, 200, 100);
  EXPECT_EQ(probe.drawn(), c.expected);
}

// The direction mark is offset toward dir: one pixel for triangles and sliders (a BlueTriangle
// heading right puts sprite 9 at x 201), two pixels for stars (a GreenStar heading up puts 55 at y
// 98). Slider marks are 50 across and 51 up and down. The BlueTriangle's middle sprite is 7 at
// tick 0 and 8 at tick 6.
INSTANTIATE_TEST_SUITE_P(
    Kinds, MonsterDrawing,
    ::testing::Values(
        monster_look_case{"BlueTriangle", 1, 1, 0, {{10, 200, 100}, {7, 200, 100}, {9, 201, 100}}},
        monster_look_case{
            "BlueTriangleSecondFrame", 1, 0, 6, {{10, 200, 100}, {8, 200, 100}, {9, 200, 99}}},
        monster_look_case{"RedTriangle", 2, 2, 11, {{11, 200, 100}, {8, 200, 100}, {9, 200, 101}}},
        monster_look_case{
            "PurpleTriangle", 3, 3, 12, {{13, 200, 100}, {7, 200, 100}, {9, 199, 100}}},
        monster_look_case{"NSSlider", 4, 0, 0, {{43, 200, 100}, {53, 200, 100}, {51, 200, 99}}},
        monster_look_case{"EWSlider", 5, 1, 6, {{42, 200, 100}, {53, 200, 100}, {50, 201, 100}}},
        monster_look_case{
            "CyanTriangleAhead", 7, 2, 0, {{48, 200, 100}, {7, 200, 100}, {9, 200, 101}}},
        monster_look_case{
            "CyanTriangleBehind", 8, 2, 0, {{49, 200, 100}, {7, 200, 100}, {9, 200, 101}}},
        monster_look_case{
            "RedSliderAcross", 9, 3, 0, {{44, 200, 100}, {52, 200, 100}, {50, 199, 100}}},
        monster_look_case{
            "RedSliderUpAndDown", 10, 3, 6, {{45, 200, 100}, {54, 200, 100}, {51, 199, 100}}},
        monster_look_case{"GreenStar", 11, 0, 6, {{91, 200, 100}, {55, 200, 98}}},
        monster_look_case{"RedStar", 12, 1, 0, {{97, 200, 100}, {55, 202, 100}}},
        monster_look_case{"GoldStar", 13, 3, 0, {{98, 200, 100}, {55, 198, 100}}}),
    [](const ::testing::TestParamInfo<monster_look_case>& info) {
      return std::string(info.param.name);
    });

}  // namespace
}  // namespace tolvane::vexo
