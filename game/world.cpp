/*
 * Holds the game world's shared state (the object table with the player in slot 0, score, lives,
 * level and flags) and advances it one tick at a time. spawn_level fills the table from the
 * level's spawn codes and places a bonus star. world_tick either replays a recorded input byte or
 * takes platform events and reads keyboard and joystick; step_world then updates every object,
 * lets overlapping pairs collide and removes dead objects. Tick inputs and star cells go to
 * demo_put, and playback reads them back from demo_get in that same order.
 */
#include "game/world.hpp"

#include <SDL.h>

#include <cstdlib>

#include "game/config.hpp"
#include "game/demo.hpp"
#include "game/effects.hpp"
#include "game/geometry.hpp"
#include "game/joystick.hpp"
#include "game/level_grid.hpp"
#include "game/levels.hpp"
#include "game/monster.hpp"
#include "game/monsters.hpp"
#include "game/object.hpp"
#include "game/player.hpp"
#include "game/screens.hpp"
#include "game/shell.hpp"
#include "game/sound.hpp"

namespace tolvane::vexo {

std::array<std::unique_ptr<Object>, object_slot_count> object_table;
world_flags game_flags;
int32_t score = 0;
int32_t lives = 0;
int32_t current_level = 0;
int32_t power_timer = 0;
int32_t kill_bonus = first_kill_bonus;
uint32_t tick_clock = 0;
int32_t tick_counter = 0;
bool lost_life = false;

namespace {

// The star keeps its distance from a fresh player: at least this many pixels to the left and
// above it, measured the short way across the wrap.
constexpr int star_min_offset = 3 * cell_size;
// Each try picks a random cell; after 255 rejected tries the life gets no star.
constexpr int star_tries = 255;
// About half of a joystick axis's full deflection in SDL's -32768 to 32767 range.
constexpr int joystick_threshold = 16384;

// The object a spawn code of the level text creates, or null for the codes that place nothing.
Object* make_spawn(int code, int col, int row) {
  // Codes 0, 6 and any above 13 spawn nothing; 7 and 8, and 9 and 10, give variants 0 and 1 of one
  // kind.
  switch (code) {
    case 1:
      return new BlueTriangle(col, row);
    case 2:
      return new RedTriangle(col, row);
    case 3:
      return new PurpleTriangle(col, row);
    case 4:
      return new NSSlider(col, row);
    case 5:
      return new EWSlider(col, row);
    case 7:
      return new CyanTriangle(col, row, 0);
    case 8:
      return new CyanTriangle(col, row, 1);
    case 9:
      return new RedSlider(col, row, 0);
    case 10:
      return new RedSlider(col, row, 1);
    case 11:
      return new GreenStar(col, row);
    case 12:
      return new RedStar(col, row);
    case 13:
      return new GoldStar(col, row);
    default:
      return nullptr;
  }
}

// Whether two coordinates lie less than one cell apart, directly or across the wrap.
bool overlap_along(int32_t a, int32_t b, int32_t map_size) {
  const int32_t low = a < b ? a : b;
  const int32_t high = a < b ? b : a;
  // The second test measures the gap the other way round the map: a = 5, b = 310 and map_size 320
  // give a direct gap of 305 but a wrapped gap of 15.
  return high - low < cell_size || low + map_size - high < cell_size;
}

bool overlap(const Object& a, const Object& b, int32_t map_width, int32_t map_height) {
  return overlap_along(a.y, b.y, map_height) && overlap_along(a.x, b.x, map_width);
}

// Any key or joystick button ends a pause; the clock restarts so the paused time is not
// caught up in a burst of ticks.
void resume_if_paused() {
  if (!game_flags.paused) return;
  game_flags.paused = false;
  reset_tick_clock();
}

void handle_key_press(const SDL_Event& e) {
  resume_if_paused();
  switch (e.key.keysym.sym) {
    case SDLK_ESCAPE:
      if (confirm_end_game()) {
        lives = 0;
        game_flags.running = false;
      }
      // Restarted whether or not the game ends, so time spent in the dialog is not caught up as
      // ticks.
      reset_tick_clock();
      break;
    case SDLK_F1:
      show_help();
      reset_tick_clock();
      break;
    default:
      break;
  }
}

}  // namespace

void add_object(Object* obj) {
  for (auto& slot : object_table) {
    if (!slot) {
      slot.reset(obj);
      return;
    }
  }
  // With every slot taken, the new object is deleted instead of added.
  delete obj;
}

void clear_objects() {
  for (auto& slot : object_table) slot.reset();
}

void spawn_level() {
  clear_objects();
  // The table was just cleared, so the player lands in slot 0, which spawn_power_star reads and
  // the removal loop in step_world never clears.
  add_object(new Player(player_start_x(current_level), player_start_y(current_level)));
  const int width = level_width(current_level);
  const int height = level_height(current_level);
  for (int row = 0; row < height; ++row) {
    for (int col = 0; col < width; ++col) {
      if (Object* obj = make_spawn(level_spawn_code(current_level, col, row), col, row)) {
        add_object(obj);
      }
    }
  }
  game_flags.running = true;
  // A live game starts paused until a key or joystick button; a demo runs at once.
  game_flags.paused = !is_playing_demo();
  spawn_power_star();
}

void spawn_power_star() {
  if (is_playing_demo()) {
    const int col = demo_get();
    const int row = demo_get();
    // A recording whose star search failed marks the life as starless, so it replays exactly.
    if (col == demo_no_star && row == demo_no_star) return;
    add_object(new BonusStar(col, row));
    return;
  }
  const Object& player = *object_table[0];
  const int width = level_width(current_level);
  const int height = level_height(current_level);
  for (int tries = 0; tries < star_tries; ++tries) {
    int col = std::rand() % width;
    int row = std::rand() % height;
    wrap_cell(col, row);
    if (wrapped_offset_x(cell_size * col, player.x) < star_min_offset) continue;
    if (wrapped_offset_y(cell_size * row, player.y) < star_min_offset) continue;
    if (get_cell(col, row) & cell_wall) continue;
    // The chosen cell is recorded so playback places the same star without calling rand.
    demo_put(static_cast<uint8_t>(col));
    demo_put(static_cast<uint8_t>(row));
    add_object(new BonusStar(col, row));
    return;
  }
  demo_put(demo_no_star);
  demo_put(demo_no_star);
}

bool take_world_events() {
  SDL_Event e;
  while (poll_event(&e)) {
    switch (e.type) {
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST) game_flags.paused = true;
        break;
      case SDL_KEYDOWN:
        handle_key_press(e);
        break;
      case SDL_KEYUP:
        // Pauses on P's release: its press already went through handle_key_press, which resumes,
        // so P always leaves the game paused.
        if (e.key.keysym.sym == SDLK_p) game_flags.paused = true;
        break;
      case SDL_JOYBUTTONUP:
        resume_if_paused();
        break;
      default:
        break;
    }
  }
  // False while paused, so world_tick skips the step and no input is recorded for that tick.
  return !game_flags.paused;
}

uint8_t read_controls() {
  const Uint8* keys = SDL_GetKeyboardState(nullptr);
  bool up = keys[SDL_SCANCODE_UP] || keys[SDL_SCANCODE_KP_8] || keys[SDL_SCANCODE_W];
  bool down = keys[SDL_SCANCODE_DOWN] || keys[SDL_SCANCODE_KP_2] || keys[SDL_SCANCODE_S];
  bool left = keys[SDL_SCANCODE_LEFT] || keys[SDL_SCANCODE_KP_4] || keys[SDL_SCANCODE_A];
  bool right = keys[SDL_SCANCODE_RIGHT] || keys[SDL_SCANCODE_KP_6] || keys[SDL_SCANCODE_D];
  const int jx = joystick_x();
  const int jy = joystick_y();
  right = right || jx > joystick_threshold;
  left = left || jx < -joystick_threshold;
  down = down || jy > joystick_threshold;
  up = up || jy < -joystick_threshold;
  return static_cast<uint8_t>((up ? input_up : 0) | (down ? input_down : 0) |
                              (left ? input_left : 0) | (right ? input_right : 0));
}

void step_world(uint8_t input) {
  demo_put(input);
  game_flags.up = input & input_up;
  game_flags.down = input & input_down;
  game_flags.left = input & input_left;
  game_flags.right = input & input_right;

  // A slot is read when its turn comes, so an object added into a later slot during the pass
  // (the player's dot explosion) is updated in the same tick.
  for (auto& slot : object_table) {
    if (slot) slot->update();
  }

  const int32_t map_width = cell_size * level_width(current_level);
  const int32_t map_height = cell_size * level_height(current_level);
  // Each pair is tested once, with j below i, and both objects get collide; an object marked dead
  // here still meets later pairs in this tick, since removal waits for the loop below.
  for (int i = 1; i < object_slot_count; ++i) {
    for (int j = 0; j < i; ++j) {
      Object* a = object_table[j].get();
      Object* b = object_table[i].get();
      if (!a || !b) continue;
      if (!overlap(*a, *b, map_width, map_height)) continue;
      a->collide(b);
      b->collide(a);
    }
  }

  // Starts at 1: slot 0, the player, is never removed even when dead.
  for (int i = 1; i < object_slot_count; ++i) {
    if (object_table[i] && object_table[i]->dead) object_table[i].reset();
  }
  ++tick_counter;
}

void world_tick() {
  if (is_playing_demo()) {
    // Playback takes no platform events, so this path neither pauses nor reacts to keys.
    step_world(static_cast<uint8_t>(demo_get()));
    return;
  }
  if (!take_world_events()) return;
  step_world(read_controls());
}

bool is_game_over() { return !game_flags.running; }

bool is_level_cleared() {
  // Cleared when no dots are left or no Monster remains in slots 1 onward; objects of other
  // classes do not keep the level going.
  if (count_dots() == 0) return true;
  for (int i = 1; i < object_slot_count; ++i) {
    if (dynamic_cast<const Monster*>(object_table[i].get())) return false;
  }
  return true;
}

void add_points(int points) {
  const int32_t old = score;
  score = old + points;
  // One life per thousand boundary crossed: 950 + 120 gives 1, 1980 + 1100 gives 2; a loss of
  // points gives none.
  const int32_t gained = score / 1000 - old / 1000;
  if (gained > 0) {
    lives += gained;
    play_sound(sound_extra_life);
  }
  // Demo playback adds to the score but not to the level's statistics.
  if (!is_playing_demo()) add_to_statistic(level_stats[current_level].points, points);
}

void reset_tick_clock() { tick_clock = SDL_GetTicks(); }

}  // namespace tolvane::vexo
