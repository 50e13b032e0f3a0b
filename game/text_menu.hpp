// A small vertical menu of up to 16 short items, centred on the screen in a box, with a cursor
// moved by Up, Down, Home and End. Items beyond 16, and characters beyond 31 in an item, are
// dropped. Main thread only.
#pragma once

#include <SDL.h>

namespace tolvane::vexo {

class canvas;

struct text_menu {
  static constexpr int max_items = 16;
  static constexpr int item_size = 32;
  // What handle_key returns when no item was chosen, and when the menu was left with Escape.
  static constexpr int no_choice = -1;
  static constexpr int escaped = -2;

  char items[max_items][item_size] = {};
  int count = 0;
  unsigned int width = 0;  // length in characters of the longest item
  int selected = 0;

  void clear();
  void add_item(const char* text);
  void set_item(int index, const char* text);
  // The selected index on Return, `escaped` on Escape, `no_choice` for anything else (after
  // moving the selection where the key asks for it).
  int handle_key(const SDL_Event& e);
  // The box, the items and the cursor.
  void draw(canvas& c) const;
};

}  // namespace tolvane::vexo
