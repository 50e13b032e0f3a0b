// Test helpers that build the SDL events the game's loops and input widgets react to, for
// handing to a handler directly or pushing into the queue beforehand.
#pragma once

#include <SDL.h>

#include <cstring>

namespace tolvane::vexo::test_support {

// A press of the key `sym` with no modifiers.
inline SDL_Event key(SDL_Keycode sym) {
  SDL_Event e{};
  e.type = SDL_KEYDOWN;
  e.key.keysym.sym = sym;
  return e;
}

// Text typed at once, as the platform's text input reports it (cut to the event's size).
inline SDL_Event typed(const char* text) {
  SDL_Event e{};
  e.type = SDL_TEXTINPUT;
  std::strncpy(e.text.text, text, sizeof e.text.text - 1);
  return e;
}

}  // namespace tolvane::vexo::test_support
