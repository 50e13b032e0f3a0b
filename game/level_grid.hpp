// The working grid of the level being played.
//
// One byte per cell, row-major (cell (cx, cy) at cx + cy * grid_width): cell_wall, cell_dot
// or cell_empty. It is built from the level text of current_level whenever a level or a demo
// starts, and after that only the player's dot eating changes it (clear_cell), so a new
// life continues on the dots left. Cell reads and writes wrap their coordinates, since the
// map's edges join. Main thread only.
#pragma once

#include <cstdint>
#include <memory>

namespace tolvane::vexo {

extern std::unique_ptr<uint8_t[]> level_grid;
extern int grid_width;
extern int grid_height;

// Replaces the grid with a fresh copy of current_level's map (dots restored).
void build_level_grid();
// Releases the grid and leaves it empty.
void free_level_grid();
// Value of the cell after wrapping cx and cy into the map.
uint8_t get_cell(int cx, int cy);
// Empties the wrapped cell (a dot eaten).
void clear_cell(int cx, int cy);
// Number of cells holding exactly a dot.
int count_dots();

}  // namespace tolvane::vexo
