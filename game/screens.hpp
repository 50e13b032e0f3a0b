// The game's modal screens: the two help pages, the end-game question, the level-complete
// bonus and the congratulations after the last level. Each runs a loop of its own (draw,
// present, take every event) until its key ends it; the world does not advance meanwhile, and
// callers reset the tick clock afterwards where they need to. Main thread only.
#pragma once

#include <SDL.h>

#include <array>
#include <string>

namespace tolvane::vexo {

// The help screen; returns on Escape.
void show_help();

// Shows "End game?" over the world; true when the key pressed was y.
bool confirm_end_game();

// Awards the level bonus and shows it until dismissed.
void level_complete_screen();

// Plays the fanfare and shows the congratulations box until dismissed.
void congratulations_screen();

// The arrow keys steer the player, and a player often still holds one (auto-repeats included)
// when a level or game ends; the boxes shown then ignore them so they are not skipped unseen.
bool is_arrow_key(SDL_Keycode sym);

// Whether an event ends the level-complete or congratulations screen: a key press other than
// the four arrows, or the release of a joystick button.
bool dismisses_screen(const SDL_Event& e);

// The help page shown after a key press on page 0 or 1.
int help_page_after_key(int page, SDL_Keycode key);

// The level bonus: 50, 100 more without a lost life, 2 per dot left.
int level_bonus(bool lost_life, int dots_left);

// The four rows of the level-complete box; a row that is left out is empty.
std::array<std::string, 4> level_complete_rows(bool lost_life, int dots_left);

}  // namespace tolvane::vexo
