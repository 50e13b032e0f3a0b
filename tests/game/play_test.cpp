#include "game/play.hpp"

#include <gtest/gtest.h>

#include "game/world.hpp"

namespace tolvane::vexo {
namespace {

TEST(LevelOrder, FirstSectionOpensWithIndexOneThenZero) {
  EXPECT_EQ(first_level(0), 1);
  EXPECT_EQ(first_level(1), 0);
  EXPECT_EQ(first_level(5), 5);
  EXPECT_EQ(first_level(45), 45);
}

TEST(LevelOrder, NextLevelRunsThroughEveryIndexAndWraps) {
  struct step {
    int from, to;
  };
  for (const step s : {step{1, 0}, step{0, 2}, step{2, 3}, step{5, 6}, step{48, 49}, step{49, 0}}) {
    EXPECT_EQ(next_level(s.from), s.to) << s.from;
  }
  // From the first section's start every level is played once before index 1 comes again.
  int level = first_level(0);
  bool seen[50] = {};
  for (int i = 0; i < 50; ++i) {
    ASSERT_FALSE(seen[level]) << level;
    seen[level] = true;
    level = next_level(level);
  }
  EXPECT_EQ(level, 0);  // after 49 the game goes on with index 0
}

TEST(TickClock, FiveTicksPerFrameAndTheSixthOnlyMovesTheClock) {
  tick_clock = 1000;
  const uint32_t now = 1150;
  int ticks = 0;
  int pass = 1;
  for (; claim_due_tick(now, pass); ++pass) ++ticks;
  EXPECT_EQ(ticks, 5);
  EXPECT_EQ(pass, 6);
  EXPECT_EQ(tick_clock, 1096u);
  // The next frame runs what is still due.
  ticks = 0;
  for (pass = 1; claim_due_tick(now, pass); ++pass) ++ticks;
  EXPECT_EQ(ticks, 3);
  EXPECT_EQ(tick_clock, 1144u);
}

TEST(TickClock, ATickIsDueOnlyAfterMoreThan16Milliseconds) {
  tick_clock = 500;
  EXPECT_FALSE(claim_due_tick(516, 1));
  EXPECT_EQ(tick_clock, 500u);
  EXPECT_TRUE(claim_due_tick(517, 1));
  EXPECT_EQ(tick_clock, 516u);
}

}  // namespace
}  // namespace tolvane::vexo
