/*
 * Tests text_menu, the boxed list of up to sixteen items, and the start-section menu built from
 * it. One group of tests covers add_item, set_item and the width they keep, which is the longest
 * item text. Another covers handle_key, which returns -1 while choosing, the selected index on
 * Return, and -2 on Escape. The drawing test draws into an off-screen surface filled with solid
 * sprites, so each pixel tells which sprite or glyph lies there.
 */
#include "game/text_menu.hpp"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/canvas.hpp"
#include "game/config.hpp"
#include "game/menus.hpp"
#include "tests/game/sdl_events.hpp"
#include "tests/game/solid_sprites.hpp"

namespace tolvane::vexo {
namespace {

using test_support::key;

text_menu main_items() {
  text_menu menu;
  // clear resets count, width and selection before the three items are added.
  menu.clear();
  for (const char* item : {"Play game", "Help", "Quit"}) menu.add_item(item);
  return menu;
}

TEST(TextMenu, AddItemTracksWidthAndCount) {
  const text_menu menu = main_items();
  EXPECT_EQ(menu.count, 3);
  // The width is the length of the longest item: "Play game" has 9 characters.
  EXPECT_EQ(menu.width, 9u);
  EXPECT_EQ(menu.selected, 0);
}

TEST(TextMenu, KeysMoveAndWrap) {
  struct key_case {
    int start;
    SDL_Keycode sym;
    int selected;
    int result;
  };
  const std::vector<key_case> cases = {
      {0, SDLK_UP, 2, -1},    // Up on the first item selects Quit
      {2, SDLK_DOWN, 0, -1},  // Down on Quit selects Play game
      {1, SDLK_DOWN, 2, -1},     {1, SDLK_UP, 0, -1},    {2, SDLK_HOME, 0, -1},
      {0, SDLK_END, 2, -1},      {1, SDLK_RETURN, 1, 1}, {2, SDLK_ESCAPE, 2, -2},
      {1, SDLK_KP_ENTER, 1, -1}, {1, SDLK_LEFT, 1, -1},  {1, SDLK_PAGEDOWN, 1, -1},
  };
  for (const key_case& c : cases) {
    text_menu menu = main_items();
    menu.selected = c.start;
    EXPECT_EQ(menu.handle_key(key(c.sym)), c.result) << c.start << " " << c.sym;
    EXPECT_EQ(menu.selected, c.selected) << c.start << " " << c.sym;
  }
}

TEST(TextMenu, NonKeyEventsAreIgnored) {
  text_menu menu = main_items();
  SDL_Event e{};
  e.type = SDL_KEYUP;
  e.key.keysym.sym = SDLK_RETURN;
  // Only key-down events act; a Return key-up is ignored.
  EXPECT_EQ(menu.handle_key(e), -1);
  e.type = SDL_JOYBUTTONUP;
  EXPECT_EQ(menu.handle_key(e), -1);
}

TEST(TextMenu, NeverHoldsMoreThanSixteenItemsOrLongTexts) {
  text_menu menu;
  for (int i = 0; i < 20; ++i) menu.add_item("0123456789012345678901234567890123456789");
  EXPECT_EQ(menu.count, 16);
  // A 40-character text is cut to 31 characters, and items past the sixteenth are dropped.
  EXPECT_EQ(menu.width, 31u);
  EXPECT_EQ(std::string(menu.items[15]).size(), 31u);
  menu.set_item(2, "x");
  // The other items are still 31 wide, so a short replacement leaves the width at 31.
  EXPECT_EQ(menu.width, 31u);
  // An index past count is ignored and does not add an item.
  menu.set_item(99, "ignored");
  EXPECT_EQ(menu.count, 16);
}

TEST(TextMenu, SetItemRecomputesWidth) {
  text_menu menu = main_items();
  menu.set_item(0, "Go");
  EXPECT_STREQ(menu.items[0], "Go");
  // The width is recomputed over all items and may shrink: "Help" is now the longest, at 4.
  EXPECT_EQ(menu.width, 4u);
}

TEST(TextMenu, DrawsCentredWithTheCursorOnTheSelectedItem) {
  testing::load_solid_sprites();
  const surface_ptr screen = testing::make_screen();
  SDL_FillRect(screen.get(), nullptr, 0);
  text_menu menu = main_items();
  menu.selected = 1;
  canvas c(screen.get());
  menu.draw(c);
  const auto at = [&](int x, int y) { return testing::rgb_at(screen.get(), x, y); };
  // Width 9 and three items: the box sits at (240, 216) with room for the cursor.
  EXPECT_EQ(at(236, 216), testing::sprite_colour(sprite_box_edge_vertical));
  EXPECT_EQ(at(240 + 160, 216), testing::sprite_colour(sprite_box_edge_vertical));
  EXPECT_EQ(at(240, 216), testing::sprite_colour(sprite_box_fill));  // no cursor on item 0
  EXPECT_EQ(at(240, 232), testing::sprite_colour(sprite_menu_cursor));
  // The text starts after the cursor column at x = 256, and each item row is 16 pixels below the
  // one before.
  EXPECT_EQ(at(256, 216), testing::glyph_colour('P'));
  EXPECT_EQ(at(256, 232), testing::glyph_colour('H'));
  EXPECT_EQ(at(256, 248), testing::glyph_colour('Q'));
  // The solid sprites are released so they do not leak into tests that expect an empty table.
  for (auto& s : sprites) s.reset();
}

class StartSectionMenu : public ::testing::Test {
 protected:
  // highest_level_reached is a global value, so it is reset to keep the cases from affecting other
  // tests.
  void TearDown() override { highest_level_reached = 0; }
};

TEST_F(StartSectionMenu, OffersSectionsReached) {
  struct section_case {
    int32_t highest;
    int sections;
  };
  for (const section_case c : {section_case{0, 1}, section_case{4, 1}, section_case{5, 2},
                               section_case{44, 9}, section_case{45, 10}, section_case{49, 10}}) {
    highest_level_reached = c.highest;
    text_menu menu;
    menu.add_item("leftover");
    menu.selected = 3;
    // build_start_menu drops the leftover item and resets the selection from 3 back to 0.
    build_start_menu(menu);
    ASSERT_EQ(menu.count, c.sections + 1) << c.highest;
    EXPECT_EQ(menu.selected, 0);
    EXPECT_STREQ(menu.items[c.sections], "Cancel");
    EXPECT_STREQ(menu.items[0], "Start in section  1 (level  1)");
    if (c.sections >= 2) {
      EXPECT_STREQ(menu.items[1], "Start in section  2 (level  6)");
    }
    if (c.sections == 10) {
      // Section s starts at level 5 × (s − 1) + 1, so section 10 starts at level 46. This
      // 30-character line sets the width.
      EXPECT_STREQ(menu.items[9], "Start in section 10 (level 46)");
      EXPECT_EQ(menu.width, 30u);
    }
  }
}

}  // namespace
}  // namespace tolvane::vexo
