/*
 * Opens only the first attached joystick, if there is one, and reports its axes 0 and 1, giving 0
 * while none is open. A second close does nothing.
 */
#include "game/joystick.hpp"

namespace tolvane::vexo {

SDL_Joystick* joystick = nullptr;

void open_joystick() {
  if (SDL_NumJoysticks() > 0) joystick = SDL_JoystickOpen(0);
}

void close_joystick() {
  if (joystick == nullptr) return;
  SDL_JoystickClose(joystick);
  joystick = nullptr;
}

int joystick_x() { return joystick == nullptr ? 0 : SDL_JoystickGetAxis(joystick, 0); }

int joystick_y() { return joystick == nullptr ? 0 : SDL_JoystickGetAxis(joystick, 1); }

}  // namespace tolvane::vexo
