/*
 * Tests draw_world, draw_box and monster_icon on a screen drawn with solid-colour test sprites and
 * glyphs, so one sampled pixel tells which sprite or glyph covers it. The view centres on the
 * object in slot 0 and draws the wrapped maze around it, then each object once in slot order. It
 * also draws the monster icons, the score panel, the frame counter and, when paused, a box saying
 * Paused. SetUp resets the globals, rebuilds level 0 and seeds rand, and each test then builds its
 * own state by hand.
 */
#include "game/view.hpp"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <utility>
#include <vector>

#include "game/canvas.hpp"
#include "game/demo.hpp"
#include "game/effects.hpp"
#include "game/level_grid.hpp"
#include "game/levels.hpp"
#include "game/monsters.hpp"
#include "game/player.hpp"
#include "game/world.hpp"
#include "tests/game/solid_sprites.hpp"
#include "util/profiler.hpp"
#include "util/qstring.hpp"

namespace tolvane::vexo {
namespace {

using testing::glyph_colour;
using testing::rgb_at;
using testing::sprite_colour;

// An object that draws nothing and notes where the view put it.
class Probe : public Object {
 public:
  Probe(int col, int row, std::vector<std::pair<int, int>>* log) : Object(col, row), log_(log) {}
  // Logs the screen position the view passes in, so wrap and draw order can be checked without
  // reading pixels; the log must outlive the probe.
  void draw(canvas&, int sx, int sy) override { log_->emplace_back(sx, sy); }

 private:
  std::vector<std::pair<int, int>>* log_;
};

class WorldView : public ::testing::Test {
 protected:
  // Demos are stopped first so that no recorded or replayed value feeds the state, and the grid is
  // rebuilt only after current_level is back at 0.
  void SetUp() override {
    testing::load_solid_sprites();
    stop_demo_playback();
    stop_demo_recording();
    clear_objects();
    game_flags = world_flags{};
    score = 0;
    lives = 0;
    tick_counter = 0;
    power_timer = 0;
    current_level = 0;
    build_level_grid();
    std::srand(7);
    screen_ = testing::make_screen();
  }
  void TearDown() override {
    clear_objects();
    for (auto& s : sprites) s.reset();
  }

  // Slot 0: a probe at the pixel position (x, y).
  void place_camera(int x, int y) {
    // The table must be empty so that the probe takes slot 0, the object the view centres on;
    // setting x and y afterwards allows any pixel, not only cell corners.
    add_object(new Probe(0, 0, &drawn_));
    object_table[0]->x = x;
    object_table[0]->y = y;
  }

  void draw() {
    canvas c(screen_.get());
    draw_world(c);
  }

  uint32_t at(int x, int y) const { return rgb_at(screen_.get(), x, y); }

  surface_ptr screen_;
  std::vector<std::pair<int, int>> drawn_;
};

TEST_F(WorldView, MazeAroundThePlayerCoversTheScreenAndWraps) {
  // With the camera at pixel (0, 0), its cell is drawn with its top-left at (296, 216). A pixel's
  // cell is floor((x - 296) / 48) across and floor((y - 216) / 48) down, wrapped by 16. For (4,
  // 20) that is floor(-292 / 48) = -7 and floor(-196 / 48) = -5, which is cell (9, 11). The marker
  // fill shows that no pixel is left undrawn.
  place_camera(0, 0);
  SDL_FillRect(screen_.get(), nullptr, 0x00123456);
  clear_cell(1, 1);
  draw();
  for (int y = 0; y < 480; ++y)
    for (int x = 0; x < 640; ++x) ASSERT_NE(at(x, y), 0x123456u) << x << "," << y;

  struct cell_case {
    int x, y;  // a screen pixel
    uint32_t colour;
  };
  const std::vector<cell_case> cases = {
      {4, 20, sprite_colour(sprite_dot)},          // row -5, column -7: cell (9, 11), a dot
      {636, 470, sprite_colour(sprite_dot)},       // row 5, column 7: cell (7, 5)
      {220, 240, sprite_colour(wall_sprites[0])},  // cell (-2, 0) is (14, 0), a wall
      {320, 190, sprite_colour(wall_sprites[0])},  // cell (0, -1) is (0, 15), a wall
      {360, 280, 0},                               // cell (1, 1), eaten: black
  };
  for (const cell_case& c : cases) EXPECT_EQ(at(c.x, c.y), c.colour) << c.x << "," << c.y;
}

TEST_F(WorldView, ObjectsAreDrawnOnceEachAcrossTheMapEdges) {
  // The camera is on cell (15, 8), and offsets are taken the short way round the 16-cell map: cell
  // (0, 8) is +1 across and (14, 8) is -1. Row 0 is eight rows away either way and is drawn below,
  // at 216 + 8 * 48 = 600, while row 15 is +7, at 552. The camera itself is drawn first, at (296,
  // 216).
  place_camera(48 * 15, 48 * 8);
  add_object(new Probe(0, 8, &drawn_));    // one cell right, across the right edge
  add_object(new Probe(14, 8, &drawn_));   // one cell left
  add_object(new Probe(15, 0, &drawn_));   // eight cells down, across the bottom edge
  add_object(new Probe(15, 15, &drawn_));  // seven cells down
  draw();
  const std::vector<std::pair<int, int>> expected = {
      {296, 216}, {344, 216}, {248, 216}, {296, 600}, {296, 552}};
  EXPECT_EQ(drawn_, expected);
}

TEST_F(WorldView, IconsForMonstersInSlotOrder) {
  // Only monsters with an icon take a place. The two cyan triangles' icons sit 24 pixels apart, at
  // x = 604 and 580, and the red star and the bonus star between them in the slot order leave no
  // gap.
  place_camera(48 * 8, 48 * 8);
  add_object(new CyanTriangle(3, 3, 0));
  add_object(new RedStar(4, 3));
  add_object(new CyanTriangle(5, 3, 1));
  add_object(new BonusStar(6, 3));
  draw();
  EXPECT_EQ(at(604, 20), sprite_colour(128));
  EXPECT_EQ(at(580, 20), sprite_colour(129));
  EXPECT_NE(at(556, 20), sprite_colour(128));
  EXPECT_NE(at(556, 20), sprite_colour(129));
}

TEST_F(WorldView, IconOfEachKind) {
  struct icon_case {
    Object* object;
    int icon;
  };
  std::vector<std::pair<int, int>> unused;
  // None of these objects enters the table; each is deleted right after its check.
  const std::vector<icon_case> cases = {
      {new BlueTriangle(1, 1), 84},     {new EWSlider(1, 1), 85},
      {new NSSlider(1, 1), 126},        {new RedTriangle(1, 1), 12},
      {new PurpleTriangle(1, 1), 127},  {new CyanTriangle(1, 1, 0), 128},
      {new CyanTriangle(1, 1, 1), 129}, {new RedSlider(1, 1, 0), 130},
      {new RedSlider(1, 1, 1), 131},    {new GreenStar(1, 1), 132},
      {new GoldStar(1, 1), 133},        {new RedStar(1, 1), -1},
      {new Player(1, 1), -1},           {new BonusStar(1, 1), -1},
      {new Probe(1, 1, &unused), -1},
  };
  for (const icon_case& c : cases) {
    EXPECT_EQ(monster_icon(*c.object), c.icon) << typeid(*c.object).name();
    delete c.object;
  }
}

TEST_F(WorldView, ScorePanelTexts) {
  // Each panel line is 17 glyphs of 16 pixels starting at (16, 16), one line per 16-pixel row,
  // with the numbers right-aligned. The level shown is current_level + 1. The box's vertical edges
  // lie just outside the text, at x = 13 and at 16 + 17 * 16 + 1 = 289.
  place_camera(0, 0);
  score = 1234;
  lives = 3;
  current_level = 0;
  draw();
  const std::string lines[4] = {"Score:       1234", "Lives:          3", "Level:          1",
                                "Dots:         124"};
  for (int row = 0; row < 4; ++row)
    for (int i = 0; i < 17; ++i)
      EXPECT_EQ(at(16 + 16 * i + 8, 16 + 16 * row + 8),
                glyph_colour(static_cast<unsigned char>(lines[row][i])))
          << row << " " << i;
  EXPECT_EQ(at(13, 40), sprite_colour(sprite_box_edge_vertical));
  EXPECT_EQ(at(16 + 17 * 16 + 1, 40), sprite_colour(sprite_box_edge_vertical));
}

TEST_F(WorldView, PauseBoxLiesOverThePlayer) {
  // The six 16-pixel glyphs of Paused are centred on (320, 240), so the text starts at 320 - 3 *
  // 16 = 272.
  place_camera(0, 0);
  game_flags.paused = true;
  draw();
  const std::string text = "Paused";
  for (int i = 0; i < 6; ++i)
    EXPECT_EQ(at(272 + 16 * i + 8, 240), glyph_colour(static_cast<unsigned char>(text[i])));
  EXPECT_EQ(at(269, 240), sprite_colour(sprite_box_edge_vertical));
  EXPECT_EQ(at(369, 240), sprite_colour(sprite_box_edge_vertical));
  EXPECT_EQ(at(300, 229), sprite_colour(sprite_box_edge_horizontal));
  EXPECT_EQ(at(300, 250), sprite_colour(sprite_box_edge_horizontal));
  EXPECT_EQ(at(269, 229), sprite_colour(sprite_box_corner));

  game_flags.paused = false;
  draw();
  EXPECT_NE(at(280, 240), glyph_colour('P'));
}

// The digits of the frame counter as drawn at (0, 0).
std::string counter_shown(const SDL_Surface* s) {
  // Samples the centre of each 16-pixel glyph cell along the top row and stops at the first colour
  // that is no digit or minus glyph, so the counter must start at x = 0.
  std::string digits;
  for (int x = 8; x < 640; x += 16) {
    const uint32_t colour = rgb_at(s, x, 8);
    bool found = false;
    for (char c : std::string("-0123456789"))
      if (colour == glyph_colour(static_cast<unsigned char>(c))) {
        digits += c;
        found = true;
      }
    if (!found) break;
  }
  return digits;
}

int frames_last_second() {
  const auto& counts = profiler_last_second().counts;
  const auto found = counts.find(qstring("frame"));
  return found == counts.end() ? 0 : found->second;
}

TEST_F(WorldView, FrameCounterShowsTheLastCompleteSecond) {
  place_camera(0, 0);
  // Earlier tests in the same process may already have completed a second, so the "0" check
  // applies only while the profiler has none.
  const bool fresh = profiler_last_second().counts.empty();
  draw();
  // Before the first second is complete there is no entry, and the counter shows 0.
  if (fresh) {
    EXPECT_EQ(counter_shown(screen_.get()), "0");
  }
  EXPECT_EQ(counter_shown(screen_.get()), std::to_string(frames_last_second()));

  // Three more views, then one after the second has run out: its count is at least those.
  for (int i = 0; i < 3; ++i) draw();
  SDL_Delay(1100);
  draw();
  EXPECT_GE(frames_last_second(), 3);
  EXPECT_EQ(counter_shown(screen_.get()), std::to_string(frames_last_second()));
}

TEST_F(WorldView, BoxLayout) {
  place_camera(0, 0);
  canvas c(screen_.get());
  SDL_FillRect(screen_.get(), nullptr, 0);
  // A box of 3 columns by 2 rows fills 48 x 32 pixels, from (100, 100) to (147, 131). Its frame is
  // four pixels wide outside the fill: edges at x 96-99 and 148-151 and at y 96-99 and 132-135,
  // with corners where they cross. Nothing is drawn at x = 95 or 152.
  draw_box(c, 100, 100, 3, 2);
  struct box_case {
    int x, y, sprite;
  };
  const std::vector<box_case> cases = {
      {100, 100, sprite_box_fill},           {147, 131, sprite_box_fill},
      {96, 100, sprite_box_edge_vertical},   {148, 131, sprite_box_edge_vertical},
      {100, 96, sprite_box_edge_horizontal}, {147, 132, sprite_box_edge_horizontal},
      {96, 96, sprite_box_corner},           {151, 135, sprite_box_corner},
      {96, 132, sprite_box_corner},          {148, 99, sprite_box_corner},
  };
  for (const box_case& b : cases)
    EXPECT_EQ(at(b.x, b.y), sprite_colour(b.sprite)) << b.x << "," << b.y;
  EXPECT_EQ(at(152, 100), 0u);
  EXPECT_EQ(at(95, 100), 0u);

  SDL_FillRect(screen_.get(), nullptr, 0);
  // With no columns the left edge (296-299) and the right edge (300-303) touch, so x = 304 stays
  // black.
  draw_box(c, 300, 300, 0, 1);  // no columns: edges and corners only
  EXPECT_EQ(at(296, 300), sprite_colour(sprite_box_edge_vertical));
  EXPECT_EQ(at(300, 300), sprite_colour(sprite_box_edge_vertical));
  EXPECT_EQ(at(304, 300), 0u);
}

// FNV-1a over the whole picture but the frame counter's corner, which depends on the clock.
uint64_t picture_checksum(const SDL_Surface* s) {
  uint64_t h = 0xcbf29ce484222325ull;
  for (int y = 0; y < s->h; ++y)
    for (int x = 0; x < s->w; ++x) {
      // The skipped 80 x 16 corner is five 16-pixel glyph cells of the counter's row.
      if (y < 16 && x < 80) continue;
      const uint32_t p = rgb_at(s, x, y);
      for (int i = 0; i < 4; ++i) {
        h ^= (p >> (8 * i)) & 0xFF;
        h *= 0x100000001b3ull;
      }
    }
  return h;
}

TEST_F(WorldView, ChecksumOfAFixedState) {
  // This one state uses many drawing paths at once: a player 9 pixels off its cell, monsters with
  // set headings, a star, a spark, a dot explosion, two eaten dots, the panel numbers and the
  // pause box. Any change to what any of these draws changes the expected value.
  current_level = 0;
  build_level_grid();
  add_object(new Player(player_start_x(0), player_start_y(0)));
  object_table[0]->x += 9;
  object_table[0]->dir = 1;
  add_object(new BlueTriangle(7, 7));
  add_object(new EWSlider(3, 13));
  add_object(new GoldStar(13, 3));
  add_object(new BonusStar(2, 3));
  add_object(new Spark(48 * 5, 48 * 9));
  add_object(new DotExplode(15, 8));
  // Slot 6 is the DotExplode, the last object added; slots 1 to 3 are the blue triangle, the
  // slider and the gold star.
  object_table[6]->update();  // as in a tick: first drawn with 24 ticks left
  for (int slot = 1; slot < 4; ++slot) object_table[slot]->dir = slot;
  clear_cell(1, 8);
  clear_cell(15, 1);
  score = 4321;
  lives = 2;
  tick_counter = 37;
  game_flags.paused = true;
  draw();
  EXPECT_EQ(picture_checksum(screen_.get()), 0x8ee5c4f9845d0ce5ull);
}

}  // namespace
}  // namespace tolvane::vexo
