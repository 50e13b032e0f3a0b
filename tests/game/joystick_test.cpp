/*
 * Checks joystick_x and joystick_y under SDL with dummy drivers. With no device, open_joystick
 * leaves joystick null and both axes read 0. With a virtual device attached, axes 0 and 1 read
 * back exactly as set, and closing returns the reads to 0.
 */
#include "game/joystick.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "tests/game/sound_fixtures.hpp"

namespace tolvane::vexo {
namespace {

class JoystickTest : public ::testing::Test {
 protected:
  void SetUp() override {
    testing::use_dummy_drivers();
    ASSERT_EQ(SDL_Init(SDL_INIT_JOYSTICK), 0) << SDL_GetError();
  }
  void TearDown() override {
    close_joystick();
    SDL_Quit();
  }
};

TEST_F(JoystickTest, NoJoystickReadsZero) {
  ASSERT_EQ(SDL_NumJoysticks(), 0);
  open_joystick();
  EXPECT_EQ(joystick, nullptr);
  EXPECT_EQ(joystick_x(), 0);
  EXPECT_EQ(joystick_y(), 0);
  close_joystick();
}

TEST_F(JoystickTest, AxesReadAsSet) {
  // Attaches a virtual game controller with two axes, one button and no hats.
  ASSERT_GE(SDL_JoystickAttachVirtual(SDL_JOYSTICK_TYPE_GAMECONTROLLER, 2, 1, 0), 0)
      << SDL_GetError();
  open_joystick();
  ASSERT_NE(joystick, nullptr);
  struct axes {
    Sint16 x, y;
  };
  for (const axes a :
       std::vector<axes>{{0, 0}, {-32768, 32767}, {16384, -16385}, {-1, 1}, {32767, -32768}}) {
    SDL_JoystickSetVirtualAxis(joystick, 0, a.x);
    SDL_JoystickSetVirtualAxis(joystick, 1, a.y);
    // SDL_JoystickUpdate makes the newly set axis values visible before they are read.
    SDL_JoystickUpdate();
    EXPECT_EQ(joystick_x(), a.x);
    EXPECT_EQ(joystick_y(), a.y);
  }
  close_joystick();
  EXPECT_EQ(joystick, nullptr);
  EXPECT_EQ(joystick_x(), 0);
}

}  // namespace
}  // namespace tolvane::vexo
