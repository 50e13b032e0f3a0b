#include "game/monsters.hpp"

#include <cstdlib>

#include "game/canvas.hpp"
#include "game/demo.hpp"
#include "game/geometry.hpp"
#include "game/level_grid.hpp"
#include "game/levels.hpp"
#include "game/path_finding.hpp"
#include "game/sprites.hpp"
#include "game/world.hpp"

namespace tolvane::vexo {

namespace {

constexpr int fast_speed = 4;
constexpr int slow_speed = 1;
constexpr int normal_speed = 2;
// How far ahead of the player the ambusher looks along a corridor, in cells.
constexpr int ambush_walk_limit = 16;

constexpr int no_overlay = -1;
constexpr int triangle_overlay = sprite_triangle_overlay_first;
constexpr int triangle_mark = sprite_triangle_marker;
constexpr int ew_overlay = sprite_slider_overlay_first;
constexpr int ns_overlay = sprite_slider_overlay_first + 1;
constexpr int ew_mark = sprite_slider_marker_first;
constexpr int ns_mark = sprite_slider_marker_first + 1;
constexpr int star_mark = sprite_star_marker;
// How far the direction mark is nudged toward the heading: the stars' mark sits further out.
constexpr int mark_nudge = 1;
constexpr int star_mark_nudge = 2;

// The body, then the two-frame overlay that alternates every 6 ticks, then the direction mark
// nudged toward the heading.
void draw_monster(canvas& c, int sx, int sy, int body, int overlay, int mark, int nudge,
                  int32_t dir) {
  c.draw_sprite(sx, sy, body);
  if (overlay != no_overlay) c.draw_sprite(sx, sy, overlay + ((tick_counter / 6) & 1));
  c.draw_sprite(sx + nudge * direction_dx(dir), sy + nudge * direction_dy(dir), mark);
}

struct surroundings {
  bool ahead_wall;
  bool right_wall;
  bool left_wall;
};

surroundings look_around(const Object& o) {
  const int cx = o.x / cell_size;
  const int cy = o.y / cell_size;
  return {wall_toward(cx, cy, o.dir), wall_toward(cx, cy, o.dir + 1),
          wall_toward(cx, cy, o.dir + 3)};
}

int turn_right(int32_t d) { return rotate_direction(d, 1); }
int turn_left(int32_t d) { return rotate_direction(d, 3); }
int reverse(int32_t d) { return rotate_direction(d, 2); }

// The new heading of a wall follower whose way ahead is walled: back out of a dead end, turn
// toward the one open side, or take the side the walker chose when both are open.
int turn_at_wall(const surroundings& s, int d, bool choose_right) {
  if (s.right_wall && s.left_wall) return reverse(d);
  if (s.right_wall) return turn_left(d);
  if (s.left_wall) return turn_right(d);
  return choose_right ? turn_right(d) : turn_left(d);
}

bool power_on() { return power_timer != 0; }

int draw_decision_value() {
  return demo_draw([] { return std::rand() & 3; });
}

// Heads along the first step of a shortest way to the cell, or flees from the unchanged heading
// when the cell is out of reach.
void chase(Object& o, int tx, int ty) {
  const int d = find_path(o.x / cell_size, o.y / cell_size, tx, ty);
  if (d >= 0) {
    o.dir = d;
  } else {
    flee_direction(o);
  }
}

void chase_player(Object& o) {
  int tx = 0;
  int ty = 0;
  player_cell(tx, ty);
  chase(o, tx, ty);
}

bool open_toward(int cx, int cy, int d) { return !wall_toward(cx, cy, d); }

// The one way on from a cell entered heading walk_dir (left, ahead or right; never back), or
// -1 at a dead end or a junction.
int single_way_on(int cx, int cy, int walk_dir) {
  int open_count = 0;
  int open_dir = 0;
  for (const int d : {turn_left(walk_dir), walk_dir, turn_right(walk_dir)}) {
    if (open_toward(cx, cy, d)) {
      ++open_count;
      open_dir = d;
    }
  }
  return open_count == 1 ? open_dir : -1;
}

// Moves (wx, wy) along a corridor, heading walk_dir, while it has exactly one way on: it stops
// at the corridor's next junction or dead end, or 16 cells on, whichever is nearer, and one
// cell short of the walker's own cell (own_x, own_y) should the corridor lead there.
void walk_corridor(int& wx, int& wy, int walk_dir, int own_x, int own_y) {
  for (int steps = 0; steps < ambush_walk_limit; ++steps) {
    const int way = single_way_on(wx, wy, walk_dir);
    if (way < 0) return;
    int nx = wx + direction_dx(way);
    int ny = wy + direction_dy(way);
    wrap_cell(nx, ny);
    if (nx == own_x && ny == own_y) return;
    wx = nx;
    wy = ny;
    walk_dir = way;
  }
}

}  // namespace

BlueTriangle::BlueTriangle(int col, int row) : Monster(col, row) {}

void BlueTriangle::choose_direction() {
  const surroundings s = look_around(*this);
  // The value is drawn at every decision, used or not, so the stream stays in step.
  const int r = draw_decision_value() & 3;
  const int d = dir & 3;
  if (s.ahead_wall) {
    dir = turn_at_wall(s, d, r >= 2);
    return;
  }
  if (s.right_wall && s.left_wall) return;
  if (s.right_wall) {
    if (r == 0) dir = turn_left(d);
  } else if (s.left_wall) {
    if (r == 0) dir = turn_right(d);
  } else if (r == 0) {
    dir = turn_right(d);
  } else if (r == 1) {
    dir = turn_left(d);
  }
}

void BlueTriangle::draw(canvas& c, int sx, int sy) {
  draw_monster(c, sx, sy, sprite_blue_triangle, triangle_overlay, triangle_mark, mark_nudge, dir);
}

RedTriangle::RedTriangle(int col, int row) : Monster(col, row) {}

void RedTriangle::choose_direction() {
  if (power_on()) {
    flee_direction(*this);
    return;
  }
  dir = choose_from_order(*this, seek_order(x, y));
}

void RedTriangle::draw(canvas& c, int sx, int sy) {
  draw_monster(c, sx, sy, sprite_red_triangle, triangle_overlay, triangle_mark, mark_nudge, dir);
}

PurpleTriangle::PurpleTriangle(int col, int row) : Monster(col, row) {}

void PurpleTriangle::choose_direction() {
  const surroundings s = look_around(*this);
  const int d = dir & 3;
  if (!s.right_wall) {
    dir = turn_right(d);
  } else if (!s.ahead_wall) {
    dir = d;
  } else if (!s.left_wall) {
    dir = turn_left(d);
  } else {
    dir = reverse(d);
  }
}

void PurpleTriangle::draw(canvas& c, int sx, int sy) {
  draw_monster(c, sx, sy, sprite_purple_triangle, triangle_overlay, triangle_mark, mark_nudge, dir);
}

NSSlider::NSSlider(int col, int row) : Monster(col, row) {
  dir = demo_draw_heading([] { return std::rand() % 2 == 0 ? 2 : 0; });
}

void NSSlider::choose_direction() {
  if (wall_toward(x / cell_size, y / cell_size, dir)) dir = reverse(dir);
}

void NSSlider::draw(canvas& c, int sx, int sy) {
  draw_monster(c, sx, sy, sprite_ns_slider, ns_overlay, ns_mark, mark_nudge, dir);
}

EWSlider::EWSlider(int col, int row) : NSSlider(col, row) {
  dir = demo_draw_heading([] { return std::rand() % 2 == 0 ? 3 : 1; });
}

void EWSlider::draw(canvas& c, int sx, int sy) {
  draw_monster(c, sx, sy, sprite_ew_slider, ew_overlay, ew_mark, mark_nudge, dir);
}

CyanTriangle::CyanTriangle(int col, int row, uint8_t variant)
    : Monster(col, row), variant(variant) {}

void CyanTriangle::choose_direction() {
  if (power_on()) {
    flee_direction(*this);
    return;
  }
  const Object& player = *object_table[0];
  int wx = 0;
  int wy = 0;
  player_cell(wx, wy);
  const int walk_dir = variant == 0 ? (player.dir & 3) : reverse(player.dir);
  walk_corridor(wx, wy, walk_dir, x / cell_size, y / cell_size);
  chase(*this, wx, wy);
}

void CyanTriangle::draw(canvas& c, int sx, int sy) {
  draw_monster(c, sx, sy, sprite_cyan_triangle + (variant == 0 ? 0 : 1), triangle_overlay,
               triangle_mark, mark_nudge, dir);
}

RedSlider::RedSlider(int col, int row, uint8_t variant) : Monster(col, row), variant(variant) {}

void RedSlider::choose_direction() {
  if (power_on()) {
    flee_direction(*this);
    return;
  }
  chase_player(*this);
}

int RedSlider::speed() {
  const bool across = (dir & 1) == 1;
  const bool fast = variant == 0 ? across : !across;
  return fast ? fast_speed : slow_speed;
}

void RedSlider::draw(canvas& c, int sx, int sy) {
  if (variant == 0) {
    draw_monster(c, sx, sy, sprite_red_slider, ew_overlay, ew_mark, mark_nudge, dir);
  } else {
    draw_monster(c, sx, sy, sprite_red_slider + 1, ns_overlay, ns_mark, mark_nudge, dir);
  }
}

GreenStar::GreenStar(int col, int row) : Monster(col, row) {}

void GreenStar::choose_direction() {
  const surroundings s = look_around(*this);
  const int r = draw_decision_value();
  if (!s.ahead_wall) return;
  dir = turn_at_wall(s, dir & 3, r % 2 == 1);
}

int GreenStar::speed() { return fast_speed; }

void GreenStar::draw(canvas& c, int sx, int sy) {
  draw_monster(c, sx, sy, sprite_green_star, no_overlay, star_mark, star_mark_nudge, dir);
}

RedStar::RedStar(int col, int row) : Monster(col, row), charging(false) {}

void RedStar::choose_direction() {
  if (!charging && !power_on()) {
    const Object& player = *object_table[0];
    if (player.x == x) {
      dir = wrapped_offset_y(y, player.y) < 0 ? 0 : 2;
      charging = true;
    } else if (player.y == y) {
      dir = wrapped_offset_x(x, player.x) < 0 ? 3 : 1;
      charging = true;
    }
  }
  // A charge ends at the first wall ahead, and one aimed straight at a wall never starts.
  if (wall_toward(x / cell_size, y / cell_size, dir)) {
    charging = false;
  } else if (charging) {
    return;
  }
  if (power_on()) {
    flee_direction(*this);
    return;
  }
  chase_player(*this);
}

int RedStar::speed() { return charging ? fast_speed : normal_speed; }

void RedStar::draw(canvas& c, int sx, int sy) {
  draw_monster(c, sx, sy, sprite_red_star, no_overlay, star_mark, star_mark_nudge, dir);
}

GoldStar::GoldStar(int col, int row) : Monster(col, row) {}

void GoldStar::choose_direction() {
  if (!wall_toward(x / cell_size, y / cell_size, dir)) return;
  if (power_on()) {
    flee_direction(*this);
    return;
  }
  chase_player(*this);
}

int GoldStar::speed() { return fast_speed; }

void GoldStar::draw(canvas& c, int sx, int sy) {
  draw_monster(c, sx, sy, sprite_gold_star, no_overlay, star_mark, star_mark_nudge, dir);
}

}  // namespace tolvane::vexo
