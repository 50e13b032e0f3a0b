// The power star and the two short effects: the spark left where a monster was killed and the
// explosion left where a dot was eaten.
#pragma once

#include "game/object.hpp"

namespace tolvane::vexo {

// The power star: runs away from the player; taking it gives 600 ticks of power.
class BonusStar : public Object {
 public:
  BonusStar(int col, int row);

  void update() override;
  void draw(canvas& c, int sx, int sy) override;
  // Steers the star away from the player.
  void choose_direction();
};

// Shown for 30 ticks where a monster was killed, its frames running down with the timer.
class Spark : public Object {
 public:
  // At the pixel position of the killed monster.
  Spark(int32_t px, int32_t py);

  void update() override;
  void draw(canvas& c, int sx, int sy) override;

  int32_t timer;  // ticks left
};

// Shown for 25 ticks on the cell of an eaten dot, its frames running up as the timer runs down.
class DotExplode : public Object {
 public:
  DotExplode(int col, int row);

  void update() override;
  void draw(canvas& c, int sx, int sy) override;

  int32_t timer;  // ticks left
};

}  // namespace tolvane::vexo
