// Linked into every test program: SDL runs on its dummy video and audio drivers, so the tests
// need no display or sound card. Settings already present in the environment are kept.
#include <cstdlib>

namespace {
const bool headless_drivers_chosen = [] {
  setenv("SDL_VIDEODRIVER", "dummy", 0);
  setenv("SDL_AUDIODRIVER", "dummy", 0);
  return true;
}();
}  // namespace
