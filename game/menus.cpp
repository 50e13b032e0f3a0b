#include "game/menus.hpp"

#include <SDL.h>

#include <cstdio>
#include <cstdlib>

#include "game/canvas.hpp"
#include "game/config.hpp"
#include "game/demo.hpp"
#include "game/play.hpp"
#include "game/screens.hpp"
#include "game/shell.hpp"
#include "game/sprites.hpp"
#include "game/text_menu.hpp"
#include "game/world.hpp"

namespace tolvane::vexo {

namespace {

constexpr int shipped_demo_count = 6;
// The start menu offers the levels in sections of five.
constexpr int levels_per_section = 5;

enum menu_state { title_picture = 0, main_items = 1, start_sections = 2 };

enum main_item { play_item = 0, help_item = 1, quit_item = 2 };

// Starts the first shipped demo that opens, from number d on in rotation; false when none
// does, and the menus are then drawn over a black screen with no world behind them.
bool start_next_demo(int& d) {
  for (int tries = 0; tries < shipped_demo_count; ++tries) {
    if (start_demo_playback(d)) return true;
    d = (d + 1) % shipped_demo_count;
  }
  return false;
}

void draw_title_picture(const canvas& c) {
  // Centred by its size; without a sprite sheet there is no size, and the background alone shows.
  const SDL_Surface* picture = sprites[sprite_title_picture].get();
  if (!picture) return;
  c.draw_sprite((frame_width - picture->w) / 2, (frame_height - picture->h) / 2,
                sprite_title_picture);
}

}  // namespace

void build_start_menu(text_menu& menu) {
  menu.clear();
  // At most ten sections: the level table has 50 levels.
  for (int section = 1; section <= level_record_count / levels_per_section; ++section) {
    const int first_level = levels_per_section * (section - 1) + 1;
    if (highest_level_reached < first_level - 1) break;
    char item[text_menu::item_size];
    std::snprintf(item, sizeof item, "Start in section %2d (level %2d)", section, first_level);
    menu.add_item(item);
  }
  menu.add_item("Cancel");
}

void main_menu() {
  int demo = std::rand() % shipped_demo_count;
  bool demo_shown = start_next_demo(demo);
  text_menu main_menu_items;
  main_menu_items.clear();
  main_menu_items.add_item("Play game");
  main_menu_items.add_item("Help");
  main_menu_items.add_item("Quit");
  text_menu start_menu;
  start_menu.clear();
  int state = title_picture;
  uint32_t clock = SDL_GetTicks();

  for (;;) {
    {
      canvas c(back_buffer());
      if (demo_shown)
        draw_demo_world(c);
      else
        c.fill_rect(0, 0, frame_width, frame_height, c.pack_color(0, 0, 0));
      if (state == title_picture) draw_title_picture(c);
      if (state == main_items) main_menu_items.draw(c);
      if (state == start_sections) start_menu.draw(c);
    }
    present_frame();

    while (SDL_GetTicks() > clock + tick_ms) {
      if (demo_shown) {
        // A demo already over (a file that ends during its spawn) is not ticked: a tick
        // without a demo would take the menu's events as a game's.
        if (!demo_finished()) demo_tick();
        if (demo_finished()) {
          stop_demo_playback();
          demo = (demo + 1) % shipped_demo_count;
          demo_shown = start_next_demo(demo);
        }
      }
      clock += tick_ms;
    }

    SDL_Event e;
    while (poll_event(&e) != 0) {
      if (state == title_picture) {
        if (e.type == SDL_KEYDOWN) state = main_items;
      } else if (state == main_items) {
        const int choice = main_menu_items.handle_key(e);
        if (choice == play_item) {
          build_start_menu(start_menu);
          state = start_sections;
        } else if (choice == help_item) {
          show_help();
          clock = SDL_GetTicks();
        } else if (choice == quit_item) {
          return;
        } else if (choice == text_menu::escaped) {
          state = title_picture;
        }
      } else {
        const int choice = start_menu.handle_key(e);
        const bool cancel = choice == start_menu.count - 1;
        if (choice >= 0 && !cancel && levels_per_section * choice <= highest_level_reached) {
          stop_demo_playback();
          play_game(levels_per_section * choice);
          clock = SDL_GetTicks();
          demo = (demo + 1) % shipped_demo_count;
          demo_shown = start_next_demo(demo);
          state = title_picture;
        } else if (choice != text_menu::no_choice) {
          state = title_picture;  // Escape or Cancel
        }
      }
    }
  }
}

}  // namespace tolvane::vexo
