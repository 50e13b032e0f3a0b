#include "game/player.hpp"

#include "game/canvas.hpp"
#include "game/effects.hpp"
#include "game/geometry.hpp"
#include "game/level_grid.hpp"
#include "game/levels.hpp"
#include "game/monster.hpp"
#include "game/sound.hpp"
#include "game/sprites.hpp"
#include "game/world.hpp"

namespace tolvane::vexo {

namespace {

constexpr int32_t player_speed = 3;
constexpr int32_t death_ticks = 50;
// death_timer's value while the player lives.
constexpr int32_t alive = -1;
constexpr int32_t power_ticks = 600;
constexpr int32_t star_points = 50;
// In its last 120 ticks the power look blinks every 20 ticks, so the player sees it ending.
constexpr int32_t power_warning_ticks = 120;

// The player's pictures: seven normal ones (four animation frames, then the marks for right,
// down and left), seven powered ones in the same order; the dying frames count back from the
// last.
constexpr int sprite_normal = sprite_player_first;
constexpr int sprite_powered = sprite_player_first + 7;
constexpr int sprite_dying_last = sprite_player_last;

}  // namespace

Player::Player(int col, int row) : Object(col, row), death_timer(alive) { power_timer = 0; }

void Player::update() {
  if (death_timer != alive) {
    if (death_timer-- <= 1) game_flags.running = false;
    return;
  }
  if (power_timer != 0) --power_timer;

  // Horizontal input counts on a row and vertical input on a column; vertical comes second, so
  // it wins on a cell when both are held.
  if (y % cell_size == 0) {
    if (game_flags.left && !game_flags.right) dir = 3;
    if (game_flags.right && !game_flags.left) dir = 1;
  }
  if (x % cell_size == 0) {
    if (game_flags.up && !game_flags.down) dir = 0;
    if (game_flags.down && !game_flags.up) dir = 2;
  }

  if (x % cell_size == 0 && y % cell_size == 0) {
    const int nx = x / cell_size + direction_dx(dir);
    const int ny = y / cell_size + direction_dy(dir);
    const uint8_t next = get_cell(nx, ny);
    if (next & cell_wall) return;
    // The dot is eaten as the player sets off into its cell, not on arrival.
    if (next == cell_dot) {
      add_points(1);
      play_sound(sound_dot);
      clear_cell(nx, ny);
      add_object(new DotExplode(nx, ny));
    }
  }
  x += player_speed * direction_dx(dir);
  y += player_speed * direction_dy(dir);
  wrap_position(x, y);
}

void Player::collide(Object* other) {
  if (!other || death_timer != alive) return;
  if (dynamic_cast<Monster*>(other)) {
    if (power_timer == 0) {
      death_timer = death_ticks;
      play_sound(sound_death);
      return;
    }
    play_sound(sound_kill);
    add_object(new Spark(other->x, other->y));
    other->dead = true;
    add_points(kill_bonus);
    kill_bonus *= 2;
    return;
  }
  if (dynamic_cast<BonusStar*>(other)) {
    play_sound(sound_power_star);
    add_points(star_points);
    other->dead = true;
    power_timer = power_ticks;
    kill_bonus = first_kill_bonus;
  }
}

void Player::draw(canvas& c, int sx, int sy) {
  if (death_timer != alive) {
    if (death_timer < 10) return;
    c.draw_sprite(sx, sy, sprite_dying_last - (death_timer - 10) / 10);
    return;
  }
  const bool powered_look =
      power_timer > 0 && (power_timer > power_warning_ticks || (power_timer / 20) % 2 == 1);
  const int base = powered_look ? sprite_powered : sprite_normal;
  c.draw_sprite(sx, sy, base + ((tick_counter / 4) & 3));
  if (dir != 0) c.draw_sprite(sx, sy, base + 3 + dir);
}

}  // namespace tolvane::vexo
