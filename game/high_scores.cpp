#include "game/high_scores.hpp"

#include <SDL.h>

#include <cstdio>
#include <cstring>

#include "game/canvas.hpp"
#include "game/config.hpp"
#include "game/screens.hpp"
#include "game/shell.hpp"
#include "game/sprites.hpp"
#include "game/text_entry.hpp"
#include "game/view.hpp"
#include "game/world.hpp"

namespace tolvane::vexo {

namespace {

constexpr int table_x = 88;
constexpr int table_y = 80;
// The rank, a period and a blank take four columns before the name.
constexpr int name_x = table_x + 4 * glyph_size;

// The world as the game left it, the box and the 20 rows.
void draw_table(canvas& c) {
  draw_world(c);
  draw_box(c, table_x, table_y, 30, high_score_count);
  for (int i = 0; i < high_score_count; ++i) {
    char row[64];
    std::snprintf(row, sizeof row, "%2d. %-16.15s%10d", i + 1, high_score_table[i].name,
                  high_score_table[i].score);
    draw_text(c, table_x, table_y + glyph_size * i, row, sprite_font);
  }
}

void take_name(int position) {
  text_entry entry;
  entry.start(name_x, table_y + glyph_size * position, high_score_table[position].name,
              sizeof high_score_table[position].name);
  for (bool finished = false; !finished;) {
    {
      canvas c(back_buffer());
      draw_table(c);
      entry.draw(c);
    }
    present_frame();
    SDL_Event e;
    // Escape cannot cancel: the name can only be finished, and may stay empty. Events after
    // the finishing one stay queued for the table display.
    while (!finished && poll_event(&e) != 0)
      finished = entry.handle_event(e) == text_entry::finished;
  }
  entry.stop();
}

}  // namespace

int insert_high_score(int32_t new_score) {
  if (new_score < high_score_table[high_score_count - 1].score) return -1;
  int position = high_score_count - 1;
  for (int k = high_score_count - 2; k >= 0; --k) {
    if (high_score_table[k].score > new_score) break;
    std::strcpy(high_score_table[k + 1].name, high_score_table[k].name);
    high_score_table[k + 1].score = high_score_table[k].score;
    position = k;
  }
  high_score_table[position].name[0] = '\0';
  high_score_table[position].score = new_score;
  return position;
}

void enter_high_score() {
  const int position = insert_high_score(score);
  if (position >= 0) take_name(position);
  save_config();
  for (;;) {
    {
      canvas c(back_buffer());
      draw_table(c);
    }
    present_frame();
    SDL_Event e;
    while (poll_event(&e) != 0)
      if (e.type == SDL_KEYDOWN && !is_arrow_key(e.key.keysym.sym)) return;
  }
}

}  // namespace tolvane::vexo
