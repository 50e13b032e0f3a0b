/*
 * Implements the monster tick and the steering helpers the kinds share. update picks a new heading
 * only when both x and y are multiples of 48, then moves speed() pixels along dir and wraps.
 * seek_order and flee_order rank directions by the player's wrapped offset. choose_from_order
 * filters a ranking by the walls around the object's cell.
 */
#include "game/monster.hpp"

#include <cstdlib>

#include "game/demo.hpp"
#include "game/geometry.hpp"
#include "game/level_grid.hpp"
#include "game/levels.hpp"
#include "game/world.hpp"

namespace tolvane::vexo {

namespace {

constexpr int32_t monster_speed = 2;

}  // namespace

Monster::Monster(int col, int row) : Object(col, row) {
  dir = demo_draw_heading([] { return std::rand() & 3; });
}

void Monster::update() {
  // With speed 2, a monster starting at x = 48 reaches x = 96 after 24 ticks and decides again
  // there.
  if (x % cell_size == 0 && y % cell_size == 0) choose_direction();
  const int32_t pixels = speed();
  x += pixels * direction_dx(dir);
  y += pixels * direction_dy(dir);
  wrap_position(x, y);
}

int Monster::speed() { return monster_speed; }

direction_order seek_order(int32_t x, int32_t y) {
  const Object& player = *object_table[0];
  direction_order order;
  direction_preferences(order.data(), wrapped_offset_x(x, player.x), wrapped_offset_y(y, player.y));
  return order;
}

direction_order flee_order(int32_t x, int32_t y) {
  const direction_order seek = seek_order(x, y);
  return {seek[3], seek[2], seek[1], seek[0]};
}

bool wall_toward(int cx, int cy, int d) {
  return get_cell(cx + direction_dx(d), cy + direction_dy(d)) & cell_wall;
}

int choose_from_order(const Object& o, const direction_order& order) {
  // Masking keeps the heading within 0 to 3 for indexing struck.
  const int d = o.dir & 3;
  const int cx = o.x / cell_size;
  const int cy = o.y / cell_size;
  const int right = rotate_direction(d, 1);
  const int left = rotate_direction(d, 3);
  const bool ahead_wall = wall_toward(cx, cy, d);
  const bool right_wall = wall_toward(cx, cy, right);
  const bool left_wall = wall_toward(cx, cy, left);
  bool struck[4] = {false, false, false, false};
  struck[d] = ahead_wall;
  struck[right] = right_wall;
  struck[left] = left_wall;
  // Turning back is allowed only in a dead end; the cell behind is never looked at.
  struck[rotate_direction(d, 2)] = !(ahead_wall && right_wall && left_wall);
  for (const int candidate : order) {
    if (!struck[candidate]) return candidate;
  }
  // Reached only if every listed direction is struck; the heading is then kept.
  return o.dir;
}

void flee_direction(Object& o) { o.dir = choose_from_order(o, flee_order(o.x, o.y)); }

void player_cell(int& cx, int& cy) {
  const Object& player = *object_table[0];
  // Adding half a cell rounds to the nearest cell: x = 70 gives (70 + 24) / 48 = 1.
  cx = (player.x + cell_size / 2) / cell_size;
  cy = (player.y + cell_size / 2) / cell_size;
  wrap_cell(cx, cy);
}

}  // namespace tolvane::vexo
