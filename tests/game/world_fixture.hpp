// A small world for tests: a hand-drawn grid the size of a real level, a player in slot 0, and
// the world's globals and the level statistics at their start values. No demo is open, so
// every random value comes from rand.
#pragma once

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

#include "game/config.hpp"
#include "game/demo.hpp"
#include "game/level_grid.hpp"
#include "game/levels.hpp"
#include "game/object.hpp"
#include "game/player.hpp"
#include "game/world.hpp"

namespace tolvane::vexo::test_support {

// Replaces the level grid with the map: "#" wall, "." dot, anything else empty. current_level
// is set to level 0 (16 x 16), whose size the wrapped offsets read, so maps are 16 x 16.
inline void install_grid(const std::vector<std::string>& rows) {
  current_level = 0;
  grid_width = static_cast<int>(rows[0].size());
  grid_height = static_cast<int>(rows.size());
  level_grid.reset(new uint8_t[grid_width * grid_height]);
  for (int row = 0; row < grid_height; ++row) {
    for (int col = 0; col < grid_width; ++col) {
      const char c = rows[row][col];
      level_grid[col + row * grid_width] = c == '#' ? cell_wall : c == '.' ? cell_dot : cell_empty;
    }
  }
}

// A 16 x 16 map of open cells with a wall border, except the middle rows and columns, which
// run through the border so that the map wraps there.
inline std::vector<std::string> open_field() {
  std::vector<std::string> rows(16, std::string(16, ' '));
  for (int i = 0; i < 16; ++i) {
    rows[0][i] = rows[15][i] = rows[i][0] = rows[i][15] = '#';
  }
  rows[0][8] = rows[15][8] = rows[8][0] = rows[8][15] = ' ';
  return rows;
}

inline void reset_world_globals() {
  stop_demo_playback();
  stop_demo_recording();
  clear_objects();
  game_flags = world_flags{};
  game_flags.running = true;
  score = 0;
  lives = 0;
  power_timer = 0;
  kill_bonus = 10;
  tick_counter = 0;
  lost_life = false;
  std::fill(std::begin(level_stats), std::end(level_stats), level_record{});
}

class WorldTest : public ::testing::Test {
 protected:
  void SetUp() override {
    reset_world_globals();
    std::srand(1);
  }
  void TearDown() override { clear_objects(); }

  // Places the player on a cell of a map installed beforehand and returns it.
  Player& place_player(int col, int row) {
    add_object(new Player(col, row));
    return *static_cast<Player*>(object_table[0].get());
  }
  // Adds an object; the pointer is only valid while the table had room for it.
  template <typename T>
  T* add(T* obj) {
    add_object(obj);
    return obj;
  }
};

}  // namespace tolvane::vexo::test_support
