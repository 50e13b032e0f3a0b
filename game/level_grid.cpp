/*
 * Owns the working level grid as shared state. build_level_grid sizes it from current_level and
 * fills each cell with its class; get_cell and clear_cell wrap coordinates before indexing;
 * count_dots scans every cell. Only count_dots checks whether a grid exists.
 */
#include "game/level_grid.hpp"

#include "game/geometry.hpp"
#include "game/levels.hpp"
#include "game/world.hpp"

namespace tolvane::vexo {

std::unique_ptr<uint8_t[]> level_grid;
int grid_width = 0;
int grid_height = 0;

void build_level_grid() {
  grid_width = level_width(current_level);
  grid_height = level_height(current_level);
  level_grid = std::make_unique<uint8_t[]>(static_cast<size_t>(grid_width) * grid_height);
  for (int row = 0; row < grid_height; ++row) {
    for (int col = 0; col < grid_width; ++col) {
      level_grid[col + row * grid_width] = level_cell_class(current_level, col, row);
    }
  }
}

void free_level_grid() { level_grid.reset(); }

uint8_t get_cell(int cx, int cy) {
  wrap_cell(cx, cy);
  return level_grid[cx + cy * grid_width];
}

void clear_cell(int cx, int cy) {
  wrap_cell(cx, cy);
  level_grid[cx + cy * grid_width] = cell_empty;
}

int count_dots() {
  // Returns 0 before the first build or after free_level_grid.
  if (!level_grid) return 0;
  int dots = 0;
  const int cells = grid_width * grid_height;
  for (int i = 0; i < cells; ++i) {
    if (level_grid[i] == cell_dot) ++dots;
  }
  return dots;
}

}  // namespace tolvane::vexo
