/*
 * Keeps up to max_items fixed-size item strings and the length of the longest, moves a wrapping
 * selection on key presses, and draws the items in a centred box with the cursor sprite before the
 * selected one. width must always match the longest stored item, so every change to the items
 * updates it.
 */
#include "game/text_menu.hpp"

#include <algorithm>
#include <cstring>

#include "game/canvas.hpp"
#include "game/sprites.hpp"
#include "game/view.hpp"

namespace tolvane::vexo {

namespace {

// Copies at most item_size - 1 characters, always terminated.
void copy_item(char (&item)[text_menu::item_size], const char* text) {
  std::strncpy(item, text, text_menu::item_size - 1);
  item[text_menu::item_size - 1] = '\0';
}

}  // namespace

void text_menu::clear() {
  count = 0;
  width = 0;
  selected = 0;
}

void text_menu::add_item(const char* text) {
  if (count >= max_items) return;
  copy_item(items[count], text);
  // Measured after copying, so a text longer than 31 characters counts as the 31 that were kept.
  width = std::max(width, static_cast<unsigned int>(std::strlen(items[count])));
  ++count;
}

void text_menu::set_item(int index, const char* text) {
  if (index < 0 || index >= count) return;
  copy_item(items[index], text);
  // Recomputed over every item because the replaced item may have been the longest one.
  width = 0;
  for (int i = 0; i < count; ++i)
    width = std::max(width, static_cast<unsigned int>(std::strlen(items[i])));
}

int text_menu::handle_key(const SDL_Event& e) {
  if (e.type != SDL_KEYDOWN) return no_choice;
  switch (e.key.keysym.sym) {
    case SDLK_RETURN:
      return selected;
    case SDLK_ESCAPE:
      return escaped;
    case SDLK_HOME:
      selected = 0;
      break;
    case SDLK_END:
      selected = count - 1;
      break;
    case SDLK_DOWN:
      // Down past the last item wraps to the first; Up past the first wraps to the last.
      selected = selected + 1 < count ? selected + 1 : 0;
      break;
    case SDLK_UP:
      selected = selected > 0 ? selected - 1 : count - 1;
      break;
    default:
      break;
  }
  return no_choice;
}

void text_menu::draw(canvas& c) const {
  // Centred, with one extra column on the left for the cursor.
  const int cols = static_cast<int>(width) + 1;
  const int x = centred_box_x(cols);
  const int y = centred_box_y(count);
  draw_box(c, x, y, cols, count);
  for (int i = 0; i < count; ++i) {
    if (i == selected) c.draw_sprite(x, y + glyph_size * i, sprite_menu_cursor);
    draw_text(c, x + glyph_size, y + glyph_size * i, items[i], sprite_font);
  }
}

}  // namespace tolvane::vexo
