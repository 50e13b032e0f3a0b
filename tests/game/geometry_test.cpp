/*
 * Checks the wrapping helpers on the built level grid. Pixel positions and cell coordinates fold
 * back into the map, and offsets between two points take the shorter way round. Direction numbers
 * 0 to 3 (up, right, down, left) give steps, rotations and preference orders. The fixture builds
 * level 0 before each test, and build switches levels when a test needs the 768 x 576 map.
 */
#include "game/geometry.hpp"

#include <gtest/gtest.h>

#include "game/level_grid.hpp"
#include "game/world.hpp"

namespace tolvane::vexo {
namespace {

// Level 0 is 16 x 16 cells, 768 x 768 pixels; level 2 is 16 x 12 (768 x 576).
class Geometry : public ::testing::Test {
 protected:
  void SetUp() override { build(0); }
  void build(int level) {
    current_level = level;
    build_level_grid();
  }
};

TEST_F(Geometry, WrapPositionBringsPixelsIntoTheMap) {
  build(2);
  struct Case {
    int x, y, want_x, want_y;
  };
  // Wrapping is by whole map sizes in either direction: (800, 600) loses 768 and 576 to give (32,
  // 24), and (-48, 624) gains 768 and loses 576 to give (720, 48).
  const Case cases[] = {
      {-3, 0, 765, 0},      {0, 0, 0, 0},       {768, 0, 0, 0},
      {767, 575, 767, 575}, {0, -1, 0, 575},    {0, 576, 0, 0},
      {-768, -576, 0, 0},   {800, 600, 32, 24}, {-48, 624, 720, 48},
  };
  for (const Case& c : cases) {
    int x = c.x;
    int y = c.y;
    wrap_position(x, y);
    EXPECT_EQ(x, c.want_x) << c.x << ", " << c.y;
    EXPECT_EQ(y, c.want_y) << c.x << ", " << c.y;
  }
}

TEST_F(Geometry, WrapCellBringsCellsIntoTheMap) {
  build(2);
  struct Case {
    int cx, cy, want_x, want_y;
  };
  // On the 16 x 12 grid, (-16, 23) becomes (-16 + 16, 23 - 12) = (0, 11).
  const Case cases[] = {
      {-1, -1, 15, 11}, {16, 12, 0, 0}, {15, 11, 15, 11}, {0, 0, 0, 0}, {-16, 23, 0, 11},
  };
  for (const Case& c : cases) {
    int cx = c.cx;
    int cy = c.cy;
    wrap_cell(cx, cy);
    EXPECT_EQ(cx, c.want_x) << c.cx << ", " << c.cy;
    EXPECT_EQ(cy, c.want_y) << c.cx << ", " << c.cy;
  }
}

TEST_F(Geometry, WrappedOffsetTakesTheShorterWay) {
  struct Case {
    int a, b, want;
  };
  // On a 768-pixel map; an offset of exactly half keeps the sign opposite to b - a.
  const Case cases[] = {
      {0, 700, -68}, {700, 0, 68},   {0, 384, -384}, {384, 0, 384},
      {0, 383, 383}, {383, 0, -383}, {100, 148, 48}, {148, 100, -48},
      {0, 0, 0},     {767, 0, 1},    {0, 767, -1},   {600, 100, 268},
  };
  // Level 0 is square, so x and y must give the same result; from 0 to 700 the direct offset of
  // 700 is more than half of 768, so it becomes 700 - 768 = -68.
  for (const Case& c : cases) {
    EXPECT_EQ(wrapped_offset_x(c.a, c.b), c.want) << c.a << " -> " << c.b;
    EXPECT_EQ(wrapped_offset_y(c.a, c.b), c.want) << c.a << " -> " << c.b;
  }
}

TEST_F(Geometry, WrappedOffsetYUsesTheMapHeight) {
  build(2);  // 576 pixels high
  EXPECT_EQ(wrapped_offset_y(0, 500), -76);
  EXPECT_EQ(wrapped_offset_y(0, 288), -288);
  EXPECT_EQ(wrapped_offset_y(288, 0), 288);
  EXPECT_EQ(wrapped_offset_x(0, 300), 300);  // the width stays 768
  // 300 is more than half of 576, so the y offset is 300 - 576 = -276, while the same distance
  // along x stays 300.
  EXPECT_EQ(wrapped_offset_y(0, 300), -276);
}

TEST(Directions, StepsAndTurnsUseTheLowTwoBits) {
  struct Case {
    int d, dx, dy;
  };
  // Only d & 3 counts, so 4 is up again and both 7 and -1 are left; rotate_direction(3, 1) wraps
  // past left back to up.
  const Case cases[] = {{0, 0, -1}, {1, 1, 0},  {2, 0, 1},  {3, -1, 0},
                        {4, 0, -1}, {7, -1, 0}, {-1, -1, 0}};
  for (const Case& c : cases) {
    EXPECT_EQ(direction_dx(c.d), c.dx) << c.d;
    EXPECT_EQ(direction_dy(c.d), c.dy) << c.d;
  }
  EXPECT_EQ(rotate_direction(3, 1), 0);
  EXPECT_EQ(rotate_direction(1, 2), 3);
  EXPECT_EQ(rotate_direction(0, 3), 3);
  EXPECT_EQ(rotate_direction(2, 0), 2);
}

TEST(Directions, PreferencesFollowTheLongerAxisFirst) {
  struct Case {
    int dx, dy;
    int want[4];
  };
  const Case cases[] = {
      {0, 0, {3, 0, 2, 1}},     // a tie prefers x; 0 counts as left and up
      {5, 5, {1, 2, 0, 3}},     // tie: right, down, up, left
      {-5, 5, {3, 2, 0, 1}},    //
      {10, -3, {1, 0, 2, 3}},   // x first: toward-x, toward-y, away-y, away-x
      {-3, -10, {0, 3, 1, 2}},  // y first: toward-y, toward-x, away-x, away-y
      {0, 1, {2, 3, 1, 0}},     //
      {1, 0, {1, 0, 2, 3}},     //
  };
  for (const Case& c : cases) {
    int out[4] = {-1, -1, -1, -1};
    direction_preferences(out, c.dx, c.dy);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(out[i], c.want[i]) << c.dx << ", " << c.dy << " #" << i;
  }
}

}  // namespace
}  // namespace tolvane::vexo
