// The sprite sheet: all 134 pictures of the game, read once from "data/vexo/graphics" into
// 32-bit surfaces, and the numbers by which the drawing code names them.
//
// The sheet is 134 records back to back, each a 16-byte header whose bytes 12-15 hold the
// big-endian width and height, then width x height little-endian 16-bit pixels (5-bit red,
// green, blue; 0x8000 is transparent). The table owns its surfaces; an entry is empty when its
// record could not be read. Drawing a missing sprite stops sprite drawing (see canvas.hpp).
#pragma once

#include <array>
#include <cstdio>
#include <string>

#include "game/canvas.hpp"

namespace tolvane::vexo {

constexpr int sprite_count = 134;

// Sprite numbers. Ranges name their first member; see each drawing facility for its formulas.
enum sprite_number : int {
  sprite_wall_level1 = 0,  // wall tile of level 1; the other 49 are listed in wall tile ranges
  sprite_dot = 1,
  sprite_font = 2,  // 16 x 16 glyph cells of 16x16 pixels, one per byte value
  sprite_menu_cursor = 3,
  sprite_spark_first = 4,  // spark frames 4-7 left by a killed monster
  sprite_spark_last = 7,
  sprite_triangle_overlay_first = 7,  // two-frame overlay of the triangle monsters: 7, 8
  sprite_triangle_marker = 9,
  sprite_blue_triangle = 10,
  sprite_red_triangle = 11,
  sprite_icon_red_triangle = 12,
  sprite_purple_triangle = 13,
  sprite_walls_levels_2_to_25 = 14,  // 14-37
  sprite_box_fill = 38,
  sprite_box_edge_horizontal = 39,  // above and below the text rows
  sprite_box_edge_vertical = 40,    // left and right of the text rows
  sprite_box_corner = 41,
  sprite_ew_slider = 42,
  sprite_ns_slider = 43,
  sprite_red_slider = 44,            // variants 0 and 1: 44, 45
  sprite_power_star = 46,            // two frames: 46, 47
  sprite_cyan_triangle = 48,         // variants 0 and 1: 48, 49
  sprite_slider_marker_first = 50,   // 50, 51
  sprite_slider_overlay_first = 52,  // 52-54
  sprite_star_marker = 55,
  sprite_walls_levels_26_to_35 = 56,  // 56-65
  sprite_player_first = 66,           // 66-83: normal, powered and dying frames with overlays
  sprite_player_last = 83,
  sprite_icon_blue_triangle = 84,
  sprite_icon_ew_slider = 85,
  sprite_walls_levels_36_to_40 = 86,  // 86-90
  sprite_green_star = 91,
  sprite_walls_levels_41_to_45 = 92,  // 92-96
  sprite_red_star = 97,
  sprite_gold_star = 98,
  sprite_unused_first = 99,            // 99-102 are drawn by nothing
  sprite_walls_levels_46_to_50 = 103,  // 103-107
  sprite_title_letter_first = 108,     // 108-119
  sprite_title_letter_last = 119,
  sprite_title_picture = 120,
  sprite_dot_explosion_first = 121,  // 121-125
  sprite_dot_explosion_last = 125,
  sprite_icon_ns_slider = 126,
  sprite_icon_purple_triangle = 127,
  sprite_icon_cyan_triangle = 128,  // variants 0 and 1: 128, 129
  sprite_icon_red_slider = 130,     // variants 0 and 1: 130, 131
  sprite_icon_green_star = 132,
  sprite_icon_gold_star = 133,
};

// The colour key given to sprites that have transparent pixels; no opaque pixel can equal it,
// since every opaque channel's low three bits are 0.
constexpr uint32_t sprite_color_key = 0xFFFF00FF;

extern std::array<surface_ptr, sprite_count> sprites;

// The surface of a sprite number; null for a number outside the sheet or a sprite that did
// not load.
SDL_Surface* sprite_surface(int sprite);

// Frees every sprite, then reads the 134 records of "data/vexo/graphics". False, with every
// entry empty, when the file cannot be opened. Records that end before their pixels do stay
// empty.
bool load_sprites();
// The same for any sheet file, named as the platform's file functions take it.
bool load_sprites_from(const std::string& file_name);
// Reads one record from the file; nothing when the record's surface could not be made.
surface_ptr read_sprite(std::FILE* file);
// Frees every loaded sprite; safe when nothing is loaded.
void free_sprites();

}  // namespace tolvane::vexo
