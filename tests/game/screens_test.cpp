/*
 * Checks the screens' pure helpers without a window: the level-complete bonus and the four text
 * rows it shows, and the rule that decides which event dismisses a screen.
 */
#include "game/screens.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace tolvane::vexo {
namespace {

TEST(LevelComplete, BonusAndRows) {
  // All monsters killed with 7 dots left and a life lost: the row at 224 stays empty.
  EXPECT_EQ(level_bonus(true, 7), 64);
  const auto rows = level_complete_rows(true, 7);
  EXPECT_EQ(rows[0], "Level complete:       50");
  EXPECT_EQ(rows[1], "");
  EXPECT_EQ(rows[2], "Remaining dots:  7x2= 14");
  EXPECT_EQ(rows[3], "Total points:         64");

  // No lives lost and no dots left gives 50 for the level plus 100, and then the dot row is the
  // empty one.
  EXPECT_EQ(level_bonus(false, 0), 150);
  const auto clean = level_complete_rows(false, 0);
  EXPECT_EQ(clean[1], "No lives lost:       100");
  EXPECT_EQ(clean[2], "");
  EXPECT_EQ(clean[3], "Total points:        150");
}

TEST(ScreenDismissRule, ArrowsIgnoredOtherKeysAndJoystickReleaseDismiss) {
  struct dismiss_case {
    Uint32 type;
    SDL_Keycode sym;
    bool dismisses;
  };
  const std::vector<dismiss_case> cases = {
      {SDL_KEYDOWN, SDLK_RIGHT, false}, {SDL_KEYDOWN, SDLK_LEFT, false},
      {SDL_KEYDOWN, SDLK_DOWN, false},  {SDL_KEYDOWN, SDLK_UP, false},
      {SDL_KEYDOWN, SDLK_RETURN, true}, {SDL_KEYDOWN, SDLK_SPACE, true},
      {SDL_KEYDOWN, SDLK_ESCAPE, true}, {SDL_KEYUP, SDLK_SPACE, false},
      {SDL_JOYBUTTONUP, 0, true},       {SDL_JOYBUTTONDOWN, 0, false},
  };
  for (const dismiss_case& c : cases) {
    SDL_Event e{};
    e.type = c.type;
    // Only key events carry a keysym; the joystick cases leave it at zero.
    if (c.type == SDL_KEYDOWN || c.type == SDL_KEYUP) e.key.keysym.sym = c.sym;
    EXPECT_EQ(dismisses_screen(e), c.dismisses) << c.type << " " << c.sym;
  }
}

}  // namespace
}  // namespace tolvane::vexo
