// The high-score screen at the end of a game: a qualifying score is inserted into the table and
// the player types a name into its row, the configuration file is saved, and the table is shown
// until a key is pressed. Main thread only.
#pragma once

#include <cstdint>

namespace tolvane::vexo {

// The whole screen, for the game's score.
void enter_high_score();

// Inserts a score into the table above every entry with the same score, with an empty name,
// dropping the last entry. Returns its position, or -1 when it is below the 20th entry.
int insert_high_score(int32_t score);

}  // namespace tolvane::vexo
