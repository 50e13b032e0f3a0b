/*
 * Torus arithmetic and direction tables. Positions and cells wrap by the grid last built. Shortest
 * signed offsets use the current level's size. Directions are ranked for steering toward a target.
 */
#include "game/geometry.hpp"

#include <cstdlib>

#include "game/level_grid.hpp"
#include "game/levels.hpp"
#include "game/world.hpp"

namespace tolvane::vexo {

namespace {

// Every caller's coordinate lies at most one map away, so each loop runs at most once.
void wrap_into(int& v, int size) {
  while (v >= size) v -= size;
  while (v < 0) v += size;
}

int wrapped_offset(int a, int b, int map_size) {
  const int d = b - a;
  // With a 480-pixel map, a = 100 and b = 450 give d = 350, which is not under 240, so the result
  // is 350 - 480 = -130. At exactly 240 with b > a the result is -240.
  if (std::abs(d) < map_size / 2) return d;
  return b < a ? d + map_size : d - map_size;
}

// Indexed by direction. Up has dy -1 because screen y grows downward.
constexpr int unit_dx[4] = {0, 1, 0, -1};
constexpr int unit_dy[4] = {-1, 0, 1, 0};

}  // namespace

void wrap_position(int& x, int& y) {
  wrap_into(x, cell_size * grid_width);
  wrap_into(y, cell_size * grid_height);
}

void wrap_cell(int& cx, int& cy) {
  wrap_into(cx, grid_width);
  wrap_into(cy, grid_height);
}

int wrapped_offset_x(int a, int b) {
  return wrapped_offset(a, b, cell_size * level_width(current_level));
}

int wrapped_offset_y(int a, int b) {
  return wrapped_offset(a, b, cell_size * level_height(current_level));
}

int wrapped_offset_x(const Object& from, const Object& to) {
  return wrapped_offset_x(from.x, to.x);
}

int wrapped_offset_y(const Object& from, const Object& to) {
  return wrapped_offset_y(from.y, to.y);
}

// The & 3 keeps the result in 0 to 3, so 3 + 1 gives 0.
int rotate_direction(int d, int turn) { return (d + turn) & 3; }

int direction_dx(int d) { return unit_dx[d & 3]; }

int direction_dy(int d) { return unit_dy[d & 3]; }

void direction_preferences(int out[4], int dx, int dy) {
  const int toward_x = dx > 0 ? 1 : 3;
  const int toward_y = dy > 0 ? 2 : 0;
  // XOR with 2 swaps 1 with 3 and 0 with 2, which reverses the direction.
  const int away_x = toward_x ^ 2;
  const int away_y = toward_y ^ 2;
  // For dx = 5 and dy = -10, |dx| < |dy|, so the order is up, right, left, down.
  if (std::abs(dx) >= std::abs(dy)) {
    out[0] = toward_x;
    out[1] = toward_y;
    out[2] = away_y;
    out[3] = away_x;
  } else {
    out[0] = toward_y;
    out[1] = toward_x;
    out[2] = away_x;
    out[3] = away_y;
  }
}

}  // namespace tolvane::vexo
