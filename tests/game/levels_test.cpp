// Every built-in level against the level table: the sizes, the player's start, the dots,
// the monsters and the wall tile are fixed by the game's design, and the maps must keep the
// promises the rest of the game relies on (everything reachable, short enough ways for the
// path search, room for the power star, monsters placed where their rules make sense).
#include "game/levels.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <deque>
#include <map>
#include <string>
#include <vector>

#include "game/geometry.hpp"
#include "game/level_grid.hpp"
#include "game/world.hpp"

namespace tolvane::vexo {
namespace {

// One expected row per built-in level: its index, its width and height in cells, the player's
// start cell, the dot count, how often each monster letter appears (upper and lower case kept
// apart) and the wall sprite number.
struct LevelRow {
  int index;
  int width, height;
  int start_col, start_row;
  int dots;
  std::map<char, int> monsters;
  int wall_sprite;
};

// Kept in index order, one row for each level, since HoldsFiftyLevels compares the row count with
// level_count.
const std::vector<LevelRow> level_rows = {
    {0, 16, 16, 0, 8, 124, {{'a', 4}}, 0},
    {1, 16, 16, 0, 1, 127, {{'a', 4}}, 14},
    {2, 16, 12, 3, 9, 95, {{'a', 4}}, 15},
    {3, 16, 16, 0, 8, 140, {{'a', 4}}, 16},
    {4, 20, 20, 10, 7, 189, {{'a', 4}, {'b', 2}}, 17},
    {5, 16, 16, 15, 0, 131, {{'a', 2}, {'b', 1}}, 18},
    {6, 16, 16, 8, 9, 159, {{'A', 2}, {'B', 2}}, 19},
    {7, 16, 16, 3, 11, 151, {{'A', 2}, {'B', 1}}, 20},
    {8, 18, 18, 8, 11, 161, {{'A', 2}, {'B', 2}}, 21},
    {9, 16, 12, 5, 4, 102, {{'A', 1}, {'B', 2}}, 22},
    {10, 16, 12, 12, 2, 99, {{'C', 4}}, 23},
    {11, 18, 12, 3, 3, 96, {{'c', 5}}, 24},
    {12, 16, 12, 9, 4, 95, {{'C', 4}}, 25},
    {13, 16, 16, 9, 13, 115, {{'B', 1}, {'C', 4}}, 26},
    {14, 16, 16, 8, 9, 129, {{'c', 8}}, 27},
    {15, 16, 16, 10, 5, 139, {{'D', 4}, {'E', 4}}, 28},
    {16, 16, 16, 11, 5, 103, {{'D', 4}, {'E', 4}}, 29},
    {17, 16, 16, 5, 10, 135, {{'D', 4}, {'E', 4}}, 30},
    {18, 16, 16, 15, 15, 247, {{'D', 3}, {'E', 4}}, 31},
    {19, 16, 12, 8, 6, 166, {{'C', 2}, {'D', 2}, {'E', 2}}, 32},
    {20, 16, 16, 0, 0, 159, {{'A', 2}, {'B', 1}, {'G', 1}}, 33},
    {21, 16, 16, 11, 12, 119, {{'A', 2}, {'B', 1}, {'G', 1}}, 34},
    {22, 20, 20, 10, 5, 219, {{'A', 4}, {'B', 1}, {'G', 1}}, 35},
    {23, 22, 22, 11, 11, 263, {{'A', 1}, {'B', 1}, {'G', 1}}, 36},
    {24, 16, 16, 5, 12, 163, {{'C', 4}, {'G', 1}}, 37},
    {25, 16, 16, 0, 9, 137, {{'A', 2}, {'G', 1}, {'H', 1}}, 56},
    {26, 20, 20, 12, 19, 243, {{'A', 4}, {'G', 1}, {'H', 1}}, 57},
    {27, 16, 16, 6, 8, 159, {{'A', 2}, {'E', 4}, {'G', 1}}, 58},
    {28, 24, 24, 12, 6, 234, {{'A', 1}, {'c', 4}, {'G', 1}, {'H', 1}}, 59},
    {29, 16, 16, 8, 9, 134, {{'A', 3}, {'G', 1}, {'H', 1}}, 60},
    {30, 16, 16, 0, 0, 139, {{'I', 1}, {'J', 1}}, 61},
    {31, 16, 14, 4, 10, 135, {{'A', 1}, {'I', 1}, {'J', 1}}, 62},
    {32, 16, 16, 3, 2, 255, {{'I', 1}, {'J', 1}}, 63},
    {33, 24, 24, 0, 11, 309, {{'I', 2}, {'J', 2}}, 64},
    {34, 24, 24, 11, 12, 313, {{'G', 1}, {'H', 1}, {'I', 1}, {'J', 1}}, 65},
    {35, 16, 16, 3, 14, 143, {{'K', 6}}, 86},
    {36, 16, 16, 13, 12, 120, {{'K', 3}}, 87},
    {37, 16, 16, 1, 13, 162, {{'K', 4}}, 88},
    {38, 16, 16, 0, 5, 133, {{'K', 3}}, 89},
    {39, 16, 16, 3, 3, 149, {{'K', 7}}, 90},
    {40, 20, 20, 9, 5, 187, {{'M', 4}}, 92},
    {41, 16, 16, 8, 8, 98, {{'M', 2}}, 93},
    {42, 16, 16, 0, 0, 139, {{'M', 4}}, 94},
    {43, 16, 16, 15, 6, 121, {{'K', 1}, {'M', 1}}, 95},
    {44, 24, 24, 0, 0, 336, {{'K', 4}, {'m', 1}, {'M', 4}}, 96},
    {45, 24, 24, 12, 12, 346, {{'A', 4}, {'G', 1}, {'H', 1}}, 103},
    {46, 16, 16, 8, 7, 150, {{'G', 1}, {'H', 1}, {'K', 4}}, 104},
    {47, 16, 16, 10, 4, 175, {{'M', 4}}, 105},
    {48, 24, 24, 19, 8, 286, {{'C', 4}}, 106},
    {49, 24, 24, 5, 2, 241, {{'a', 1}, {'g', 1}, {'i', 1}, {'j', 1}}, 107},
};

// Steps for directions 0 to 3 in the game's order: up, right, down, left.
constexpr int dx4[4] = {0, 1, 0, -1};
constexpr int dy4[4] = {-1, 0, 1, 0};

class LevelTable : public ::testing::TestWithParam<LevelRow> {
 protected:
  // Each parameter sets the global current_level and rebuilds the grid, so get_cell, grid_width
  // and grid_height below describe that level.
  void SetUp() override {
    current_level = GetParam().index;
    build_level_grid();
  }

  // Reads the raw character of the level text, indexed row first.
  char at(int col, int row) const { return level_table[GetParam().index][row][col]; }
  // A cell is open when its wall bit is clear; get_cell wraps, so callers can ask for neighbours
  // across an edge directly.
  bool open(int col, int row) const { return (get_cell(col, row) & cell_wall) == 0; }

  // Steps from (col, row) to every cell, across the wrapped edges; -1 where out of reach.
  std::vector<int> distances(int col, int row) const {
    // A breadth-first search: each step costs one, so the first time a cell is reached its
    // distance is the shortest.
    std::vector<int> dist(grid_width * grid_height, -1);
    std::deque<int> queue;
    dist[col + row * grid_width] = 0;
    queue.push_back(col + row * grid_width);
    while (!queue.empty()) {
      const int cell = queue.front();
      queue.pop_front();
      const int cx = cell % grid_width;
      const int cy = cell / grid_width;
      for (int d = 0; d < 4; ++d) {
        int nx = cx + dx4[d];
        int ny = cy + dy4[d];
        // Neighbours are wrapped so that ways across the map's edges count.
        wrap_cell(nx, ny);
        const int next = nx + ny * grid_width;
        // A cell is queued only once, when it is first reached; walls are never queued, so they
        // keep -1.
        if (dist[next] < 0 && open(nx, ny)) {
          dist[next] = dist[cell] + 1;
          queue.push_back(next);
        }
      }
    }
    return dist;
  }
};

TEST_P(LevelTable, MatchesItsRow) {
  const LevelRow& want = GetParam();
  const int level = want.index;
  EXPECT_EQ(level_width(level), want.width);
  ASSERT_EQ(level_height(level), want.height);
  for (int row = 0; row < want.height; ++row) {
    // Each row must be exactly as wide as the level; the assertion stops the test before at()
    // reads past a short row.
    ASSERT_EQ(std::string(level_table[level][row]).size(), static_cast<size_t>(want.width))
        << "row " << row;
  }
  EXPECT_EQ(player_start_x(level), want.start_col);
  EXPECT_EQ(player_start_y(level), want.start_row);
  EXPECT_EQ(wall_sprites[level], want.wall_sprite);

  int players = 0;
  int dots = 0;
  int commas = 0;
  std::map<char, int> monsters;
  for (int row = 0; row < want.height; ++row) {
    for (int col = 0; col < want.width; ++col) {
      const char c = at(col, row);
      if (c == '@') ++players;
      if (c == ',') ++commas;
      if (level_cell_class(level, col, row) == cell_dot) ++dots;
      // Letters are counted case by case, so 'A' and 'a' are separate keys, as they are in the
      // expected row.
      if (std::isalpha(static_cast<unsigned char>(c))) ++monsters[c];
      // Any character outside this set in a level's text fails the test.
      EXPECT_NE(std::string("#. @,abcdeghijkmABCDEGHIJKM").find(c), std::string::npos)
          << "'" << c << "' at " << col << ", " << row;
    }
  }
  EXPECT_EQ(players, 1);
  EXPECT_EQ(dots, want.dots);
  // count_dots reads the built grid, so the level text and the built grid must give the same
  // number.
  EXPECT_EQ(count_dots(), want.dots);
  EXPECT_EQ(monsters, want.monsters);
  // Commas must appear in levels 38 and 45 and in no other level.
  EXPECT_EQ(commas > 0, level == 38 || level == 45);
}

TEST_P(LevelTable, EverythingIsReachableByShortWays) {
  // Every open cell must be reachable from the player's start; the longest shortest way is taken
  // over a fresh search from each open cell in turn.
  const std::vector<int> from_start =
      distances(player_start_x(current_level), player_start_y(current_level));
  int longest = 0;
  for (int row = 0; row < grid_height; ++row) {
    for (int col = 0; col < grid_width; ++col) {
      if (!open(col, row)) continue;
      EXPECT_GE(from_start[col + row * grid_width], 0)
          << "'" << at(col, row) << "' at " << col << ", " << row << " is out of reach";
      // Unreachable cells give -1, which never raises the maximum; the check above already reports
      // them.
      for (int steps : distances(col, row)) longest = std::max(longest, steps);
    }
  }
  // The monsters' path search gives up beyond 252 steps.
  EXPECT_LE(longest, 252);
}

TEST_P(LevelTable, HasRoomForThePowerStar) {
  // The star search tries random cells at least three cells left of and above the player,
  // the short way round; with too few such cells it could fail 255 times in a row.
  const int px = cell_size * player_start_x(current_level);
  // Positions are in pixels because the wrapped offsets work on pixels.
  const int py = cell_size * player_start_y(current_level);
  int qualifying = 0;
  for (int row = 0; row < grid_height; ++row) {
    for (int col = 0; col < grid_width; ++col) {
      // wrapped_offset_x(a, b) is the short-way offset from a to b, so at least 3 * cell_size
      // means the player lies three or more cells to the right; column 2 against a start at column
      // 8 gives 384 - 96 = 288, which is at least 144.
      if (open(col, row) && wrapped_offset_x(cell_size * col, px) >= 3 * cell_size &&
          wrapped_offset_y(cell_size * row, py) >= 3 * cell_size) {
        ++qualifying;
      }
    }
  }
  EXPECT_GE(qualifying, 7);
}

TEST_P(LevelTable, MonstersStartWhereTheirRulesShow) {
  const std::vector<int> from_start =
      distances(player_start_x(current_level), player_start_y(current_level));
  for (int row = 0; row < grid_height; ++row) {
    for (int col = 0; col < grid_width; ++col) {
      // Upper and lower case share the same movement rules, so letters are folded to lower case
      // before the checks.
      const char c = static_cast<char>(std::tolower(static_cast<unsigned char>(at(col, row))));
      if (c < 'a' || c > 'z') continue;
      // Neighbours are read through open, which wraps, so a monster on an edge sees the cells
      // across it.
      const bool up = open(col, row - 1), down = open(col, row + 1);
      const bool left = open(col - 1, row), right = open(col + 1, row);
      const std::string where =
          std::string(1, at(col, row)) + " at " + std::to_string(col) + ", " + std::to_string(row);
      // Not on top of the player at the start.
      EXPECT_GE(from_start[col + row * grid_width], 4) << where;
      if (c == 'd') {
        // A north-south slider runs in a vertical corridor.
        EXPECT_TRUE(up || down) << where;
        // For 'd': a cell open both left and right must also be open both up and down, so the
        // monster never starts in a horizontal corridor that has no vertical way.
        EXPECT_TRUE(!(left && right) || (up && down)) << where;
      } else if (c == 'e') {
        EXPECT_TRUE(left || right) << where;
        // For 'e' the same rule is turned through a right angle: open both up and down requires
        // open both left and right too.
        EXPECT_TRUE(!(up && down) || (left && right)) << where;
      } else if (c == 'c') {
        // The wall follower starts beside a wall.
        EXPECT_FALSE(up && down && left && right) << where;
      }
    }
  }
}

TEST_P(LevelTable, StraightRunnersMeetAWallOnEveryLine) {
  // GreenStars and GoldStars keep straight on while the way ahead is open, so on a row or a
  // column without a wall they would circle round the map for ever.
  bool runners = false;
  // Only levels whose row lists 'k', 'K', 'm' or 'M' go on to the line checks.
  for (const auto& [letter, count] : GetParam().monsters) {
    runners = runners || std::tolower(static_cast<unsigned char>(letter)) == 'k' ||
              std::tolower(static_cast<unsigned char>(letter)) == 'm';
  }
  if (!runners) return;
  for (int row = 0; row < grid_height; ++row) {
    bool wall = false;
    // A row passes as soon as any one cell in it is closed.
    for (int col = 0; col < grid_width; ++col) wall = wall || !open(col, row);
    EXPECT_TRUE(wall) << "row " << row;
  }
  for (int col = 0; col < grid_width; ++col) {
    bool wall = false;
    for (int row = 0; row < grid_height; ++row) wall = wall || !open(col, row);
    EXPECT_TRUE(wall) << "column " << col;
  }
}

// Names each test instance after its level, such as Level7.
INSTANTIATE_TEST_SUITE_P(AllLevels, LevelTable, ::testing::ValuesIn(level_rows),
                         [](const ::testing::TestParamInfo<LevelRow>& info) {
                           return "Level" + std::to_string(info.param.index);
                         });

TEST(LevelTableShape, HoldsFiftyLevels) {
  EXPECT_EQ(level_count, 50);
  EXPECT_EQ(level_rows.size(), static_cast<size_t>(level_count));
  for (int level = 0; level < level_count; ++level) {
    EXPECT_GE(level_height(level), 12) << level;
    EXPECT_LE(level_height(level), 24) << level;
  }
}

}  // namespace
}  // namespace tolvane::vexo
