#include "game/levels.hpp"

#include <cstring>

namespace tolvane::vexo {

// Each level's wall tile: the tiles come in runs in the sprite sheet, with the figures,
// font and icons between the runs.
const int wall_sprites[level_count] = {
    0,  14, 15, 16, 17, 18, 19, 20, 21, 22, 23, 24,  25,  26,  27,  28,  29,
    30, 31, 32, 33, 34, 35, 36, 37, 56, 57, 58, 59,  60,  61,  62,  63,  64,
    65, 86, 87, 88, 89, 90, 92, 93, 94, 95, 96, 103, 104, 105, 106, 107,
};

int level_width(int level) {
  const char* first = level_table[level][0];
  return first == nullptr ? 0 : static_cast<int>(std::strlen(first));
}

int level_height(int level) {
  int rows = 0;
  while (rows < level_row_slots && level_table[level][rows] != nullptr) ++rows;
  return rows;
}

namespace {

// The first "@" in row-major order, or (0, 0) when the level has none.
void find_player_start(int level, int& col, int& row) {
  const int width = level_width(level);
  const int height = level_height(level);
  for (int r = 0; r < height; ++r) {
    for (int c = 0; c < width; ++c) {
      if (level_table[level][r][c] == '@') {
        col = c;
        row = r;
        return;
      }
    }
  }
  col = 0;
  row = 0;
}

}  // namespace

int player_start_x(int level) {
  int col = 0;
  int row = 0;
  find_player_start(level, col, row);
  return col;
}

int player_start_y(int level) {
  int col = 0;
  int row = 0;
  find_player_start(level, col, row);
  return row;
}

uint8_t cell_class(char c) {
  if (c == '#') return cell_wall;
  if (c == '.' || (c >= 'A' && c <= 'Z')) return cell_dot;
  return cell_empty;
}

int spawn_code(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A' + 1;
  if (c >= 'a' && c <= 'z') return c - 'a' + 1;
  return 0;
}

uint8_t level_cell_class(int level, int col, int row) {
  return cell_class(level_table[level][row][col]);
}

int level_spawn_code(int level, int col, int row) {
  return spawn_code(level_table[level][row][col]);
}

}  // namespace tolvane::vexo
