#include "game/view.hpp"

#include <cstdio>

#include "game/canvas.hpp"
#include "game/geometry.hpp"
#include "game/level_grid.hpp"
#include "game/levels.hpp"
#include "game/monsters.hpp"
#include "game/object.hpp"
#include "game/shell.hpp"
#include "game/sprites.hpp"
#include "game/world.hpp"
#include "util/profiler.hpp"
#include "util/qstring.hpp"

namespace tolvane::vexo {

namespace {

// The camera keeps the player's top-left pixel here, so its one-cell figure is centred.
constexpr int camera_x = (frame_width - cell_size) / 2;
constexpr int camera_y = (frame_height - cell_size) / 2;

const qstring& frame_name() {
  static const qstring name("frame");
  return name;
}

// Floor division: cells left of or above the map's origin have negative numbers.
int floor_div(int a, int b) { return a >= 0 ? a / b : -((-a + b - 1) / b); }

void draw_maze(const canvas& c, int px, int py) {
  const int wall = wall_sprites[current_level];
  const uint32_t black = c.pack_color(0, 0, 0);
  // Every cell that reaches the screen, from its first to its last pixel row and column; the
  // grid wraps, so the maze repeats wherever the screen reaches past its edges.
  const int first_row = floor_div(py - camera_y, cell_size);
  const int last_row = floor_div(py - camera_y + frame_height - 1, cell_size);
  const int first_col = floor_div(px - camera_x, cell_size);
  const int last_col = floor_div(px - camera_x + frame_width - 1, cell_size);
  for (int r = first_row; r <= last_row; ++r) {
    for (int col = first_col; col <= last_col; ++col) {
      const int sx = cell_size * col - px + camera_x;
      const int sy = cell_size * r - py + camera_y;
      const uint8_t cell = get_cell(col, r);
      if (cell == cell_wall)
        c.draw_sprite(sx, sy, wall);
      else if (cell == cell_dot)
        c.draw_sprite(sx, sy, sprite_dot);
      else
        c.fill_rect(sx, sy, cell_size, cell_size, black);
    }
  }
}

void draw_objects(canvas& c, int px, int py) {
  for (const auto& slot : object_table) {
    if (!slot) continue;
    // Wrapped relative to a point one cell up and left of the screen, so every object has
    // exactly one place, which may lie partly off the screen's top or left edge.
    int wx = slot->x - px + camera_x + cell_size;
    int wy = slot->y - py + camera_y + cell_size;
    wrap_position(wx, wy);
    slot->draw(c, wx - cell_size, wy - cell_size);
  }
}

constexpr int panel_x = 16;
constexpr int panel_y = 16;

// One line of the score panel: the label in seven columns, the value right-aligned in ten.
void draw_panel_line(const canvas& c, int line, const char* label, int value) {
  char text[64];
  std::snprintf(text, sizeof text, "%-7s%10d", label, value);
  draw_text(c, panel_x, panel_y + glyph_size * line, text, sprite_font);
}

void draw_score_panel(canvas& c) {
  draw_box(c, panel_x, panel_y, 17, 4);
  draw_panel_line(c, 0, "Score:", score);
  draw_panel_line(c, 1, "Lives:", lives);
  draw_panel_line(c, 2, "Level:", current_level + 1);
  draw_panel_line(c, 3, "Dots:", count_dots());
}

void draw_monster_icons(const canvas& c) {
  int k = 0;
  for (const auto& slot : object_table) {
    if (!slot) continue;
    const int icon = monster_icon(*slot);
    if (icon < 0) continue;
    c.draw_sprite(600 - 24 * k, 16, icon);
    ++k;
  }
}

// The world views drawn in the last complete second; 0 before the first second is over.
int last_second_frames() {
  const auto& counts = profiler_last_second().counts;
  const auto found = counts.find(frame_name());
  return found == counts.end() ? 0 : static_cast<int>(found->second);
}

void draw_frame_counter(const canvas& c) {
  char text[16];
  std::snprintf(text, sizeof text, "%d", last_second_frames());
  draw_text(c, 0, 0, text, sprite_font);
}

}  // namespace

void draw_box(canvas& c, int x, int y, int cols, int rows) {
  // The edges and corners are 4 pixels thick and lie just outside the text area.
  const int right = x + glyph_size * cols;
  const int bottom = y + glyph_size * rows;
  for (int i = 0; i < rows; ++i) {
    const int yi = y + glyph_size * i;
    c.draw_sprite(x - 4, yi, sprite_box_edge_vertical);
    c.draw_sprite(right, yi, sprite_box_edge_vertical);
    for (int j = 0; j < cols; ++j) c.draw_sprite(x + glyph_size * j, yi, sprite_box_fill);
  }
  for (int j = 0; j < cols; ++j) {
    c.draw_sprite(x + glyph_size * j, y - 4, sprite_box_edge_horizontal);
    c.draw_sprite(x + glyph_size * j, bottom, sprite_box_edge_horizontal);
  }
  c.draw_sprite(x - 4, bottom, sprite_box_corner);
  c.draw_sprite(right, bottom, sprite_box_corner);
  c.draw_sprite(x - 4, y - 4, sprite_box_corner);
  c.draw_sprite(right, y - 4, sprite_box_corner);
}

int centred_box_x(int cols) { return (frame_width - glyph_size * cols) / 2; }

int centred_box_y(int rows) { return (frame_height - glyph_size * rows) / 2; }

int monster_icon(const Object& object) {
  if (!dynamic_cast<const Monster*>(&object)) return -1;
  if (dynamic_cast<const BlueTriangle*>(&object)) return sprite_icon_blue_triangle;
  // The east-west slider derives from the north-south one, so it is tested first.
  if (dynamic_cast<const EWSlider*>(&object)) return sprite_icon_ew_slider;
  if (dynamic_cast<const NSSlider*>(&object)) return sprite_icon_ns_slider;
  if (dynamic_cast<const RedTriangle*>(&object)) return sprite_icon_red_triangle;
  if (dynamic_cast<const PurpleTriangle*>(&object)) return sprite_icon_purple_triangle;
  if (const auto* cyan = dynamic_cast<const CyanTriangle*>(&object))
    return sprite_icon_cyan_triangle + (cyan->variant == 0 ? 0 : 1);
  if (const auto* red = dynamic_cast<const RedSlider*>(&object))
    return sprite_icon_red_slider + (red->variant == 0 ? 0 : 1);
  if (dynamic_cast<const GreenStar*>(&object)) return sprite_icon_green_star;
  if (dynamic_cast<const GoldStar*>(&object)) return sprite_icon_gold_star;
  return -1;  // a red star has no icon
}

void draw_world(canvas& c) {
  // First, so the count is the number of world views drawn.
  profiler_count(frame_name());
  const Object& player = *object_table[0];
  const int px = player.x;
  const int py = player.y;
  draw_maze(c, px, py);
  draw_objects(c, px, py);
  draw_score_panel(c);
  draw_monster_icons(c);
  if (game_flags.paused) {
    const int x = centred_box_x(6);
    const int y = centred_box_y(1);
    draw_box(c, x, y, 6, 1);
    draw_text(c, x, y, "Paused", sprite_font);
  }
  draw_frame_counter(c);
}

}  // namespace tolvane::vexo
