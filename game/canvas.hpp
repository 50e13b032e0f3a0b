// The drawing surface: a clipped view of a software surface with rectangle fills, sprite blits,
// text in the 16x16 bitmap font and colour packing for the surface's pixel format.
//
// A canvas never owns its surface and is meant to be built anew for every frame (over
// back_buffer(), which Alt+Enter replaces). Drawing is silent: a missing sprite or a blit that
// reports lost video memory sets drawing_stopped, after which every sprite and text blit is
// skipped for the rest of the run while rectangle fills go on.
#pragma once

#include <SDL.h>

#include <cstdint>
#include <memory>

namespace tolvane::vexo {

struct surface_deleter {
  void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};
// An owned software surface.
using surface_ptr = std::unique_ptr<SDL_Surface, surface_deleter>;

// Set once by a missing sprite or lost video memory; never cleared.
extern bool drawing_stopped;

class canvas {
 public:
  // The whole surface: origin (0, 0), the surface's own size.
  explicit canvas(SDL_Surface* surface);
  canvas(SDL_Surface* surface, int x0, int y0, int width, int height);
  // A view of the parent's surface cut to the rectangle (x, y, w, h) of the parent.
  canvas(const canvas& parent, int x, int y, int w, int h);

  // Fills the clipped rectangle with a raw pixel value; runs even after drawing_stopped.
  void fill_rect(int x, int y, int w, int h, uint32_t color) const;
  // A one-pixel outline made of four clipped fills: top, bottom, left, right.
  void frame_rect(int x, int y, int w, int h, uint32_t color) const;
  // Blits the whole sprite with its top-left corner at (x, y).
  void draw_sprite(int x, int y, int sprite) const;
  // Blits the w x h part of the sprite starting at (sx, sy) to (x, y).
  void draw_sprite_part(int x, int y, int sprite, int sx, int sy, int w, int h) const;
  // Like draw_sprite for any surface; neither reads nor sets drawing_stopped.
  void blit_surface(int x, int y, SDL_Surface* source) const;
  void blit_surface_part(int x, int y, SDL_Surface* source, int sx, int sy, int w, int h) const;

  // Subtracts the origin and cuts the rectangle to [0, width) x [0, height); true when
  // something is left.
  bool clip_rect(int& x, int& y, int& w, int& h) const;
  // The same, moving the source corner by what was cut off at the left and top.
  bool clip_blit_rect(int& x, int& y, int& sx, int& sy, int& w, int& h) const;
  // Subtracts the origin; true when the point lies inside the clip size.
  bool contains(int& x, int& y) const;

  uint32_t pack_color(int r, int g, int b) const;
  int unpack_red(uint32_t pixel) const;
  int unpack_green(uint32_t pixel) const;
  int unpack_blue(uint32_t pixel) const;
  // Pixel bits no colour channel uses (the alpha byte on the back buffer).
  uint32_t spare_mask() const;
  // Derives the masks, shifts, losses and the spare mask from the surface's pixel format.
  void init_format();

  SDL_Surface* surface() const { return surface_; }
  int x0() const { return x0_; }
  int y0() const { return y0_; }
  int width() const { return width_; }
  int height() const { return height_; }
  uint32_t red_mask() const { return red_mask_; }
  uint32_t green_mask() const { return green_mask_; }
  uint32_t blue_mask() const { return blue_mask_; }

 private:
  // Blits a clipped part of a sprite; the sprite's presence is checked by the callers.
  bool blit_clipped(SDL_Surface* source, int x, int y, int sx, int sy, int w, int h) const;

  SDL_Surface* surface_ = nullptr;
  int x0_ = 0;
  int y0_ = 0;
  int width_ = 0;
  int height_ = 0;
  uint32_t spare_mask_ = 0;
  uint32_t red_mask_ = 0;
  uint32_t green_mask_ = 0;
  uint32_t blue_mask_ = 0;
  int red_shift_ = 0;
  int green_shift_ = 0;
  int blue_shift_ = 0;
  int red_loss_ = 0;
  int green_loss_ = 0;
  int blue_loss_ = 0;
};

// The font's glyph cells are this many pixels square; text, its boxes and menus are laid out on
// that grid.
constexpr int glyph_size = 16;

// Draws a zero-terminated text in the bitmap font sprite `font` (the game passes sprite_font).
// Bytes are glyph numbers; a line feed starts a new line glyph_size pixels down at the first x.
void draw_text(const canvas& c, int x, int y, const char* text, int font);

}  // namespace tolvane::vexo
