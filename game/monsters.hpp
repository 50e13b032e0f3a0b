// The ten monster kinds, each with its own rule for choosing a heading on a cell.
//
// The level spawner creates them in row-major order of the level text; each constructor draws
// its creation values (one, two for an NSSlider, three for an EWSlider) from the demo stream in
// that order.
#pragma once

#include <cstdint>

#include "game/monster.hpp"

namespace tolvane::vexo {

// Random walker.
class BlueTriangle : public Monster {
 public:
  BlueTriangle(int col, int row);
  void choose_direction() override;
  void draw(canvas& c, int sx, int sy) override;
};

// Seeks the player; flees while the power is on.
class RedTriangle : public Monster {
 public:
  RedTriangle(int col, int row);
  void choose_direction() override;
  void draw(canvas& c, int sx, int sy) override;
};

// Follows the wall on its right hand.
class PurpleTriangle : public Monster {
 public:
  PurpleTriangle(int col, int row);
  void choose_direction() override;
  void draw(canvas& c, int sx, int sy) override;
};

// Runs up and down, reversing at walls.
class NSSlider : public Monster {
 public:
  NSSlider(int col, int row);
  void choose_direction() override;
  void draw(canvas& c, int sx, int sy) override;
};

// Runs left and right, reversing at walls: an NSSlider with a sideways start.
class EWSlider : public NSSlider {
 public:
  EWSlider(int col, int row);
  void draw(canvas& c, int sx, int sy) override;
};

// Ambusher: heads for the end of the player's corridor, ahead of the player (variant 0) or behind
// it (variant 1).
class CyanTriangle : public Monster {
 public:
  CyanTriangle(int col, int row, uint8_t variant);
  void choose_direction() override;
  void draw(canvas& c, int sx, int sy) override;

  uint8_t variant;
};

// Chaser by path search, fast along one axis (variant 0: across, variant 1: up and down) and
// slow along the other.
class RedSlider : public Monster {
 public:
  RedSlider(int col, int row, uint8_t variant);
  void choose_direction() override;
  int speed() override;
  void draw(canvas& c, int sx, int sy) override;

  uint8_t variant;
};

// Runs straight on and turns at random when blocked.
class GreenStar : public Monster {
 public:
  GreenStar(int col, int row);
  void choose_direction() override;
  int speed() override;
  void draw(canvas& c, int sx, int sy) override;
};

// Charges when in line with the player, else chases by path search.
class RedStar : public Monster {
 public:
  RedStar(int col, int row);
  void choose_direction() override;
  int speed() override;
  void draw(canvas& c, int sx, int sy) override;

  bool charging;
};

// Runs straight on and chases by path search when blocked.
class GoldStar : public Monster {
 public:
  GoldStar(int col, int row);
  void choose_direction() override;
  int speed() override;
  void draw(canvas& c, int sx, int sy) override;
};

}  // namespace tolvane::vexo
