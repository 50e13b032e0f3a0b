#include "game/title.hpp"

namespace tolvane::vexo {

namespace {

constexpr int32_t screen_width = 640;
constexpr int32_t screen_height = 480;
constexpr int32_t top_speed = 10;

}  // namespace

void letter_banner::clear() { count = 0; }

void letter_banner::add_letter(int sprite_number, int offset) {
  if (count >= max_entries) return;
  sprite[count] = sprite_number;
  width[count] = 1;  // sprite width + 1 once sprites are available
  dy[count] = offset;
  ++count;
}

void letter_banner::add_gap(int gap_width) {
  if (count >= max_entries) return;
  sprite[count] = -1;
  width[count] = gap_width;
  dy[count] = 0;
  ++count;
}

void letter_banner::layout() {
  int32_t total = 0;
  int32_t tallest = 0;
  for (int i = 0; i < count; ++i) {
    total += width[i];
    if (sprite[i] < 0) continue;
    const int32_t height = 0;
    if (height + dy[i] > tallest) tallest = height + dy[i];
    velocity[i] = 0;
    y[i] = -i - height;
    landed[i] = false;
  }
  x0 = (screen_width - total) / 2;
  floor = screen_height - tallest;
}

void letter_banner::step() {
  for (int i = 0; i < count; ++i) {
    if (sprite[i] < 0) continue;
    if (velocity[i] == 0) {
      // At the top of a hop: a hop that tops out exactly on the floor means the bounce has died.
      if (y[i] == floor) landed[i] = true;
      velocity[i] = 1;
    } else if (velocity[i] < top_speed) {
      ++velocity[i];
    }
    const int32_t ny = y[i] + velocity[i];
    if (ny < floor || landed[i]) {
      y[i] = ny;
    } else {
      y[i] = 2 * floor - ny;
      velocity[i] = 1 - velocity[i];
    }
  }
}

void letter_banner::draw(canvas& /*c*/) const {}

bool letter_banner::finished() const {
  for (int i = 0; i < count; ++i)
    if (sprite[i] >= 0 && y[i] < 2 * screen_height) return false;
  return true;
}

void title_animation() {}

}  // namespace tolvane::vexo
