// The intro after start-up: rows of large letter sprites drop from the top of a black screen,
// bounce on an invisible floor until they rest, then fall out through the bottom. Any key ends
// it. Main thread only.
#pragma once

#include <cstdint>

namespace tolvane::vexo {

class canvas;

// A row of letters with their fall-and-bounce motion. Vertical positions are in half pixels.
struct letter_banner {
  static constexpr int max_entries = 32;

  int32_t sprite[max_entries] = {};  // sprite number, or -1 for a gap
  int32_t width[max_entries] = {};   // horizontal advance in pixels
  int32_t dy[max_entries] = {};      // fixed vertical offset within the row, in pixels
  int32_t count = 0;
  int32_t x0 = 0;     // screen x of the first entry
  int32_t floor = 0;  // the bounce floor
  int32_t velocity[max_entries] = {};
  int32_t y[max_entries] = {};
  bool landed[max_entries] = {};  // came to rest; now falls through the floor

  void clear();
  void add_letter(int sprite, int dy);
  void add_gap(int width);
  // Centres the row and puts every letter at its start above the screen.
  void layout();
  // One step of the fall-and-bounce motion for every letter.
  void step();
  void draw(canvas& c) const;
  // True when every letter has left the screen at the bottom.
  bool finished() const;
};

// The intro; returns when it has ended or a key was pressed.
void title_animation();

}  // namespace tolvane::vexo
