/*
 * Runs the game's modal screens, each in a loop of its own. Each pass redraws a whole frame into
 * the back buffer, presents it, then drains the pending events. The box screens draw the frozen
 * world under a centred text box through `present_world_box`, and `show_until_dismissed` leaves
 * only on an event that `dismisses_screen` accepts. The level-complete screen counts the dots left
 * and adds the bonus to the score before showing it, so the points are already awarded while the
 * box is up.
 */
#include "game/screens.hpp"

#include <cstdio>

#include "game/canvas.hpp"
#include "game/level_grid.hpp"
#include "game/shell.hpp"
#include "game/sound.hpp"
#include "game/sprites.hpp"
#include "game/view.hpp"
#include "game/world.hpp"

namespace tolvane::vexo {

namespace {

const char* const help_pages[2] = {
    "Vexo is a game of fast reflexes and\n"
    "planning.  You must collect all of the\n"
    "dots in each level without being\n"
    "touched by the monsters that inhabit\n"
    "it.\n"
    "\n"
    "Here are some of the elements you will\n"
    "encounter:\n"
    "\n"
    "   This is you.  Use the arrow keys to\n"
    "   move through the maze.\n"
    "   \n"
    "\n"
    "   This is a dot.  You can pop a dot\n"
    "   by touching it.  When you have\n"
    "   popped all of the dots in a level,\n"
    "you advance to the next level.\n"
    "\n"
    "   This is a monster.  There are many\n"
    "   different kinds of monsters.  Some\n"
    "   monsters move randomly, others move\n"
    "along a predetermined path, and still\n"
    "others actively seek you out.\n"
    "Touching a monster will kill you.\n",

    "   This is a power star.  If you touch\n"
    "   the power star, you will turn green\n"
    "   for a short time.  While you are\n"
    "green, the tables are turned: if you\n"
    "touch a monster, the monster dies.\n"
    "Kill all monsters this way and you\n"
    "will immediately advance to the next\n"
    "level.\n"
    "\n"
    "Keyboard controls:\n"
    "Arrow keys - move around\n"
    "P          - pause game\n"
    "F1         - help\n"
    "ESC        - quit game\n"
    "\n"
    "You can also control movement with a\n"
    "joystick or gamepad if you have one.\n",
};

// One footer per page, drawn at the bottom of the frame; page 0 only points down and page 1 only
// points up, matching the two-page range of `help_page_after_key`.
const char* const help_footers[2] = {
    "Press down for more, escape to exit.",
    "Press up for previous, escape to exit.",
};

// The pictures in the indented lines of each page.
void draw_help_pictures(const canvas& c, int page) {
  // The sprites are placed at fixed frame positions chosen to sit beside the indented text lines
  // of `help_pages`, so editing a page's text can misalign them.
  if (page == 0) {
    // The player facing down: its first frame and its mark for down.
    c.draw_sprite(16, 160, sprite_player_first);
    c.draw_sprite(16, 160, sprite_player_first + 5);
    c.draw_sprite(16, 224, sprite_dot);
    c.draw_sprite(16, 304, sprite_blue_triangle);
    c.draw_sprite(16, 304, sprite_triangle_overlay_first);
    c.draw_sprite(17, 304, sprite_triangle_marker);
  } else {
    c.draw_sprite(16, 16, sprite_power_star);
  }
}

// Draws the frozen world with a centred box of text rows over it and presents the frame.
// Empty rows leave their line blank.
template <size_t N>
void present_world_box(int cols, const std::array<std::string, N>& rows) {
  const int x = centred_box_x(cols);
  const int y = centred_box_y(static_cast<int>(N));
  {
    canvas c(back_buffer());
    draw_world(c);
    draw_box(c, x, y, cols, static_cast<int>(N));
    for (size_t i = 0; i < N; ++i)
      if (!rows[i].empty())
        draw_text(c, x, y + glyph_size * static_cast<int>(i), rows[i].c_str(), sprite_font);
  }
  present_frame();
}

// Shows the box until an event passes the dismiss rule.
template <size_t N>
void show_until_dismissed(int cols, const std::array<std::string, N>& rows) {
  // The box is redrawn on every pass, not only after an event.
  for (;;) {
    present_world_box(cols, rows);
    SDL_Event e;
    while (poll_event(&e) != 0)
      if (dismisses_screen(e)) return;
  }
}

}  // namespace

bool is_arrow_key(SDL_Keycode sym) {
  return sym == SDLK_RIGHT || sym == SDLK_LEFT || sym == SDLK_DOWN || sym == SDLK_UP;
}

bool dismisses_screen(const SDL_Event& e) {
  // A button release, not a press, ends the screen.
  if (e.type == SDL_JOYBUTTONUP) return true;
  return e.type == SDL_KEYDOWN && !is_arrow_key(e.key.keysym.sym);
}

int help_page_after_key(int page, SDL_Keycode key) {
  // Moves one page back or forward and clamps to pages 0 and 1: on page 1, Down leaves the page at
  // 1; on page 0, Up leaves it at 0.
  switch (key) {
    case SDLK_PAGEUP:
    case SDLK_LEFT:
    case SDLK_UP:
      return page > 0 ? page - 1 : page;
    case SDLK_PAGEDOWN:
    case SDLK_RIGHT:
    case SDLK_DOWN:
      return page < 1 ? page + 1 : page;
    default:
      return page;
  }
}

// Example: a level finished without losing a life and with 3 dots left gives 50 + 100 + 2 * 3 =
// 156.
int level_bonus(bool lost, int dots_left) { return 50 + (lost ? 0 : 100) + 2 * dots_left; }

std::array<std::string, 4> level_complete_rows(bool lost, int dots_left) {
  std::array<std::string, 4> rows;
  char line[64];
  // Each row is 24 characters wide, the box width used by `level_complete_screen`; the padded
  // number formats keep the figures right-aligned in one column.
  rows[0] = "Level complete:       50";
  if (!lost) rows[1] = "No lives lost:       100";
  if (dots_left > 0) {
    std::snprintf(line, sizeof line, "Remaining dots:%3dx2=%3d", dots_left, 2 * dots_left);
    rows[2] = line;
  }
  std::snprintf(line, sizeof line, "Total points:       %4d", level_bonus(lost, dots_left));
  rows[3] = line;
  return rows;
}

void show_help() {
  int page = 0;
  for (;;) {
    {
      canvas c(back_buffer());
      c.fill_rect(0, 0, frame_width, frame_height, c.pack_color(0, 0, 0));
      draw_text(c, 16, 16, help_pages[page], sprite_font);
      draw_text(c, 16, 448, help_footers[page], sprite_font);
      draw_help_pictures(c, page);
    }
    present_frame();
    SDL_Event e;
    // Every key pressed since the last frame is applied before the next redraw, so two quick Down
    // presses still end on page 1.
    while (poll_event(&e) != 0) {
      if (e.type != SDL_KEYDOWN) continue;  // joystick buttons included
      if (e.key.keysym.sym == SDLK_ESCAPE) return;
      page = help_page_after_key(page, e.key.keysym.sym);
    }
  }
}

bool confirm_end_game() {
  const std::array<std::string, 1> rows = {"End game?"};
  for (;;) {
    present_world_box(9, rows);
    SDL_Event e;
    // Any key press ends the question; only y answers yes.
    while (poll_event(&e) != 0)
      if (e.type == SDL_KEYDOWN) return e.key.keysym.sym == SDLK_y;
  }
}

void level_complete_screen() {
  // The dots are counted before the bonus is added, and the same count is used for both the score
  // and the rows shown.
  const int dots = count_dots();
  add_points(level_bonus(lost_life, dots));
  show_until_dismissed(24, level_complete_rows(lost_life, dots));
}

void congratulations_screen() {
  play_sound(sound_fanfare);
  // Both rows are 22 characters wide, matching the box width passed below.
  const std::array<std::string, 2> rows = {"   Congratulations!   ", "You have won the game."};
  show_until_dismissed(22, rows);
}

}  // namespace tolvane::vexo
