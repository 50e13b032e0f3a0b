/*
 * Checks the canvas drawing layer against SDL surfaces that the tests make themselves. It covers
 * rectangle clipping and the source corner a blit starts from, child canvases, sprite, part, fill,
 * frame and text drawing read back pixel by pixel, and the global drawing_stopped flag that a
 * missing sprite or font raises. Sprites and fonts are generated so that each pixel's value
 * encodes its source position or glyph cell, so one read names exactly which source pixel landed
 * where. The format tests check the channel masks and the spare bit found for several pixel
 * formats.
 */
#include "game/canvas.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/sprites.hpp"

namespace tolvane::vexo {
namespace {

// The depth comes from the format, so ARGB8888 gives a 32-bit surface and RGB565 a 16-bit one.
surface_ptr make_surface(int w, int h, uint32_t format = SDL_PIXELFORMAT_ARGB8888) {
  const int depth = SDL_BITSPERPIXEL(format);
  return surface_ptr(SDL_CreateRGBSurfaceWithFormat(0, w, h, depth, format));
}

// Pitch is in bytes, so dividing by 4 gives the row stride in 32-bit pixels; the read is only
// meaningful on surfaces with 4-byte pixels.
uint32_t pixel(SDL_Surface* s, int x, int y) {
  return static_cast<const uint32_t*>(s->pixels)[y * s->pitch / 4 + x];
}

// A sprite whose every pixel tells where it came from: 0xFF000000 | x << 8 | y.
surface_ptr make_position_sprite(int w, int h) {
  // The masks lay the pixels out as ARGB8888, so the value written below is the value pixel()
  // reads back after a plain copy.
  surface_ptr s(SDL_CreateRGBSurface(0, w, h, 32, 0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000));
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      static_cast<uint32_t*>(s->pixels)[y * s->pitch / 4 + x] =
          0xFF000000u | static_cast<uint32_t>(x) << 8 | static_cast<uint32_t>(y);
    }
  }
  // Keep the blit a plain copy so the destination holds exactly the source pixels.
  SDL_SetSurfaceBlendMode(s.get(), SDL_BLENDMODE_NONE);
  return s;
}

// Every test starts with no sprites and drawing allowed, and leaves it so.
class CanvasTest : public ::testing::Test {
 protected:
  void SetUp() override {
    free_sprites();
    drawing_stopped = false;
    target_ = make_surface(100, 80);
    SDL_FillRect(target_.get(), nullptr, background);
  }
  void TearDown() override {
    free_sprites();
    drawing_stopped = false;
  }
  // Its alpha byte is zero, so it differs from every generated sprite and font pixel, all of which
  // have alpha 0xFF.
  static constexpr uint32_t background = 0x00123456;
  surface_ptr target_;
};

// When visible is false only the return value is compared, so the remaining fields of those cases
// are not checked.
struct clip_case {
  const char* name;
  int x0, y0, width, height;  // the canvas on a 100x80 surface
  int x, y, w, h;             // the rectangle asked for
  bool visible;
  int cx, cy, cw, ch;  // what is left, in surface coordinates
  int sx, sy;          // the source corner for a blit from (0, 0)
};

TEST_F(CanvasTest, ClipsRectanglesToTheCanvas) {
  const std::vector<clip_case> cases = {
      {"inside", 0, 0, 100, 80, 10, 10, 20, 20, true, 10, 10, 20, 20, 0, 0},
      {"cut at left and top", 0, 0, 100, 80, -10, -5, 48, 48, true, 0, 0, 38, 43, 10, 5},
      {"cut at right and bottom", 0, 0, 100, 80, 90, 70, 20, 20, true, 90, 70, 10, 10, 0, 0},
      {"wider than the canvas", 0, 0, 100, 80, -5, -7, 200, 200, true, 0, 0, 100, 80, 5, 7},
      {"just right of it", 0, 0, 100, 80, 100, 0, 10, 10, false, 0, 0, 0, 10, 0, 0},
      {"just left of it", 0, 0, 100, 80, -10, 0, 10, 10, false, 0, 0, 0, 10, 10, 0},
      {"just below it", 0, 0, 100, 80, 0, 80, 10, 10, false, 0, 0, 10, 0, 0, 0},
      {"empty", 0, 0, 100, 80, 5, 5, 0, 5, false, 5, 5, 0, 5, 0, 0},
      {"last pixel", 0, 0, 100, 80, 99, 79, 1, 1, true, 99, 79, 1, 1, 0, 0},
      {"origin subtracted", 20, 10, 50, 40, 20, 10, 10, 10, true, 0, 0, 10, 10, 0, 0},
      {"clip size, not surface size", 20, 10, 50, 40, 65, 45, 10, 10, true, 45, 35, 5, 5, 0, 0},
      {"left of the origin", 20, 10, 50, 40, 15, 5, 10, 10, true, 0, 0, 5, 5, 5, 5},
  };
  for (const clip_case& t : cases) {
    SCOPED_TRACE(t.name);
    const canvas c(target_.get(), t.x0, t.y0, t.width, t.height);
    int x = t.x, y = t.y, w = t.w, h = t.h, sx = 0, sy = 0;
    // The source corner moves by whatever is cut from the left and top: (-10, -5, 48, 48) becomes
    // (0, 0, 38, 43) with source (10, 5). With the origin at (20, 10) and a 50x40 canvas, (65, 45)
    // becomes (45, 35), and the width is cut to 50 - 45 = 5.
    EXPECT_EQ(c.clip_blit_rect(x, y, sx, sy, w, h), t.visible);
    if (t.visible) {
      EXPECT_EQ((std::vector<int>{x, y, w, h, sx, sy}),
                (std::vector<int>{t.cx, t.cy, t.cw, t.ch, t.sx, t.sy}));
    }
    // clip_rect must agree with clip_blit_rect on the rectangle; it only lacks the source corner.
    int rx = t.x, ry = t.y, rw = t.w, rh = t.h;
    EXPECT_EQ(c.clip_rect(rx, ry, rw, rh), t.visible);
    if (t.visible) {
      EXPECT_EQ((std::vector<int>{rx, ry, rw, rh}), (std::vector<int>{t.cx, t.cy, t.cw, t.ch}));
    }
  }
}

// contains subtracts the origin from x and y in place. With the origin at (20, 10) and a 50x40
// area, (69, 49) is the last pixel inside and x 70 is the first outside.
TEST_F(CanvasTest, ContainsTestsTheClipAreaAfterTheOrigin) {
  const canvas c(target_.get(), 20, 10, 50, 40);
  int x = 20, y = 10;
  EXPECT_TRUE(c.contains(x, y));
  EXPECT_EQ(x, 0);
  EXPECT_EQ(y, 0);
  x = 69, y = 49;
  EXPECT_TRUE(c.contains(x, y));
  x = 70, y = 20;
  EXPECT_FALSE(c.contains(x, y));
  x = 19, y = 20;
  EXPECT_FALSE(c.contains(x, y));
}

// The child's rectangle is clipped against the parent just as clip_rect would clip it: (0, 40,
// 100, 100) in a 50x40 parent at (10, 10) becomes (0, 30, 50, 10). A child wholly outside has no
// width left but still draws to the same surface.
TEST_F(CanvasTest, ChildCanvasIsCutToItsParent) {
  const canvas parent(target_.get(), 10, 10, 50, 40);
  const canvas inside(parent, 20, 30, 10, 10);
  EXPECT_EQ((std::vector<int>{inside.x0(), inside.y0(), inside.width(), inside.height()}),
            (std::vector<int>{10, 20, 10, 10}));
  const canvas overlapping(parent, 0, 40, 100, 100);
  EXPECT_EQ((std::vector<int>{overlapping.x0(), overlapping.y0(), overlapping.width(),
                              overlapping.height()}),
            (std::vector<int>{0, 30, 50, 10}));
  const canvas outside(parent, 100, 0, 10, 10);
  EXPECT_LE(outside.width(), 0);
  EXPECT_EQ(outside.surface(), target_.get());
}

// Drawn at (-10, -5), surface pixel (0, 0) holds sprite pixel (10, 5), and the 48x48 sprite leaves
// a visible 38x43 block ending at (37, 42).
TEST_F(CanvasTest, SpriteCutAtTheTopLeftShowsItsLowerRightPart) {
  sprites[10] = make_position_sprite(48, 48);
  const canvas c(target_.get());
  c.draw_sprite(-10, -5, 10);
  EXPECT_EQ(pixel(target_.get(), 0, 0), 0xFF000000u | 10 << 8 | 5);
  EXPECT_EQ(pixel(target_.get(), 37, 42), 0xFF000000u | 47 << 8 | 47);
  EXPECT_EQ(pixel(target_.get(), 38, 0), background);
  EXPECT_EQ(pixel(target_.get(), 0, 43), background);
  EXPECT_FALSE(drawing_stopped);
}

TEST_F(CanvasTest, SpritePartStartsAtItsSourceCorner) {
  sprites[10] = make_position_sprite(48, 48);
  const canvas c(target_.get());
  // The part is at source (4, 6), size 20x8. Two rows are cut at the top, so surface (90, 0) holds
  // source (4, 8); the width is cut at the edge to 10 columns, and only 6 rows remain, ending at
  // surface row 5.
  c.draw_sprite_part(90, -2, 10, 4, 6, 20, 8);
  EXPECT_EQ(pixel(target_.get(), 90, 0), 0xFF000000u | 4 << 8 | 8);
  EXPECT_EQ(pixel(target_.get(), 99, 5), 0xFF000000u | 13 << 8 | 13);
  EXPECT_EQ(pixel(target_.get(), 90, 6), background);
}

TEST_F(CanvasTest, ColourKeyedPixelsLeaveTheDestination) {
  surface_ptr sprite(
      SDL_CreateRGBSurface(0, 2, 1, 32, 0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000));
  static_cast<uint32_t*>(sprite->pixels)[0] = sprite_color_key;
  static_cast<uint32_t*>(sprite->pixels)[1] = 0xFF00F800;
  SDL_SetColorKey(sprite.get(), SDL_TRUE, sprite_color_key);
  sprites[5] = std::move(sprite);
  const canvas c(target_.get());
  c.draw_sprite(3, 3, 5);
  EXPECT_EQ(pixel(target_.get(), 3, 3), background);
  // Only the low 24 bits are compared, so the alpha byte of the copied pixel does not decide the
  // result.
  EXPECT_EQ(pixel(target_.get(), 4, 3) & 0x00FFFFFF, 0x0000F800u);
}

TEST_F(CanvasTest, FillAndFrameTouchOnlyTheirPixels) {
  const canvas c(target_.get());
  // The rectangle (-5, 70, 10, 20) is cut to columns 0 to 4 and rows 70 to 79.
  c.fill_rect(-5, 70, 10, 20, 0xABCDEF);
  EXPECT_EQ(pixel(target_.get(), 0, 79), 0xABCDEFu);
  EXPECT_EQ(pixel(target_.get(), 4, 70), 0xABCDEFu);
  EXPECT_EQ(pixel(target_.get(), 5, 70), background);
  EXPECT_EQ(pixel(target_.get(), 4, 69), background);

  // A 5x4 frame at (10, 10) colours only its one-pixel border, columns 10 to 14 and rows 10 to 13,
  // and leaves the inside alone.
  c.frame_rect(10, 10, 5, 4, 0x111111);
  for (int x = 10; x < 15; ++x) {
    EXPECT_EQ(pixel(target_.get(), x, 10), 0x111111u);
    EXPECT_EQ(pixel(target_.get(), x, 13), 0x111111u);
  }
  for (int y = 10; y < 14; ++y) {
    EXPECT_EQ(pixel(target_.get(), 10, y), 0x111111u);
    EXPECT_EQ(pixel(target_.get(), 14, y), 0x111111u);
  }
  EXPECT_EQ(pixel(target_.get(), 11, 11), background);
  EXPECT_EQ(pixel(target_.get(), 15, 10), background);
}

// A font whose every glyph cell is one colour: 0xFF000000 | row << 8 | column, rows and
// columns of cells counted from 1 so no cell is black.
surface_ptr make_cell_font() {
  // The font has 16x16 pixel cells, 16 to a row, so byte b is the cell in column b & 15 and row b
  // >> 4.
  surface_ptr font(
      SDL_CreateRGBSurface(0, 256, 256, 32, 0x00FF0000, 0x0000FF00, 0x000000FF, 0xFF000000));
  for (int y = 0; y < 256; ++y) {
    for (int x = 0; x < 256; ++x) {
      static_cast<uint32_t*>(font->pixels)[y * font->pitch / 4 + x] =
          0xFF000000u | static_cast<uint32_t>(y / 16 + 1) << 8 | static_cast<uint32_t>(x / 16 + 1);
    }
  }
  SDL_SetSurfaceBlendMode(font.get(), SDL_BLENDMODE_NONE);
  return font;
}

// For 'A' (0x41) this gives row 5 and column 2, that is 0xFF000502.
uint32_t cell_colour(unsigned byte) {
  return 0xFF000000u | ((byte >> 4) + 1) << 8 | ((byte & 15) + 1);
}

// Each glyph advances 16 pixels, and a line feed returns to the starting x one cell lower. Where
// nothing is drawn, the new 640x480 surface still reads 0.
TEST_F(CanvasTest, TextPlacesGlyphCellsAndBreaksLines) {
  sprites[sprite_font] = make_cell_font();
  surface_ptr screen = make_surface(640, 480);
  const canvas c(screen.get());
  draw_text(c, 16, 16, "AB\nC", sprite_font);
  EXPECT_EQ(pixel(screen.get(), 16, 16), cell_colour('A'));
  EXPECT_EQ(pixel(screen.get(), 31, 31), cell_colour('A'));
  EXPECT_EQ(pixel(screen.get(), 32, 16), cell_colour('B'));
  EXPECT_EQ(pixel(screen.get(), 16, 32), cell_colour('C'));
  EXPECT_EQ(pixel(screen.get(), 48, 16), 0u);
  EXPECT_EQ(pixel(screen.get(), 32, 32), 0u);
  // 'A' (0x41) is the cell at (16, 64) of the font, byte 0xFF the cell at (240, 240).
  EXPECT_EQ(cell_colour('A'), pixel(sprites[sprite_font].get(), 16, 64));
  // Byte 0xFF must reach the last cell rather than a negative index, and tab and CR are drawn as
  // glyphs instead of moving the pen.
  draw_text(c, 0, 100, "\xff\t\r", sprite_font);
  EXPECT_EQ(pixel(screen.get(), 0, 100), pixel(sprites[sprite_font].get(), 240, 240));
  EXPECT_EQ(pixel(screen.get(), 16, 100), cell_colour('\t'));
  EXPECT_EQ(pixel(screen.get(), 32, 100), cell_colour('\r'));
}

TEST_F(CanvasTest, TextIsClippedLikeABlit) {
  sprites[sprite_font] = make_cell_font();
  const canvas c(target_.get());
  // Because every cell is one colour, the eight columns of 'A' left after the cut all show its
  // colour, and 'B' starts at x 8.
  draw_text(c, -8, 72, "AB", sprite_font);
  EXPECT_EQ(pixel(target_.get(), 0, 72), cell_colour('A'));
  EXPECT_EQ(pixel(target_.get(), 7, 79), cell_colour('A'));
  EXPECT_EQ(pixel(target_.get(), 8, 72), cell_colour('B'));
  EXPECT_EQ(pixel(target_.get(), 24, 72), background);
  EXPECT_FALSE(drawing_stopped);
}

TEST_F(CanvasTest, MissingSpriteStopsSpriteAndTextDrawingButNotFills) {
  sprites[sprite_font] = make_cell_font();
  sprites[10] = make_position_sprite(4, 4);
  const canvas c(target_.get());

  // A part of a missing sprite wholly outside the canvas is never looked at.
  c.draw_sprite_part(200, 0, 11, 0, 0, 4, 4);
  EXPECT_FALSE(drawing_stopped);
  c.draw_sprite(200, 0, 11);
  EXPECT_TRUE(drawing_stopped);

  c.draw_sprite(0, 0, 10);
  draw_text(c, 20, 0, "A", sprite_font);
  c.fill_rect(40, 0, 2, 2, 0x00FF00);
  // Once stopped, sprite and text draws leave their pixels unchanged, while fill_rect still
  // paints.
  EXPECT_EQ(pixel(target_.get(), 0, 0), background);
  EXPECT_EQ(pixel(target_.get(), 20, 0), background);
  EXPECT_EQ(pixel(target_.get(), 41, 1), 0x00FF00u);
  EXPECT_TRUE(drawing_stopped);

  // Surfaces that are not sprites are drawn regardless.
  c.blit_surface(60, 0, sprites[10].get());
  // Surface pixel (61, 2) holds sprite pixel (1, 2) of the 4x4 sprite drawn at (60, 0).
  EXPECT_EQ(pixel(target_.get(), 61, 2), 0xFF000000u | 1 << 8 | 2);
}

TEST_F(CanvasTest, MissingFontStopsDrawingAtTheFirstGlyph) {
  sprites[10] = make_position_sprite(4, 4);
  const canvas c(target_.get());
  // A text of line feeds alone draws no glyph, so the missing font is never looked at.
  draw_text(c, 0, 0, "\n\n", sprite_font);
  EXPECT_FALSE(drawing_stopped);
  draw_text(c, 0, 0, "x", sprite_font);
  EXPECT_TRUE(drawing_stopped);
  // Sprite 10 exists, yet after the stop it is not drawn either.
  c.draw_sprite(0, 0, 10);
  EXPECT_EQ(pixel(target_.get(), 0, 0), background);
}

struct format_case {
  const char* name;
  uint32_t format;
  uint32_t spare, red, green, blue;
  uint32_t white;
};

// A channel loses its lowest bit to become the spare bit when the format has no unused bit;
// ARGB8888 and XRGB1555 already have one. In RGB565, green 0x07E0 gives up 0x0020, so white packs
// to 0xFFDF.
TEST(CanvasFormat, DerivesMasksAndKeepsASpareBit) {
  const std::vector<format_case> cases = {
      {"ARGB8888", SDL_PIXELFORMAT_ARGB8888, 0xFF000000, 0x00FF0000, 0x0000FF00, 0x000000FF,
       0x00FFFFFF},
      {"RGB565", SDL_PIXELFORMAT_RGB565, 0x0020, 0xF800, 0x07C0, 0x001F, 0xFFDF},
      {"24-bit loses blue's lowest bit", SDL_PIXELFORMAT_BGR24, 0x000001, 0xFF0000, 0x00FF00,
       0x0000FE, 0xFFFFFE},
      {"RGB332 loses red's lowest bit", SDL_PIXELFORMAT_RGB332, 0x20, 0xC0, 0x1C, 0x03, 0xDF},
      {"XRGB1555 has a spare bit already", SDL_PIXELFORMAT_RGB555, 0x8000, 0x7C00, 0x03E0, 0x001F,
       0x7FFF},
  };
  for (const format_case& t : cases) {
    SCOPED_TRACE(t.name);
    surface_ptr s = make_surface(4, 4, t.format);
    ASSERT_TRUE(s) << SDL_GetError();
    const canvas c(s.get());
    EXPECT_EQ(c.spare_mask(), t.spare);
    EXPECT_EQ(c.red_mask(), t.red);
    EXPECT_EQ(c.green_mask(), t.green);
    EXPECT_EQ(c.blue_mask(), t.blue);
    EXPECT_EQ(c.pack_color(255, 255, 255), t.white);
    EXPECT_EQ(c.pack_color(0, 0, 0), 0u);
  }
}

TEST(CanvasFormat, PacksAndUnpacksChannels) {
  surface_ptr argb = make_surface(1, 1);
  const canvas c(argb.get());
  EXPECT_EQ(c.pack_color(0x12, 0x34, 0x56), 0x00123456u);
  EXPECT_EQ(c.unpack_red(0xFF123456), 0x12);
  EXPECT_EQ(c.unpack_green(0xFF123456), 0x34);
  EXPECT_EQ(c.unpack_blue(0xFF123456), 0x56);

  surface_ptr rgb565 = make_surface(1, 1, SDL_PIXELFORMAT_RGB565);
  const canvas d(rgb565.get());
  // Red keeps 5 bits, green 5 of its 6 (one became the spare bit), blue 5.
  EXPECT_EQ(d.pack_color(0xFF, 0, 0), 0xF800u);
  EXPECT_EQ(d.pack_color(0, 0xFF, 0), 0x07C0u);
  EXPECT_EQ(d.pack_color(0, 0, 0x0F), 0x0001u);
  // 0xAB keeps its top five bits, 10101, and unpacks with zeros below them as 0xA8; green 0xFF and
  // blue from 0xFFFF both come back as 0xF8.
  EXPECT_EQ(d.unpack_red(d.pack_color(0xAB, 0, 0)), 0xA8);
  EXPECT_EQ(d.unpack_green(d.pack_color(0, 0xFF, 0)), 0xF8);
  EXPECT_EQ(d.unpack_blue(0xFFFF), 0xF8);
}

}  // namespace
}  // namespace tolvane::vexo
