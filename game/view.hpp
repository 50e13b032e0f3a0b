// The world view: one complete frame of the game world (the wrapping maze centred on the
// player, every object, the score panel with its monster icons, the pause notice and the frame
// counter), and the framed text box that the panel and every screen and menu use.
//
// draw_world only reads the world; it needs an object in slot 0 (the camera follows it) and a
// built level grid. It counts one "frame" event in the profiler per call, which the frame
// counter in the corner shows for the last complete second. Main thread only.
#pragma once

namespace tolvane::vexo {

class canvas;
class Object;

// A box whose text area is cols x rows cells of 16x16 pixels with its top-left corner at
// (x, y), framed by border sprites just outside the area. The box draws no text.
void draw_box(canvas& c, int x, int y, int cols, int rows);
// The top-left corner of such a text area of cols x rows cells centred on the screen, where
// the pause notice and the screens' boxes stand.
int centred_box_x(int cols);
int centred_box_y(int rows);

// The whole world view, painted over every pixel of the screen.
void draw_world(canvas& c);

// The score-panel icon sprite for an object, or -1 when it gets none (not a monster, or a
// kind without an icon).
int monster_icon(const Object& object);

}  // namespace tolvane::vexo
