// The demo's world view for the attract mode: the same picture as in play.
#include "game/demo.hpp"

namespace tolvane::vexo {

// The world view draws from the world state, which a demo's spawn and ticks keep up.
void draw_world(canvas& c);

void draw_demo_world(canvas& c) { draw_world(c); }

}  // namespace tolvane::vexo
