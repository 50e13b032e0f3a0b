#include "game/title.hpp"

#include <gtest/gtest.h>

#include "game/canvas.hpp"
#include "tests/game/solid_sprites.hpp"

namespace tolvane::vexo {
namespace {

// A banner of one letter whose motion state is set by hand.
letter_banner one_letter(int32_t y, int32_t velocity, int32_t floor) {
  letter_banner b;
  b.clear();
  b.add_letter(108, 0);
  b.y[0] = y;
  b.velocity[0] = velocity;
  b.landed[0] = false;
  b.floor = floor;
  return b;
}

TEST(LetterBanner, RestingAtTheFloorLandsAndFallsThrough) {
  letter_banner b = one_letter(0, 0, 0);
  b.step();
  EXPECT_TRUE(b.landed[0]);
  EXPECT_EQ(b.y[0], 1);
  for (int i = 0; i < 5; ++i) b.step();
  EXPECT_EQ(b.velocity[0], 6);
  EXPECT_EQ(b.y[0], 1 + 2 + 3 + 4 + 5 + 6);
}

TEST(LetterBanner, BounceReflectsAtTheFloorOneUnitSlower) {
  letter_banner b = one_letter(395, 10, 400);  // ny = floor + 5 at top speed
  b.step();
  EXPECT_EQ(b.y[0], 395);
  EXPECT_EQ(b.velocity[0], -9);
  EXPECT_FALSE(b.landed[0]);
  b.step();  // a negative speed shrinks toward 0
  EXPECT_EQ(b.velocity[0], -8);
  EXPECT_EQ(b.y[0], 387);
}

TEST(LetterBanner, BouncesDieAwayThenTheLetterLeavesTheScreen) {
  letter_banner b = one_letter(-3, 0, 400);
  int steps = 0;
  while (!b.landed[0] && steps < 10000) {
    b.step();
    ++steps;
    if (!b.landed[0]) {
      ASSERT_LE(b.y[0], 400);
    }
  }
  ASSERT_TRUE(b.landed[0]);
  EXPECT_EQ(b.y[0], 401);  // landed exactly on the floor, then one step on
  EXPECT_FALSE(b.finished());
  while (!b.finished() && steps < 10000) {
    b.step();
    ++steps;
  }
  EXPECT_TRUE(b.finished());
  EXPECT_GE(b.y[0], 960);
}

TEST(LetterBanner, GapsTakeWidthOnlyAndNeverBlockTheEnd) {
  letter_banner b;
  b.clear();
  EXPECT_TRUE(b.finished());  // empty
  b.layout();
  EXPECT_EQ(b.x0, 320);
  EXPECT_EQ(b.floor, 480);

  b.add_gap(16);
  b.add_letter(108, 5);
  EXPECT_EQ(b.sprite[0], -1);
  EXPECT_EQ(b.width[0], 16);
  EXPECT_EQ(b.dy[0], 0);
  b.layout();
  b.y[0] = 0;  // a gap's motion is never looked at
  b.y[1] = 960;
  EXPECT_TRUE(b.finished());
  b.y[1] = 959;
  EXPECT_FALSE(b.finished());
}

TEST(LetterBanner, NeverHoldsMoreThanThirtyTwoEntries) {
  letter_banner b;
  for (int i = 0; i < 40; ++i) b.add_gap(1);
  EXPECT_EQ(b.count, 32);
}

class LetterBannerLayout : public ::testing::Test {
 protected:
  void SetUp() override { testing::load_solid_sprites(); }
  void TearDown() override {
    for (auto& s : sprites) s.reset();
  }
};

TEST_F(LetterBannerLayout, CentresTheRowAndStartsEachLetterHigher) {
  // The test sprites: letter n is 40 + n - 108 pixels wide and 60 high.
  letter_banner b;
  b.clear();
  b.add_letter(108, 0);
  b.add_letter(113, 22);
  b.add_gap(16);
  b.add_letter(109, 21);
  EXPECT_EQ(b.width[0], 41);
  EXPECT_EQ(b.width[1], 46);
  b.layout();
  const int total = 41 + 46 + 16 + 42;
  EXPECT_EQ(b.x0, (640 - total) / 2);
  EXPECT_EQ(b.floor, 480 - (60 + 22));
  EXPECT_EQ(b.y[0], -60);
  EXPECT_EQ(b.y[1], -61);
  EXPECT_EQ(b.y[3], -63);  // the gap counts in the staircase
  EXPECT_EQ(b.velocity[3], 0);
  EXPECT_FALSE(b.landed[3]);

  // Letters are drawn at y / 2 + dy, each after the advance of everything before it.
  const surface_ptr screen = testing::make_screen();
  SDL_FillRect(screen.get(), nullptr, 0);
  b.y[0] = 100;
  b.y[1] = 101;
  b.y[3] = 40;
  canvas c(screen.get());
  b.draw(c);
  EXPECT_EQ(testing::rgb_at(screen.get(), b.x0, 50), testing::sprite_colour(108));
  EXPECT_EQ(testing::rgb_at(screen.get(), b.x0 + 41, 50 + 22), testing::sprite_colour(113));
  EXPECT_EQ(testing::rgb_at(screen.get(), b.x0 + 41, 50 + 21), 0u);
  EXPECT_EQ(testing::rgb_at(screen.get(), b.x0 + 41 + 46 + 16, 20 + 21),
            testing::sprite_colour(109));
  EXPECT_EQ(testing::rgb_at(screen.get(), b.x0 + 41 + 46 + 15, 20 + 21), 0u);
}

}  // namespace
}  // namespace tolvane::vexo
