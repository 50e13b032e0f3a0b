// The demo's world view for the attract mode: the same picture as in play.
#include "game/demo.hpp"
#include "game/view.hpp"

namespace tolvane::vexo {

void draw_demo_world(canvas& c) { draw_world(c); }

}  // namespace tolvane::vexo
