#include "game/path_finding.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/level_grid.hpp"
#include "game/levels.hpp"
#include "game/world.hpp"
#include "tests/game/wave_sweep.hpp"
#include "tests/game/world_fixture.hpp"

namespace tolvane::vexo {
namespace {

using test_support::install_grid;
using test_support::wave_sweep_all_starts;
using test_support::wave_sweep_path;

// Every start toward every target of a built-in level, wall cells included, answers as the
// wave sweep does.
class FindPathLevel : public ::testing::TestWithParam<int> {};

TEST_P(FindPathLevel, AgreesWithWaveSweepOnEveryPairOfCells) {
  current_level = GetParam();
  build_level_grid();
  int mismatches = 0;
  for (int ty = 0; ty < grid_height; ++ty) {
    for (int tx = 0; tx < grid_width; ++tx) {
      const std::vector<int> expected = wave_sweep_all_starts(tx, ty);
      for (int sy = 0; sy < grid_height; ++sy) {
        for (int sx = 0; sx < grid_width; ++sx) {
          const int got = find_path(sx, sy, tx, ty);
          if (got != expected[sx + sy * grid_width] && ++mismatches <= 5) {
            ADD_FAILURE() << "level " << current_level << " from (" << sx << ", " << sy << ") to ("
                          << tx << ", " << ty << "): " << got << ", sweep "
                          << expected[sx + sy * grid_width];
          }
        }
      }
    }
  }
  EXPECT_EQ(mismatches, 0);
}

INSTANTIATE_TEST_SUITE_P(BuiltInLevels, FindPathLevel, ::testing::Range(0, level_count));

// The all-starts form of the reference is the one-start sweep run for every start at once;
// check that on a spread of pairs of a small and a large level with walls, wrap-around
// corridors and monster boxes.
struct sample_case {
  int level;
  int target_stride;
  int start_stride;
};

class WaveSweepReference : public ::testing::TestWithParam<sample_case> {};

TEST_P(WaveSweepReference, AllStartsFormMatchesOneStartSweep) {
  const sample_case& c = GetParam();
  current_level = c.level;
  build_level_grid();
  ASSERT_GT(grid_width, 0);
  for (int target = 0; target < grid_width * grid_height; target += c.target_stride) {
    const int tx = target % grid_width;
    const int ty = target / grid_width;
    const std::vector<int> all = wave_sweep_all_starts(tx, ty);
    for (int start = 0; start < grid_width * grid_height; start += c.start_stride) {
      ASSERT_EQ(all[start], wave_sweep_path(start % grid_width, start / grid_width, tx, ty))
          << "start " << start << " target " << target;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Levels, WaveSweepReference,
                         ::testing::Values(sample_case{1, 7, 5}, sample_case{33, 13, 11}));

struct path_case {
  const char* name;
  std::vector<std::string> map;
  int sx, sy, tx, ty;
  int expected;
};

class FindPathCase : public ::testing::TestWithParam<path_case> {};

TEST_P(FindPathCase, GivesTheFirstStep) {
  const path_case& c = GetParam();
  install_grid(c.map);
  EXPECT_EQ(find_path(c.sx, c.sy, c.tx, c.ty), c.expected);
  EXPECT_EQ(wave_sweep_path(c.sx, c.sy, c.tx, c.ty), c.expected);
}

const std::vector<std::string> open_4x4 = {"    ", "    ", "    ", "    "};
const std::vector<std::string> boxed = {
    "#####", "#   #", "# # #", "#   #", "#####",
};

INSTANTIATE_TEST_SUITE_P(
    Cases, FindPathCase,
    ::testing::Values(
        path_case{"NextToTargetOnTheRight", boxed, 1, 1, 2, 1, 1},
        path_case{"NextToTargetBelow", boxed, 1, 1, 1, 2, 2},
        path_case{"StartIsTarget", boxed, 1, 1, 1, 1, -1},
        path_case{"StartInWall", boxed, 0, 0, 1, 1, -1},
        path_case{"TargetInWallIsStillReached", boxed, 1, 1, 2, 2, 1},
        // Both ways round the middle wall are two steps long: up beats right beats down beats
        // left.
        path_case{"TieUpBeforeRight", boxed, 1, 3, 3, 1, 0},
        path_case{"TieRightBeforeDown", boxed, 1, 1, 3, 3, 1},
        path_case{"TieDownBeforeLeft", boxed, 3, 1, 1, 3, 2},
        path_case{"TieLeftLast", boxed, 3, 3, 1, 1, 0},
        path_case{"WrapsLeftAcrossTheEdge", open_4x4, 0, 1, 3, 1, 3},
        path_case{"WrapsUpAcrossTheEdge", open_4x4, 2, 0, 2, 3, 0},
        path_case{"CellsOutsideTheMapAreWrapped", open_4x4, 4, 5, 7, 5, 3},
        path_case{"EnclosedStart", {"#####", "## ##", "#####", "#   #", "#####"}, 2, 1, 2, 3, -1}),
    [](const ::testing::TestParamInfo<path_case>& info) { return std::string(info.param.name); });

// A single row 256 cells long, closed by one wall so that the only way runs one direction.
std::vector<std::string> long_row() {
  std::string row(256, ' ');
  row[255] = '#';
  return {row};
}

TEST(FindPathLimit, StartExactly252StepsAwayIsFound) {
  install_grid(long_row());
  EXPECT_EQ(find_path(252, 0, 0, 0), 3);
  EXPECT_EQ(wave_sweep_path(252, 0, 0, 0), 3);
}

TEST(FindPathLimit, Start253StepsAwayIsOutOfReach) {
  install_grid(long_row());
  EXPECT_EQ(find_path(253, 0, 0, 0), -1);
  EXPECT_EQ(wave_sweep_path(253, 0, 0, 0), -1);
}

}  // namespace
}  // namespace tolvane::vexo
