// Directions, cells and the wrap-around of the map.
//
// Directions are 0 up, 1 right, 2 down, 3 left, used modulo 4: turning right adds 1,
// reversing 2, turning left 3; screen y grows downward. Cells are 48 pixels square. The
// map is a torus: positions, cells and offsets wrap at all four edges. The wraps use the
// grid last built; the offsets read the current level's size from the level table, which
// agrees because a grid is built whenever the level changes.
#pragma once

#include "game/object.hpp"

namespace tolvane::vexo {

// Brings a pixel position into the map (one map's width or height at a time).
void wrap_position(int& x, int& y);
// Brings a cell into the map.
void wrap_cell(int& cx, int& cy);

// Signed offset from pixel coordinate a to b the shorter way across the wrap; an offset of
// exactly half the map takes the sign opposite to b - a.
int wrapped_offset_x(int a, int b);
int wrapped_offset_y(int a, int b);
// The same from the first object's x (or y) to the second's.
int wrapped_offset_x(const Object& from, const Object& to);
int wrapped_offset_y(const Object& from, const Object& to);

// Direction d turned clockwise by `turn` quarter turns: 1 turns right, 2 about, 3 left.
int rotate_direction(int d, int turn);
// Unit step of direction d AND 3.
int direction_dx(int d);
int direction_dy(int d);

// The four directions in order of preference toward the offset (dx, dy): toward-x,
// toward-y, away-y, away-x when |dx| >= |dy|, else toward-y, toward-x, away-x, away-y.
// An offset of 0 counts as left or up.
void direction_preferences(int out[4], int dx, int dy);

}  // namespace tolvane::vexo
