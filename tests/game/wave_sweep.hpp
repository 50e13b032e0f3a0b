// The path search written as the plain wave sweep over the whole grid, kept as the reference
// that find_path must agree with (tests) and be measured against (benchmark).
//
// Every call makes a fresh scratch grid (255 for walls, 0 elsewhere, 1 on the target) and runs
// waves 2 to 253; in each wave every cell still holding 0, row by row from the top and each row
// from the left, takes the wave's number if one of its neighbours (up, right, down, left,
// wrapped) holds the previous wave's number, and the start cell answers with the direction of
// the first such neighbour instead.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "game/level_grid.hpp"
#include "game/levels.hpp"

namespace tolvane::vexo::test_support {

namespace wave_detail {

inline std::vector<uint8_t> scratch_grid(int tx, int ty) {
  std::vector<uint8_t> scratch(grid_width * grid_height);
  for (int i = 0; i < grid_width * grid_height; ++i) {
    scratch[i] = (level_grid[i] & cell_wall) ? 255 : 0;
  }
  scratch[tx + ty * grid_width] = 1;
  return scratch;
}

inline void wrap(int& cx, int& cy) {
  cx = ((cx % grid_width) + grid_width) % grid_width;
  cy = ((cy % grid_height) + grid_height) % grid_height;
}

// The first neighbour (0 up, 1 right, 2 down, 3 left) of (cx, cy) holding value, or -1.
inline int neighbour_holding(const std::vector<uint8_t>& scratch, int cx, int cy, int value) {
  static constexpr int dx[4] = {0, 1, 0, -1};
  static constexpr int dy[4] = {-1, 0, 1, 0};
  for (int d = 0; d < 4; ++d) {
    int nx = cx + dx[d];
    int ny = cy + dy[d];
    wrap(nx, ny);
    if (scratch[nx + ny * grid_width] == value) return d;
  }
  return -1;
}

}  // namespace wave_detail

// The sweep for one start and one target, in its plain form.
inline int wave_sweep_path(int sx, int sy, int tx, int ty) {
  wave_detail::wrap(sx, sy);
  wave_detail::wrap(tx, ty);
  std::vector<uint8_t> scratch = wave_detail::scratch_grid(tx, ty);
  for (int j = 2; j <= 253; ++j) {
    for (int cy = 0; cy < grid_height; ++cy) {
      for (int cx = 0; cx < grid_width; ++cx) {
        uint8_t& cell = scratch[cx + cy * grid_width];
        if (cell != 0) continue;
        const int d = wave_detail::neighbour_holding(scratch, cx, cy, j - 1);
        if (d < 0) continue;
        if (cx == sx && cy == sy) return d;
        cell = static_cast<uint8_t>(j);
      }
    }
  }
  return -1;
}

// The same sweep toward one target with the answers for every start at once: until the start
// is met, the sweep does not depend on where the start is, so the start's answer is the
// direction found at the moment the sweep without a start gives that cell its value. Cells the
// sweep never reaches (walls, the target, cells out of reach) answer -1.
inline std::vector<int> wave_sweep_all_starts(int tx, int ty) {
  wave_detail::wrap(tx, ty);
  std::vector<uint8_t> scratch = wave_detail::scratch_grid(tx, ty);
  std::vector<int> answers(grid_width * grid_height, -1);
  for (int j = 2; j <= 253; ++j) {
    for (int cy = 0; cy < grid_height; ++cy) {
      for (int cx = 0; cx < grid_width; ++cx) {
        uint8_t& cell = scratch[cx + cy * grid_width];
        if (cell != 0) continue;
        const int d = wave_detail::neighbour_holding(scratch, cx, cy, j - 1);
        if (d < 0) continue;
        answers[cx + cy * grid_width] = d;
        cell = static_cast<uint8_t>(j);
      }
    }
  }
  return answers;
}

}  // namespace tolvane::vexo::test_support
