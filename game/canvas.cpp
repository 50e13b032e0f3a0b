/*
 * Wraps an SDL surface in a canvas with an origin and a size, so that every fill and blit is first
 * clipped by clip_blit_rect before it reaches SDL. A child canvas shares its parent's surface and
 * is cut down to the parent's area. The shared flag drawing_stopped is set when a sprite surface
 * is missing or a blit reports lost video memory. After that, sprite and glyph drawing do nothing.
 * Each constructor calls init_format, which derives the masks, shifts and losses that pack_color
 * and the unpack methods use to move 8-bit channels in and out of the surface's pixel format.
 */
#include "game/canvas.hpp"

#include <algorithm>

#include "game/sprites.hpp"

namespace tolvane::vexo {

// Shared by every canvas; nothing in this code clears it again.
bool drawing_stopped = false;

namespace {

// SDL's blit result for lost video memory.
constexpr int blit_lost_memory = -2;

// Each pass clears the lowest set bit, so the loop runs once per set bit.
int count_bits(uint32_t mask) {
  int n = 0;
  for (; mask != 0; mask &= mask - 1) ++n;
  return n;
}

// An empty mask gives 0, the same as a mask whose lowest bit is bit 0.
int lowest_bit(uint32_t mask) {
  if (mask == 0) return 0;
  int n = 0;
  while ((mask & 1) == 0) {
    mask >>= 1;
    ++n;
  }
  return n;
}

// A loss below 0 belongs to a channel wider than 8 bits; shift the other way rather than by a
// negative count.
uint32_t shift_right(uint32_t value, int bits) {
  return bits >= 0 ? value >> bits : value << -bits;
}

// One 16x16 glyph cell of the font sprite at (x, y), clipped like any blit.
void draw_glyph(const canvas& c, int x, int y, int font, unsigned byte) {
  SDL_Surface* glyphs = sprite_surface(font);
  if (glyphs == nullptr) {
    drawing_stopped = true;
    return;
  }
  // The low four bits of the byte pick the column and the high four pick the row, so the font
  // sheet holds 16 glyphs per row.
  int sx = glyph_size * static_cast<int>(byte & 15);
  int sy = glyph_size * static_cast<int>(byte >> 4);
  int w = glyph_size;
  int h = glyph_size;
  if (!c.clip_blit_rect(x, y, sx, sy, w, h)) return;
  SDL_Rect from{sx, sy, w, h};
  SDL_Rect to{x, y, w, h};
  if (SDL_UpperBlit(glyphs, &from, c.surface(), &to) == blit_lost_memory) drawing_stopped = true;
}

}  // namespace

canvas::canvas(SDL_Surface* surface) : surface_(surface), width_(surface->w), height_(surface->h) {
  init_format();
}

canvas::canvas(SDL_Surface* surface, int x0, int y0, int width, int height)
    : surface_(surface), x0_(x0), y0_(y0), width_(width), height_(height) {
  init_format();
}

// The child's area is the requested rectangle cut to the parent's. For example, a parent at 0 that
// is 640 wide, asked for x=600 and w=100, gives x0_=600 and width_=min(700,640)-600=40. A
// rectangle wholly outside the parent leaves the width or height at zero or below, so every clip
// fails and nothing draws.
canvas::canvas(const canvas& parent, int x, int y, int w, int h) : surface_(parent.surface_) {
  const int dx = x - parent.x0_;
  const int dy = y - parent.y0_;
  x0_ = std::max(dx, 0);
  y0_ = std::max(dy, 0);
  width_ = std::min(dx + w, parent.width_) - x0_;
  height_ = std::min(dy + h, parent.height_) - y0_;
  init_format();
}

bool canvas::clip_rect(int& x, int& y, int& w, int& h) const {
  int sx = 0;
  int sy = 0;
  return clip_blit_rect(x, y, sx, sy, w, h);
}

// Clamps the destination to the canvas and moves the source corner by the amount cut off. For
// example, with x0_=0, x=-5 and w=16, this gives x=0, w=11 and sx+=5.
bool canvas::clip_blit_rect(int& x, int& y, int& sx, int& sy, int& w, int& h) const {
  x -= x0_;
  y -= y0_;
  const int left = std::max(x, 0);
  const int top = std::max(y, 0);
  w = std::min(x + w, width_) - left;
  h = std::min(y + h, height_) - top;
  sx += left - x;
  sy += top - y;
  x = left;
  y = top;
  return w > 0 && h > 0;
}

bool canvas::contains(int& x, int& y) const {
  x -= x0_;
  y -= y0_;
  return x >= 0 && x < width_ && y >= 0 && y < height_;
}

void canvas::fill_rect(int x, int y, int w, int h, uint32_t color) const {
  if (!clip_rect(x, y, w, h)) return;
  SDL_Rect r{x, y, w, h};
  SDL_FillRect(surface_, &r, color);
}

// Each side is clipped on its own, so the sides that stay in view are drawn even when the others
// fall outside.
void canvas::frame_rect(int x, int y, int w, int h, uint32_t color) const {
  fill_rect(x, y, w, 1, color);
  fill_rect(x, y + h - 1, w, 1, color);
  fill_rect(x, y, 1, h, color);
  fill_rect(x + w - 1, y, 1, h, color);
}

// Only lost video memory counts as a failure; any other blit error is ignored.
bool canvas::blit_clipped(SDL_Surface* source, int x, int y, int sx, int sy, int w, int h) const {
  SDL_Rect from{sx, sy, w, h};
  SDL_Rect to{x, y, w, h};
  return SDL_UpperBlit(source, &from, surface_, &to) != blit_lost_memory;
}

void canvas::draw_sprite(int x, int y, int sprite) const {
  if (drawing_stopped) return;
  // The sprite is looked up before clipping because its size sets the width and height to clip.
  SDL_Surface* source = sprite_surface(sprite);
  if (source == nullptr) {
    drawing_stopped = true;
    return;
  }
  int sx = 0;
  int sy = 0;
  int w = source->w;
  int h = source->h;
  if (!clip_blit_rect(x, y, sx, sy, w, h)) return;
  if (!blit_clipped(source, x, y, sx, sy, w, h)) drawing_stopped = true;
}

void canvas::draw_sprite_part(int x, int y, int sprite, int sx, int sy, int w, int h) const {
  if (drawing_stopped) return;
  // A part that falls wholly outside the canvas does not count as drawing a missing sprite.
  if (!clip_blit_rect(x, y, sx, sy, w, h)) return;
  SDL_Surface* source = sprite_surface(sprite);
  if (source == nullptr) {
    drawing_stopped = true;
    return;
  }
  if (!blit_clipped(source, x, y, sx, sy, w, h)) drawing_stopped = true;
}

void canvas::blit_surface(int x, int y, SDL_Surface* source) const {
  blit_surface_part(x, y, source, 0, 0, source->w, source->h);
}

// Unlike the sprite methods, this neither checks nor sets drawing_stopped.
void canvas::blit_surface_part(int x, int y, SDL_Surface* source, int sx, int sy, int w,
                               int h) const {
  if (!clip_blit_rect(x, y, sx, sy, w, h)) return;
  blit_clipped(source, x, y, sx, sy, w, h);
}

// Each channel drops its loss bits, then moves to its shift. For red at 0xF800, 255>>3=31 becomes
// 0xF800.
uint32_t canvas::pack_color(int r, int g, int b) const {
  const auto channel = [](int value, int loss, int shift, uint32_t mask) {
    return (shift_right(static_cast<uint32_t>(value), loss) << shift) & mask;
  };
  return channel(r, red_loss_, red_shift_, red_mask_) |
         channel(g, green_loss_, green_shift_, green_mask_) |
         channel(b, blue_loss_, blue_shift_, blue_mask_);
}

int canvas::unpack_red(uint32_t pixel) const {
  // This reverses the loss, so the low bits come back as zero. Red 31 unpacks to 31<<3=248.
  return static_cast<int>(shift_right((pixel & red_mask_) >> red_shift_, -red_loss_));
}

int canvas::unpack_green(uint32_t pixel) const {
  return static_cast<int>(shift_right((pixel & green_mask_) >> green_shift_, -green_loss_));
}

int canvas::unpack_blue(uint32_t pixel) const {
  return static_cast<int>(shift_right((pixel & blue_mask_) >> blue_shift_, -blue_loss_));
}

uint32_t canvas::spare_mask() const { return spare_mask_; }

void canvas::init_format() {
  const SDL_PixelFormat* format = surface_->format;
  const int bytes = format->BytesPerPixel;
  // The bits one pixel holds: for example, 2 bytes give 0xFFFF.
  const uint32_t full = bytes >= 1 && bytes <= 4 ? 0xFFFFFFFFu >> (32 - 8 * bytes) : 0;
  red_mask_ = format->Rmask;
  green_mask_ = format->Gmask;
  blue_mask_ = format->Bmask;
  // pack_color never sets the spare bits, so a format whose channels use every bit gives up
  // the lowest bit of its widest channel to keep one.
  if (full != 0 && ((red_mask_ | green_mask_ | blue_mask_) & full) == full) {
    const int r = count_bits(red_mask_);
    const int g = count_bits(green_mask_);
    const int b = count_bits(blue_mask_);
    if (b >= g && b >= r) {
      // For RGB565, the counts are r=5, g=6 and b=5, so green gives up its lowest bit. Green
      // becomes 0x07C0, and the spare mask becomes 0x0020.
      blue_mask_ &= blue_mask_ - 1;
    } else if (r >= g) {
      red_mask_ &= red_mask_ - 1;
    } else {
      green_mask_ &= green_mask_ - 1;
    }
  }
  spare_mask_ = full ^ (red_mask_ | green_mask_ | blue_mask_);
  red_shift_ = lowest_bit(red_mask_);
  green_shift_ = lowest_bit(green_mask_);
  blue_shift_ = lowest_bit(blue_mask_);
  // A channel wider than 8 bits gets a negative loss, which shift_right turns into a left shift.
  red_loss_ = 8 - count_bits(red_mask_);
  green_loss_ = 8 - count_bits(green_mask_);
  blue_loss_ = 8 - count_bits(blue_mask_);
}

void draw_text(const canvas& c, int x, int y, const char* text, int font) {
  int pen_x = x;
  int pen_y = y;
  for (const unsigned char* p = reinterpret_cast<const unsigned char*>(text); *p != 0; ++p) {
    const unsigned c_byte = *p;
    // A newline returns the pen to the starting x and moves it down one glyph.
    if (c_byte == '\n') {
      pen_x = x;
      pen_y += glyph_size;
      continue;
    }
    if (!drawing_stopped) draw_glyph(c, pen_x, pen_y, font, c_byte);
    // The pen advances even when drawing has stopped.
    pen_x += glyph_size;
  }
}

}  // namespace tolvane::vexo
