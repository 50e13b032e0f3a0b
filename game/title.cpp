/*
 * Plays the intro. Each row of title letter sprites is built into a letter_banner, which centres
 * the row, starts every letter above the screen and bounces it on a floor set by the row's tallest
 * letter. title_animation draws the banner every frame and advances it in fixed 16 ms steps. When
 * the first row has fallen out through the bottom, the second row replaces it; the intro returns
 * when that row is out too or a key is pressed. Nothing is shown unless every title letter sprite
 * loaded.
 */
#include "game/title.hpp"

#include <SDL.h>

#include "game/canvas.hpp"
#include "game/shell.hpp"
#include "game/sprites.hpp"

namespace tolvane::vexo {

namespace {

constexpr int32_t top_speed = 10;  // half pixels per step
constexpr uint32_t step_ms = 16;

// A letter's surface size; a missing sprite measures 0 x 0.
int32_t sprite_width(int number) {
  const SDL_Surface* s = sprite_surface(number);
  return s ? s->w : 0;
}

int32_t sprite_height(int number) {
  const SDL_Surface* s = sprite_surface(number);
  return s ? s->h : 0;
}

struct banner_letter {
  int sprite;
  int dy;
};

void build_first_row(letter_banner& b) {
  b.clear();
  for (const banner_letter l :
       {banner_letter{108, 0}, {109, 21}, {110, 7}, {111, 21}, {112, 21}, {113, 22}})
    b.add_letter(l.sprite, l.dy);
  // A 16-pixel gap with no sprite separates the two groups of letters.
  b.add_gap(16);
  for (const banner_letter l : {banner_letter{114, 0}, {112, 21}, {115, 21}, {116, 1}, {112, 21}})
    b.add_letter(l.sprite, l.dy);
  b.layout();
}

void build_second_row(letter_banner& b) {
  b.clear();
  for (const banner_letter l : {banner_letter{117, 19},
                                {113, 22},
                                {112, 21},
                                {118, 21},
                                {112, 21},
                                {111, 21},
                                {119, 10},
                                {118, 21}})
    b.add_letter(l.sprite, l.dy);
  b.layout();
}

// The rows are laid out from the letters' sizes, so without them there is nothing to show.
bool title_letters_loaded() {
  for (int n = sprite_title_letter_first; n <= sprite_title_letter_last; ++n)
    if (!sprites[n]) return false;
  return true;
}

}  // namespace

void letter_banner::clear() { count = 0; }

void letter_banner::add_letter(int sprite_number, int offset) {
  if (count >= max_entries) return;
  sprite[count] = sprite_number;
  // One pixel of spacing follows each letter, so a missing sprite advances by that pixel only.
  width[count] = sprite_width(sprite_number) + 1;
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
    const int32_t height = sprite_height(sprite[i]);
    if (height + dy[i] > tallest) tallest = height + dy[i];
    // Each letter starts one half pixel above the entry before it, so they bounce out of step.
    velocity[i] = 0;
    y[i] = -i - height;
    landed[i] = false;
  }
  // total sums every advance, gaps included, so the row is centred as a whole.
  x0 = (frame_width - total) / 2;
  floor = frame_height - tallest;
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
      // Reflects off the floor and loses one unit of speed: floor 100, y 95 and velocity 10 give
      // ny 105, so y becomes 95 and velocity -9; each later step adds 1 until the hop tops out at
      // 0.
      y[i] = 2 * floor - ny;
      velocity[i] = 1 - velocity[i];
    }
  }
}

void letter_banner::draw(canvas& c) const {
  int32_t x = x0;
  for (int i = 0; i < count; ++i) {
    if (sprite[i] >= 0) c.draw_sprite(x, y[i] / 2 + dy[i], sprite[i]);
    x += width[i];
  }
}

bool letter_banner::finished() const {
  for (int i = 0; i < count; ++i)
    if (sprite[i] >= 0 && y[i] < 2 * frame_height) return false;
  return true;
}

void title_animation() {
  if (!title_letters_loaded()) return;
  letter_banner banner;
  build_first_row(banner);
  bool second_row_shown = false;
  uint32_t clock = SDL_GetTicks();
  for (;;) {
    {
      canvas c(back_buffer());
      c.fill_rect(0, 0, frame_width, frame_height, c.pack_color(0, 0, 0));
      banner.draw(c);
    }
    present_frame();
    // Runs every whole 16 ms step that has passed, so the motion's speed does not depend on the
    // frame rate; the clock moves by exact steps, not to the current time, so no remainder is
    // lost.
    while (SDL_GetTicks() > clock + step_ms) {
      banner.step();
      if (banner.finished()) {
        if (second_row_shown) return;
        build_second_row(banner);
        second_row_shown = true;
      }
      clock += step_ms;
    }
    SDL_Event e;
    while (poll_event(&e) != 0)
      if (e.type == SDL_KEYDOWN) return;
  }
}

}  // namespace tolvane::vexo
