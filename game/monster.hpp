// The base of every monster kind and the steering that several kinds share.
//
// A monster moves `speed` pixels a tick along its heading and chooses a new heading only when it
// stands exactly on a cell, so it passes through every cell position it enters. Its rules read
// only the level grid, the player in slot 0, the power timer and random values taken through the
// demo stream, so a recorded game replays exactly.
#pragma once

#include <array>
#include <cstdint>

#include "game/object.hpp"

namespace tolvane::vexo {

class Monster : public Object {
 public:
  void update() override;
  virtual void choose_direction() = 0;
  virtual int speed();

 protected:
  // On the cell (col, row); draws the start heading from the demo stream.
  Monster(int col, int row);
};

// Four directions, most wanted first.
using direction_order = std::array<int, 4>;

// The orders toward and away from the player for an object at pixel position (x, y): the seek
// order heads for the player along the longer axis first, the flee order is its reverse.
direction_order seek_order(int32_t x, int32_t y);
direction_order flee_order(int32_t x, int32_t y);

// The first direction of the order that leads to an open neighbour of the object's cell, never
// back the way it came unless ahead, right and left are all walls.
int choose_from_order(const Object& o, const direction_order& order);

// Sets the object's heading by the flee order.
void flee_direction(Object& o);

// Whether the cell next to (cx, cy) in direction d is a wall.
bool wall_toward(int cx, int cy, int d);

// The cell the player is nearest to, wrapped into the map.
void player_cell(int& cx, int& cy);

}  // namespace tolvane::vexo
