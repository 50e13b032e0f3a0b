// The player's figure: movement on the grid from the tick's input, dot eating, death, power and
// kills.
#pragma once

#include "game/object.hpp"

namespace tolvane::vexo {

class Player : public Object {
 public:
  // Also switches the power off: every life starts without it.
  Player(int col, int row);

  void update() override;
  void collide(Object* other) override;
  void draw(canvas& c, int sx, int sy) override;

  int32_t death_timer;  // -1 while alive; 50 when hit, then counts down
};

}  // namespace tolvane::vexo
