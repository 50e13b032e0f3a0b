// Test fixture for the drawing tests: a sprite table of solid, opaque sprites in which every
// sprite has a colour of its own, so a pixel of the back buffer tells which sprite (or which
// glyph of the font) was drawn there. Sizes follow the roles the drawing code places them by.
#pragma once

#include <SDL.h>

#include <cstdint>

#include "game/canvas.hpp"
#include "game/sprites.hpp"

namespace tolvane::vexo::testing {

// The colour of sprite n (without the alpha byte): distinct for every sprite, never black and
// never a glyph's colour.
inline uint32_t sprite_colour(int n) {
  const uint32_t u = static_cast<uint32_t>(n);
  return (u * 53 & 0xFF) << 16 | ((u * 97 + 64) & 0xFF) << 8 | ((u * 29 + 128) & 0xFF);
}

// The colour of the font's glyph cell for byte b.
inline uint32_t glyph_colour(unsigned char b) {
  const uint32_t u = b;
  return ((u * 71 + 5) & 0xFF) << 16 | (u * 13 & 0xFF) << 8 | 0x33;
}

inline surface_ptr solid_surface(int w, int h, uint32_t colour) {
  surface_ptr s(SDL_CreateRGBSurface(0, w, h, 32, 0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000));
  SDL_FillRect(s.get(), nullptr, 0xFF000000u | colour);
  return s;
}

inline void size_of_sprite(int n, int& w, int& h) {
  w = h = 48;
  if (n == sprite_box_fill) w = h = 16;
  if (n == sprite_box_edge_horizontal) w = 16, h = 4;
  if (n == sprite_box_edge_vertical) w = 4, h = 16;
  if (n == sprite_box_corner) w = h = 4;
  if (n == sprite_menu_cursor) w = h = 16;
  if (n >= sprite_icon_cyan_triangle || n == sprite_icon_red_triangle ||
      n == sprite_icon_blue_triangle || n == sprite_icon_ew_slider)
    w = h = 16;
  if (n >= sprite_title_letter_first && n <= sprite_title_letter_last) w = 40 + n - 108, h = 60;
  if (n == sprite_title_picture) w = 301, h = 201;
}

// Fills the whole table; the font gets a glyph cell of its own colour for each byte.
inline void load_solid_sprites() {
  drawing_stopped = false;
  for (int n = 0; n < sprite_count; ++n) {
    int w, h;
    size_of_sprite(n, w, h);
    sprites[n] = solid_surface(w, h, sprite_colour(n));
  }
  surface_ptr font = solid_surface(256, 256, 0);
  for (int b = 0; b < 256; ++b) {
    SDL_Rect cell{16 * (b & 15), 16 * (b >> 4), 16, 16};
    SDL_FillRect(font.get(), &cell, 0xFF000000u | glyph_colour(static_cast<unsigned char>(b)));
  }
  sprites[sprite_font] = std::move(font);
}

inline surface_ptr make_screen() {
  return surface_ptr(SDL_CreateRGBSurfaceWithFormat(0, 640, 480, 32, SDL_PIXELFORMAT_ARGB8888));
}

// The pixel at (x, y) without the alpha byte.
inline uint32_t rgb_at(const SDL_Surface* s, int x, int y) {
  const auto* row = static_cast<const uint8_t*>(s->pixels) + y * s->pitch;
  return reinterpret_cast<const uint32_t*>(row)[x] & 0x00FFFFFFu;
}

}  // namespace tolvane::vexo::testing
