// The base of everything that lives on the board: the player, the monsters, the power star and
// the short visual effects.
//
// The world keeps objects in its 32 slots and owns them; once per tick it calls `update` on each,
// `collide` on each overlapping pair, and the world view calls `draw`. Positions are pixels of
// the object's top-left corner, kept inside the map after every move; an object is 48 x 48.
#pragma once

#include <cstdint>

namespace tolvane::vexo {

class canvas;

// Cells are square; every position is in pixels and every grid coordinate in cells.
constexpr int32_t cell_size = 48;

class Object {
 public:
  virtual void update();
  virtual void collide(Object* other);
  virtual void draw(canvas& c, int sx, int sy) = 0;
  virtual ~Object();

  Object(const Object&) = delete;
  Object& operator=(const Object&) = delete;

  int32_t x;
  int32_t y;
  bool dead;
  int32_t dir;  // heading: 0 up, 1 right, 2 down, 3 left

 protected:
  // On the cell (col, row), heading down.
  Object(int col, int row);
};

}  // namespace tolvane::vexo
