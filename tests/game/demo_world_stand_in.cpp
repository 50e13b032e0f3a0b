// Weak stand-ins for the world state the demo stream and the level grid touch, so their tests
// link before the world is built. The world's own definitions replace them.
#include <cstdlib>

#include "game/demo.hpp"
#include "game/levels.hpp"
#include "game/world.hpp"

namespace tolvane::vexo {

__attribute__((weak)) int32_t current_level = 0;
__attribute__((weak)) int32_t score = 0;
__attribute__((weak)) int32_t lives = 0;

// Draws the values a spawn draws: the creation values of each monster in row-major order
// (three for an EWSlider, two for an NSSlider, one for the others), then the star's cell.
__attribute__((weak)) void spawn_level() {
  for (int row = 0; row < level_height(current_level); ++row) {
    for (int col = 0; col < level_width(current_level); ++col) {
      const int code = level_spawn_code(current_level, col, row);
      if (code == 0 || code == 6 || code > 13) continue;
      const int values = code == 5 ? 3 : code == 4 ? 2 : 1;
      for (int i = 0; i < values; ++i) demo_draw_heading([] { return std::rand() & 3; });
    }
  }
  if (is_playing_demo()) {
    demo_get();
    demo_get();
  }
}

}  // namespace tolvane::vexo
