// The 50 built-in levels and the accessors that read them.
//
// A level is a text map, one constant string per row, one character per cell: "#" a wall,
// "." a dot, "A" to "Z" a monster starting on a dot, "a" to "z" a monster starting on an
// empty cell, "@" the player's start, anything else an empty cell. The table and the wall
// tiles are constant; the accessors trust their arguments (a level index 0 to 49 and a cell
// inside that level), as every caller passes indexes it took from the table itself.
#pragma once

#include <cstdint>

namespace tolvane::vexo {

// Number of built-in levels; the play loop wraps its level index here.
constexpr int level_count = 50;
// Row slots per level; a level's rows are the slots before its first empty (null) slot.
constexpr int level_row_slots = 32;

// Cell values of the level grid. A cell is a wall when the high bit is set and a dot when
// it is exactly 1.
constexpr uint8_t cell_wall = 0x80;
constexpr uint8_t cell_dot = 1;
constexpr uint8_t cell_empty = 0;

extern const char* const level_table[level_count][level_row_slots];

// The sprite number of the wall tile drawn for each level.
extern const int wall_sprites[level_count];

// Length of the level's first row (0 for a level without rows).
int level_width(int level);
// Number of row slots before the first empty one, 0 to 32.
int level_height(int level);
// Column and row of the first "@" in row-major order; 0 and 0 when there is none.
int player_start_x(int level);
int player_start_y(int level);
// Cell value of a level character: cell_wall, cell_dot or cell_empty.
uint8_t cell_class(char c);
// Spawn code of a level character: 1 to 26 for "a"/"A" to "z"/"Z", otherwise 0.
int spawn_code(char c);
uint8_t level_cell_class(int level, int col, int row);
int level_spawn_code(int level, int col, int row);

}  // namespace tolvane::vexo
