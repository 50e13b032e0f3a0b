#include "game/menus.hpp"

#include <cstdio>

#include "game/config.hpp"
#include "game/text_menu.hpp"

namespace tolvane::vexo {

void build_start_menu(text_menu& menu) {
  menu.clear();
  // At most ten sections: the level table has 50 levels of five per section.
  for (int section = 1; section <= level_record_count / 5; ++section) {
    const int first_level = 5 * section - 4;
    if (highest_level_reached < first_level - 1) break;
    char item[text_menu::item_size];
    std::snprintf(item, sizeof item, "Start in section %2d (level %2d)", section, first_level);
    menu.add_item(item);
  }
  menu.add_item("Cancel");
}

void main_menu() {}

}  // namespace tolvane::vexo
