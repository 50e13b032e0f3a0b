// The main menu with the attract mode: the shipped demos replayed behind the title picture,
// the main menu ("Play game", "Help", "Quit") and the start-section menu, from which a game is
// started. Main thread only.
#pragma once

namespace tolvane::vexo {

struct text_menu;

// Runs until Quit is chosen.
void main_menu();

// Rebuilds the start-section menu from highest_level_reached: one item per section whose first
// level has been reached, then "Cancel".
void build_start_menu(text_menu& menu);

}  // namespace tolvane::vexo
