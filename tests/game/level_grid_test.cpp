#include "game/level_grid.hpp"

#include <gtest/gtest.h>

#include "game/levels.hpp"
#include "game/world.hpp"

namespace tolvane::vexo {
namespace {

class LevelGrid : public ::testing::Test {
 protected:
  void build(int level) {
    current_level = level;
    build_level_grid();
  }
};

TEST_F(LevelGrid, TakesTheSizeAndCellsOfTheCurrentLevel) {
  build(2);
  EXPECT_EQ(grid_width, 16);
  EXPECT_EQ(grid_height, 12);
  for (int row = 0; row < grid_height; ++row) {
    for (int col = 0; col < grid_width; ++col) {
      EXPECT_EQ(level_grid[col + row * grid_width], level_cell_class(2, col, row))
          << col << ", " << row;
    }
  }
}

TEST_F(LevelGrid, ReadsWrapAroundEveryEdge) {
  // Level 1 has a wall in its top-left corner and dots in the other three.
  build(1);
  struct Case {
    int cx, cy;
    uint8_t want;
  };
  const Case cases[] = {
      {-1, 0, cell_dot},       // last column of row 0
      {16, 16, cell_wall},     // one past both ends is cell (0, 0)
      {0, 0, cell_wall},       //
      {-1, -1, cell_dot},      // bottom-right corner
      {15, -16, cell_dot},     // a whole map above is the same row
      {0, 17, cell_empty},     // the player's start (0, 1)
      {-16, 1, cell_empty},    //
      {7, 1 + 16, cell_dot},   //
      {9, 1 - 16, cell_wall},  //
  };
  for (const Case& c : cases) {
    EXPECT_EQ(get_cell(c.cx, c.cy), c.want) << c.cx << ", " << c.cy;
  }
}

TEST_F(LevelGrid, CountsDotsAndEatingClearsTheWrappedCell) {
  build(0);
  EXPECT_EQ(count_dots(), 124);
  clear_cell(-1, 1);  // the dot at the end of row 1
  EXPECT_EQ(get_cell(15, 1), cell_empty);
  EXPECT_EQ(count_dots(), 123);
  clear_cell(15, 1);  // an empty cell stays empty and nothing else changes
  EXPECT_EQ(count_dots(), 123);
}

TEST_F(LevelGrid, ABuildRestoresEatenDots) {
  build(0);
  clear_cell(1, 1);
  build(0);
  EXPECT_EQ(count_dots(), 124);
}

TEST_F(LevelGrid, UpperCaseMonstersStartOnDots) {
  // Level 6 places two "A" and two "B" on dots: they count from the start.
  build(6);
  int under_monsters = 0;
  for (int row = 0; row < grid_height; ++row) {
    for (int col = 0; col < grid_width; ++col) {
      if (level_spawn_code(6, col, row) != 0) {
        EXPECT_EQ(get_cell(col, row), cell_dot);
        ++under_monsters;
      }
    }
  }
  EXPECT_EQ(under_monsters, 4);
  EXPECT_EQ(count_dots(), 159);
}

TEST(LevelText, CharactersGiveCellValuesAndSpawnCodes) {
  struct Case {
    char c;
    uint8_t cell;
    int spawn;
  };
  const Case cases[] = {
      {'#', cell_wall, 0},  {'.', cell_dot, 0},   {'K', cell_dot, 11},  {'k', cell_empty, 11},
      {'A', cell_dot, 1},   {'a', cell_empty, 1}, {'Z', cell_dot, 26},  {'z', cell_empty, 26},
      {'@', cell_empty, 0}, {' ', cell_empty, 0}, {',', cell_empty, 0},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(cell_class(c.c), c.cell) << c.c;
    EXPECT_EQ(spawn_code(c.c), c.spawn) << c.c;
  }
}

TEST(LevelText, AccessorsReadTheTable) {
  EXPECT_EQ(level_width(0), 16);
  EXPECT_EQ(level_height(0), 16);
  EXPECT_EQ(player_start_x(0), 0);
  EXPECT_EQ(player_start_y(0), 8);
  EXPECT_EQ(player_start_x(1), 0);
  EXPECT_EQ(player_start_y(1), 1);
  EXPECT_EQ(level_cell_class(0, 7, 7), cell_empty);  // "a" in the centre box
  EXPECT_EQ(level_spawn_code(0, 7, 7), 1);
  EXPECT_EQ(level_cell_class(0, 0, 0), cell_wall);
  EXPECT_EQ(level_cell_class(0, 1, 1), cell_dot);
  EXPECT_EQ(level_cell_class(0, 0, 8), cell_empty);  // the player's start
}

}  // namespace
}  // namespace tolvane::vexo
