// The play loop: one game from its first level to the high-score entry.
//
// It draws a frame, then runs the world ticks that have fallen due, at most five per frame, and
// moves on through the levels and lives. Main thread only; the screens it opens block it.
#pragma once

#include <cstdint>

namespace tolvane::vexo {

// Plays one game from the start level chosen in the start-section menu (0, 5, ..., 45).
void play_game(int start);

// The first level index played for a start: 0 plays index 1 and 1 plays index 0, so the first
// section opens with its easier map.
int first_level(int start);
// The level index that follows a cleared one: 0 -> 2, 1 -> 0, n -> n + 1, and 49 -> 0.
int next_level(int level);
// Moves the game on after a world tick: to the next level when the level is cleared (through
// its screens), or to a new life when the life has ended. False when the last life is lost and
// the game is over; the high-score entry is then the caller's.
bool advance_game();
// One pass of a frame's tick loop at the platform time now. Advances `tick_clock` when a tick
// is due and returns whether the world should tick in this pass; the sixth due tick of a frame
// only moves the clock on, so a slow machine loses time rather than falling behind for good.
bool claim_due_tick(uint32_t now, int pass);

}  // namespace tolvane::vexo
