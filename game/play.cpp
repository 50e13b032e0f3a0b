#include "game/play.hpp"

#include <SDL.h>

#include "game/canvas.hpp"
#include "game/config.hpp"
#include "game/demo.hpp"
#include "game/high_scores.hpp"
#include "game/level_grid.hpp"
#include "game/levels.hpp"
#include "game/screens.hpp"
#include "game/shell.hpp"
#include "game/view.hpp"
#include "game/world.hpp"

namespace tolvane::vexo {

namespace {

constexpr int max_ticks_per_frame = 5;
constexpr int spare_lives = 5;

void draw_frame() {
  canvas c(back_buffer());
  draw_world(c);
  present_frame();
}

void finish_level() {
  stop_demo_recording();
  add_to_statistic(level_stats[current_level].completions, 1);
  level_complete_screen();
  if (current_level == level_count - 1) congratulations_screen();
  lost_life = false;
  current_level = next_level(current_level);
  if (current_level > highest_level_reached) highest_level_reached = current_level;
  build_level_grid();
  spawn_level();
}

// Ends the life just lost; false when it was the last and the game is over.
bool finish_life() {
  stop_demo_recording();
  add_to_statistic(level_stats[current_level].deaths, 1);
  lost_life = true;
  if (lives < 1) return false;
  lives -= 1;
  // The grid is kept: the dots eaten in the lost life stay eaten.
  spawn_level();
  return true;
}

}  // namespace

int first_level(int start) {
  if (start == 0) return 1;
  if (start == 1) return 0;
  return start;
}

int next_level(int level) {
  if (level == 0) return 2;
  if (level == 1) return 0;
  if (level >= level_count - 1) return 0;
  return level + 1;
}

bool advance_game() {
  if (is_level_cleared()) finish_level();
  // A level cleared in the tick that ended the life still counts: the new level's spawn has
  // replaced the dying player.
  return !is_game_over() || finish_life();
}

bool claim_due_tick(uint32_t now, int pass) {
  if (!(now > tick_clock + tick_ms)) return false;
  tick_clock += tick_ms;
  return pass <= max_ticks_per_frame;
}

void play_game(int start) {
  score = 0;
  lives = spare_lives;
  current_level = first_level(start);
  // Every game is recorded over the last one, as the per-user demo 0.
  start_demo_recording(0, current_level);
  build_level_grid();
  spawn_level();
  reset_tick_clock();
  lost_life = false;
  for (;;) {
    draw_frame();
    for (int pass = 1; claim_due_tick(SDL_GetTicks(), pass); ++pass) {
      world_tick();
      if (!advance_game()) {
        enter_high_score();
        return;
      }
    }
  }
}

}  // namespace tolvane::vexo
