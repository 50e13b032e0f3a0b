#include "game/screens.hpp"

#include <cstdio>

namespace tolvane::vexo {

bool dismisses_screen(const SDL_Event& e) {
  if (e.type == SDL_JOYBUTTONUP) return true;
  if (e.type != SDL_KEYDOWN) return false;
  switch (e.key.keysym.sym) {
    case SDLK_RIGHT:
    case SDLK_LEFT:
    case SDLK_DOWN:
    case SDLK_UP:
      return false;
    default:
      return true;
  }
}

int level_bonus(bool lost_life, int dots_left) {
  return 50 + (lost_life ? 0 : 100) + 2 * dots_left;
}

std::array<std::string, 4> level_complete_rows(bool lost_life, int dots_left) {
  std::array<std::string, 4> rows;
  char line[64];
  rows[0] = "Level complete:       50";
  if (!lost_life) rows[1] = "No lives lost:       100";
  if (dots_left > 0) {
    std::snprintf(line, sizeof line, "Remaining dots:%3dx2=%3d", dots_left, 2 * dots_left);
    rows[2] = line;
  }
  std::snprintf(line, sizeof line, "Total points:       %4d", level_bonus(lost_life, dots_left));
  rows[3] = line;
  return rows;
}

void show_help() {}

bool confirm_end_game() { return false; }

void level_complete_screen() {}

void congratulations_screen() {}

}  // namespace tolvane::vexo
