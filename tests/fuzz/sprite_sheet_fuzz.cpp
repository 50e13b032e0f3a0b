// The sprite-sheet reader over a damaged sheet, then the drawing that depends on the sprites
// and their sizes: every sprite whole and cut by the screen's edges, the whole font, a box and
// a menu, the title letters laid out and dropped by their sizes, the title picture centred by
// its size, and a world view, into a back buffer.
//
// What must hold: each sprite is the record the sheet holds for it (its size and every pixel,
// with the colour key exactly when a pixel is transparent), a record the sheet does not hold
// whole leaves its sprite and every later one empty, a sprite drawn shows its own pixels, and
// sprite drawing stops exactly when a sprite the sheet lacks was asked for.
//
// Seeds: tools/make_fs_game_fuzz_seeds.py (small sheets of 134 records, whole and damaged).
#include <SDL.h>

#include <cstdint>
#include <cstdlib>
#include <string>

#include "game/canvas.hpp"
#include "game/level_grid.hpp"
#include "game/levels.hpp"
#include "game/shell.hpp"
#include "game/sprites.hpp"
#include "game/text_menu.hpp"
#include "game/title.hpp"
#include "game/view.hpp"
#include "game/world.hpp"
#include "tests/fuzz/support/fuzz_check.hpp"
#include "tests/fuzz/support/scratch_folder.hpp"

namespace tolvane::vexo {
namespace {

constexpr std::size_t max_input = 64 * 1024;
constexpr std::size_t record_header_size = 16;
constexpr int banner_steps = 300;
constexpr uint32_t marker = 0xFF123456;
// Where the next record starts once one was not held whole: nowhere.
constexpr std::size_t no_record = SIZE_MAX;

uint32_t pixel_at(const SDL_Surface* s, int x, int y) {
  return static_cast<const uint32_t*>(s->pixels)[static_cast<std::size_t>(y) * s->pitch / 4 + x];
}

uint32_t expected_pixel(uint16_t v) {
  if (v == 0x8000) return sprite_color_key;
  return 0xFF000000u | ((v >> 10) & 31u) << 19 | ((v >> 5) & 31u) << 11 | (v & 31u) << 3;
}

// Checks the sprite against its record at `at`; returns where the next record starts, or
// no_record once a record is not held whole, after which every sprite must be empty.
std::size_t check_sprite(const std::uint8_t* data, std::size_t size, std::size_t at, int n) {
  const SDL_Surface* s = sprites[n].get();
  if (at == no_record || at + record_header_size > size) {
    FUZZ_CHECK(s == nullptr);
    return no_record;
  }
  const int width = data[at + 12] << 8 | data[at + 13];
  const int height = data[at + 14] << 8 | data[at + 15];
  const std::size_t pixels_at = at + record_header_size;
  const std::size_t next = pixels_at + 2 * static_cast<std::size_t>(width) * height;
  if (next > size) {
    FUZZ_CHECK(s == nullptr);
    return no_record;
  }
  FUZZ_CHECK(s != nullptr && s->w == width && s->h == height);
  FUZZ_CHECK(s->format->format == SDL_PIXELFORMAT_ARGB8888);
  bool transparent = false;
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      const std::size_t p = pixels_at + 2 * (static_cast<std::size_t>(y) * width + x);
      const uint16_t v = static_cast<uint16_t>(data[p] | data[p + 1] << 8);
      transparent = transparent || v == 0x8000;
      FUZZ_CHECK(pixel_at(s, x, y) == expected_pixel(v));
    }
  }
  FUZZ_CHECK(SDL_HasColorKey(const_cast<SDL_Surface*>(s)) == (transparent ? SDL_TRUE : SDL_FALSE));
  return next;
}

// Draws the sprite at the corner and at the four edges; while drawing goes on, the corner
// pixel is the sprite's own, or what lay there when that pixel is transparent.
void draw_each_way(canvas& c, int n) {
  c.fill_rect(0, 0, 1, 1, marker);
  c.draw_sprite(0, 0, n);
  const SDL_Surface* s = sprites[n].get();
  if (s && s->w > 0 && s->h > 0 && !drawing_stopped) {
    const uint32_t own = pixel_at(s, 0, 0);
    FUZZ_CHECK(pixel_at(c.surface(), 0, 0) == (own == sprite_color_key ? marker : own));
  }
  const int w = s ? s->w : 48;
  const int h = s ? s->h : 48;
  c.draw_sprite(-w / 2, -h / 2, n);
  c.draw_sprite(frame_width - w / 2, frame_height - h / 2, n);
  c.draw_sprite_part(frame_width / 2, frame_height / 2, n, w / 3, h / 3, w / 2 + 1, h / 2 + 1);
}

void draw_title_letters(canvas& c) {
  for (int n = sprite_title_letter_first; n <= sprite_title_letter_last; ++n)
    if (!sprites[n]) return;  // the title animation is skipped without its letters
  letter_banner banner;
  for (int n = sprite_title_letter_first; n <= sprite_title_letter_last; ++n)
    banner.add_letter(n, n % 7);
  banner.add_gap(16);
  banner.layout();
  for (int step = 0; step < banner_steps && !banner.finished(); ++step) {
    banner.step();
    if (step % 50 == 0) banner.draw(c);
  }
}

void draw_title_picture(canvas& c) {
  const SDL_Surface* picture = sprites[sprite_title_picture].get();
  if (!picture) return;
  c.draw_sprite((frame_width - picture->w) / 2, (frame_height - picture->h) / 2,
                sprite_title_picture);
}

void draw_text_screens(canvas& c) {
  char all_bytes[256];
  for (int b = 1; b < 256; ++b) all_bytes[b - 1] = static_cast<char>(b);
  all_bytes[255] = '\0';
  draw_text(c, 0, 16, all_bytes, sprite_font);
  text_menu menu;
  menu.add_item("Play game");
  menu.add_item("Help");
  menu.add_item("Quit");
  menu.draw(c);
}

void draw_world_view(canvas& c, int level) {
  std::srand(1);
  current_level = level;
  build_level_grid();
  spawn_level();
  draw_world(c);
}

SDL_Surface* back_buffer_for_drawing() {
  static const surface_ptr surface(
      SDL_CreateRGBSurfaceWithFormat(0, frame_width, frame_height, 32, SDL_PIXELFORMAT_ARGB8888));
  return surface.get();
}

}  // namespace
}  // namespace tolvane::vexo

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tolvane::vexo;
  if (size > max_input) return 0;
  const std::string sheet = fuzz_support::write_scratch_file("graphics", data, size);
  FUZZ_CHECK(load_sprites_from(sheet));

  bool whole_sheet = true;
  std::size_t at = 0;
  for (int n = 0; n < sprite_count; ++n) {
    at = check_sprite(data, size, at, n);
    whole_sheet = whole_sheet && sprites[n];
  }

  drawing_stopped = false;
  canvas c(back_buffer_for_drawing());
  for (int n = 0; n < sprite_count; ++n) draw_each_way(c, n);
  draw_text_screens(c);
  draw_box(c, 16, 16, 17, 4);
  draw_title_letters(c);
  draw_title_picture(c);
  draw_world_view(c, static_cast<int>(size % level_count));
  FUZZ_CHECK(drawing_stopped == !whole_sheet);
  return 0;
}
