/*
 * Moves the power star and counts down the two short effects, choosing each one's sprite frame
 * from its timer or from the tick counter.
 */
#include "game/effects.hpp"

#include "game/canvas.hpp"
#include "game/geometry.hpp"
#include "game/monster.hpp"
#include "game/sprites.hpp"
#include "game/world.hpp"

namespace tolvane::vexo {

namespace {

constexpr int32_t star_speed = 2;
constexpr int32_t spark_ticks = 30;
constexpr int32_t dot_explode_ticks = 25;

// Counts an effect's timer down; the effect is over after the update that started at 1.
void count_down(int32_t& timer, bool& dead) {
  // The old value is compared before the decrement: a timer of 30 marks the effect dead on its
  // 30th update, leaving the timer at 0.
  if (timer-- <= 1) dead = true;
}

}  // namespace

BonusStar::BonusStar(int col, int row) : Object(col, row) {}

void BonusStar::update() {
  // The star picks a new heading only at a cell corner. Moving 2 pixels a tick along one axis from
  // a corner, it reaches the next one after 24 ticks on 48-pixel cells.
  if (x % cell_size == 0 && y % cell_size == 0) flee_direction(*this);
  x += star_speed * direction_dx(dir);
  y += star_speed * direction_dy(dir);
  wrap_position(x, y);
}

void BonusStar::draw(canvas& c, int sx, int sy) {
  c.draw_sprite(sx, sy, sprite_power_star + ((tick_counter / 2) & 1));
}

void BonusStar::choose_direction() { flee_direction(*this); }

Spark::Spark(int32_t px, int32_t py) : Object(0, 0), timer(spark_ticks) {
  x = px;
  y = py;
}

void Spark::update() { count_down(timer, dead); }

void Spark::draw(canvas& c, int sx, int sy) {
  // From 30 down to 0 the frame offset runs 3, then 2 for 29 to 20, 1 for 19 to 10, and 0 for 9 to
  // 0.
  c.draw_sprite(sx, sy, sprite_spark_first + timer / 10);
}

DotExplode::DotExplode(int col, int row) : Object(col, row), timer(dot_explode_ticks) {}

void DotExplode::update() { count_down(timer, dead); }

void DotExplode::draw(canvas& c, int sx, int sy) {
  // A timer of 25 shows the last frame minus 5, and 4 down to 0 show the last frame.
  c.draw_sprite(sx, sy, sprite_dot_explosion_last - timer / 5);
}

}  // namespace tolvane::vexo
