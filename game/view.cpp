#include "game/view.hpp"

namespace tolvane::vexo {

void draw_box(canvas& /*c*/, int /*x*/, int /*y*/, int /*cols*/, int /*rows*/) {}

void draw_world(canvas& /*c*/) {}

int monster_icon(const Object& /*object*/) { return -1; }

}  // namespace tolvane::vexo
