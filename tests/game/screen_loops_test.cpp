// The screens' own loops, run against the shell's window on SDL's dummy video driver with
// events pushed into the queue beforehand.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <cstring>
#include <filesystem>
#include <vector>

#include "game/config.hpp"
#include "game/demo.hpp"
#include "game/high_scores.hpp"
#include "game/level_grid.hpp"
#include "game/player.hpp"
#include "game/screens.hpp"
#include "game/shell.hpp"
#include "game/world.hpp"
#include "tests/game/sdl_events.hpp"
#include "tests/game/solid_sprites.hpp"

namespace tolvane::vexo {
namespace {

using test_support::key;
using test_support::typed;

// Runs the game's blocking screens (the end-game question, level complete, congratulations, help
// and high-score entry) against the shell's window on SDL's dummy video driver. Each test pushes
// its events into the queue before the call and usually ends them with an M press; that M must
// still be next in the queue afterwards, which shows the loop stopped at the intended event. The
// fixture starts video, loads solid sprites and builds level 0 with a player in slot 0, with
// score, lives and flags at zero. Help pages are checked by sampling back-buffer pixels against
// known glyph and sprite colours.
SDL_Event joystick_release() {
  SDL_Event e{};
  e.type = SDL_JOYBUTTONUP;
  return e;
}

class ScreenLoops : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO | SDL_INIT_TIMER), 0) << SDL_GetError();
    ASSERT_FALSE(set_video_mode(false)) << SDL_GetError();
    testing::load_solid_sprites();
    // Flushing after the video setup leaves only the events each test pushes in the queue, so
    // nothing from start-up can end a screen early.
    SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
    stop_demo_playback();
    stop_demo_recording();
    current_level = 0;
    build_level_grid();
    clear_objects();
    add_object(new Player(0, 8));
    score = 0;
    lives = 0;
    lost_life = false;
    game_flags = world_flags{};
  }
  void TearDown() override {
    clear_objects();
    for (auto& s : sprites) s.reset();
    close_video();
    SDL_Quit();
  }

  static void push(const std::vector<SDL_Event>& events) {
    // ASSERT_EQ in this void helper ends only push, not the test; SDL_PushEvent returns 1 when the
    // event was queued.
    for (SDL_Event e : events) ASSERT_EQ(SDL_PushEvent(&e), 1);
  }

  // The type and key of the next event left in the queue.
  static SDL_Keycode next_key() {
    SDL_Event e;
    // Returns 0 for an empty queue or for any event that is not a key press; no expected keycode
    // is 0, so a test also fails when a loop ate its marker.
    if (SDL_PollEvent(&e) == 0 || e.type != SDL_KEYDOWN) return 0;
    return e.key.keysym.sym;
  }
};

TEST_F(ScreenLoops, EndGameQuestionAnswersYesOnlyForY) {
  push({key(SDLK_y), key(SDLK_m)});
  EXPECT_TRUE(confirm_end_game());
  // The M left in the queue shows that the question read only the Y.
  EXPECT_EQ(next_key(), SDLK_m);
  push({key(SDLK_LEFT), key(SDLK_y)});
  EXPECT_FALSE(confirm_end_game());  // an arrow answers no
  EXPECT_EQ(next_key(), SDLK_y);
}

TEST_F(ScreenLoops, LevelCompleteAwardsTheBonusAndIgnoresArrows) {
  // Seven dots left and a life lost: 50 + 14.
  for (int r = 0; r < grid_height; ++r)
    for (int c = 0; c < grid_width; ++c)
      if (count_dots() > 7) clear_cell(c, r);
  // Cells are cleared in row order until seven dots remain, so the bonus is 50 + 7 × 2 = 64 and
  // the score goes from 10 to 74.
  ASSERT_EQ(count_dots(), 7);
  lost_life = true;
  score = 10;
  SDL_Event up = key(SDLK_UP);
  // A repeated Up must be ignored like the other arrows; the joystick button release is what ends
  // the screen, which leaves M queued.
  up.key.repeat = 1;
  push({key(SDLK_RIGHT), up, key(SDLK_DOWN), key(SDLK_LEFT), joystick_release(), key(SDLK_m)});
  level_complete_screen();
  EXPECT_EQ(score, 74);
  EXPECT_EQ(next_key(), SDLK_m);
}

TEST_F(ScreenLoops, CongratulationsEndsOnAnyOtherKey) {
  // Up is ignored and Return ends the screen.
  push({key(SDLK_UP), key(SDLK_RETURN), key(SDLK_m)});
  congratulations_screen();
  EXPECT_EQ(next_key(), SDLK_m);
}

TEST_F(ScreenLoops, HelpEndsOnlyOnEscape) {
  // A joystick release, Return and Down all leave help open; only Escape closes it.
  push({joystick_release(), key(SDLK_RETURN), key(SDLK_DOWN), key(SDLK_ESCAPE), key(SDLK_m)});
  show_help();
  EXPECT_EQ(next_key(), SDLK_m);
}

// Pushes an Escape press from the timer thread, once the loop has drawn a few frames.
Uint32 push_escape(Uint32, void*) {
  SDL_Event e = key(SDLK_ESCAPE);
  SDL_PushEvent(&e);
  // Returning 0 cancels the timer, so only one Escape is pushed.
  return 0;
}

TEST_F(ScreenLoops, HelpPagesShowTheirTextsAndPictures) {
  using testing::glyph_colour;
  using testing::sprite_colour;
  const auto at = [](int x, int y) { return testing::rgb_at(back_buffer(), x, y); };

  // With only Escape queued, page 1 is drawn once before the loop ends.
  push({key(SDLK_ESCAPE)});
  show_help();  // one frame of page 1
  EXPECT_EQ(at(16 + 8, 16 + 8), glyph_colour('V'));
  EXPECT_EQ(at(20, 180), sprite_colour(71));  // the player's overlay over its figure
  EXPECT_EQ(at(20, 240), sprite_colour(sprite_dot));
  EXPECT_EQ(at(16, 320), sprite_colour(7));  // the triangle's overlay, left of its marker
  EXPECT_EQ(at(17, 320), sprite_colour(sprite_triangle_marker));
  EXPECT_EQ(at(16 + 6 * 16 + 8, 456), glyph_colour('d'));  // "Press down ..."

  push({key(SDLK_DOWN)});
  // Down turns to page 2, and nothing else is queued. The Escape comes 100 ms later from the
  // timer's thread, so the second page gets drawn before the loop ends.
  const SDL_TimerID timer = SDL_AddTimer(100, push_escape, nullptr);
  show_help();
  SDL_RemoveTimer(timer);
  EXPECT_EQ(at(20, 20), sprite_colour(sprite_power_star));
  EXPECT_EQ(at(16 + 3 * 16 + 8, 16 + 8), glyph_colour('T'));  // "   This is a power star."
  EXPECT_EQ(at(16 + 6 * 16 + 8, 456), glyph_colour('u'));     // "Press up ..."
  // The dot drawn at this spot on page 1 is gone, so the frame was cleared before page 2 was
  // drawn.
  EXPECT_EQ(at(20, 240), 0u);
}

TEST(HelpPages, KeysTurnPagesWithinTheTwo) {
  struct page_case {
    int page;
    SDL_Keycode key;
    int after;
  };
  // The page stays within 0 and 1: Down on page 1 and Up on page 0 leave it where it is, and
  // Return and Space keep the current page.
  for (const page_case c :
       {page_case{0, SDLK_DOWN, 1}, page_case{1, SDLK_DOWN, 1}, page_case{0, SDLK_PAGEDOWN, 1},
        page_case{0, SDLK_RIGHT, 1}, page_case{1, SDLK_UP, 0}, page_case{0, SDLK_UP, 0},
        page_case{1, SDLK_PAGEUP, 0}, page_case{1, SDLK_LEFT, 0}, page_case{1, SDLK_RETURN, 1},
        page_case{0, SDLK_SPACE, 0}})
    EXPECT_EQ(help_page_after_key(c.page, c.key), c.after) << c.page << " " << c.key;
}

class HighScoreScreen : public ScreenLoops {
 protected:
  void SetUp() override {
    ScreenLoops::SetUp();
    // mkdtemp fills in the XXXXXX in place, so pattern then holds the new directory's name.
    char pattern[] = "/tmp/vexo_scores_XXXXXX";
    ASSERT_NE(mkdtemp(pattern), nullptr);
    dir_ = pattern;
    setenv("XDG_DATA_HOME", dir_.c_str(), 1);
    // XDG_DATA_HOME and HOME both point at the scratch directory, so the saved scores land there
    // whichever variable the path lookup uses.
    setenv("HOME", dir_.c_str(), 1);
    std::memset(high_score_table, 0, sizeof high_score_table);
  }
  void TearDown() override {
    std::filesystem::remove_all(dir_);
    std::memset(high_score_table, 0, sizeof high_score_table);
    ScreenLoops::TearDown();
  }
  std::filesystem::path dir_;
};

TEST_F(HighScoreScreen, NameIsTypedSavedAndTheTableWaitsForAKey) {
  for (int i = 0; i < 20; ++i) high_score_table[i].score = 100 - i;
  score = 95;
  // Escape while typing does not end the entry, so "Ann" and "e" make "Anne". Keypad Enter ends
  // the entry, Down is ignored on the table and Return leaves it.
  push({typed("Ann"), key(SDLK_ESCAPE), typed("e"), key(SDLK_KP_ENTER), key(SDLK_DOWN),
        key(SDLK_RETURN), key(SDLK_m)});
  enter_high_score();
  EXPECT_STREQ(high_score_table[5].name, "Anne");
  EXPECT_EQ(high_score_table[5].score, 95);
  // The table holds 100 down to 81, so the new 95 goes in at index 5 and the old 95 moves down to
  // index 6.
  EXPECT_EQ(high_score_table[6].score, 95);
  EXPECT_EQ(next_key(), SDLK_m);

  std::memset(high_score_table, 0, sizeof high_score_table);
  // Zeroing the table and then loading the config shows that the name was written to the file.
  load_config();
  EXPECT_STREQ(high_score_table[5].name, "Anne");
}

TEST_F(HighScoreScreen, ScoreBelowTheTableAsksNoNameButSaves) {
  for (int i = 0; i < 20; ++i) high_score_table[i].score = 100 - i;
  // 3 is below the table's lowest score of 81.
  score = 3;
  push({typed("x"), key(SDLK_RETURN), key(SDLK_m)});
  enter_high_score();
  EXPECT_EQ(next_key(), SDLK_m);  // the typed text was ignored, Return left the table
  EXPECT_TRUE(std::filesystem::exists(config_file_path()));
  for (const high_score_entry& e : high_score_table) EXPECT_STREQ(e.name, "");
}

}  // namespace
}  // namespace tolvane::vexo
