// The joystick service: the first joystick found at start-up and its two axes.
//
// Joysticks connected later are not opened; without one both axes read 0 and no button events
// arrive. Main thread only.
#pragma once

#include <SDL.h>

namespace tolvane::vexo {

// The opened joystick, or null. Closed by close_joystick (the platform owns the handle).
extern SDL_Joystick* joystick;

// Opens joystick 0 if the platform reports any; on failure the game runs without one.
void open_joystick();
// Closes the joystick if one is open and forgets it.
void close_joystick();
// Axis 0 (horizontal) and axis 1 (vertical), -32768 to 32767, or 0 without a joystick.
int joystick_x();
int joystick_y();

}  // namespace tolvane::vexo
