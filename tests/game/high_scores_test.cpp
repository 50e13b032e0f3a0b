/*
 * Checks insert_high_score on the 20-entry global table. It returns the slot the new score takes,
 * or -1, and places the score, with an empty name, above any equal scores. It shifts the rest down
 * so the last entry falls off. The fixture zeroes the table before and after each test because the
 * table is shared state.
 */
#include "game/high_scores.hpp"

#include <gtest/gtest.h>

#include <cstring>

#include "game/config.hpp"

namespace tolvane::vexo {
namespace {

class HighScoreInsertion : public ::testing::Test {
 protected:
  void SetUp() override { std::memset(high_score_table, 0, sizeof high_score_table); }
  void TearDown() override { std::memset(high_score_table, 0, sizeof high_score_table); }
  static void set(int i, const char* name, int32_t score) {
    std::strcpy(high_score_table[i].name, name);
    high_score_table[i].score = score;
  }
};

TEST_F(HighScoreInsertion, FirstGameOnEmptyTableTakesTheTopEvenWithZero) {
  set(0, "old", 0);
  EXPECT_EQ(insert_high_score(0), 0);
  EXPECT_STREQ(high_score_table[0].name, "");
  EXPECT_STREQ(high_score_table[1].name, "old");
  for (const high_score_entry& e : high_score_table) EXPECT_EQ(e.score, 0);
}

TEST_F(HighScoreInsertion, GoesAboveEqualScoresAndDropsTheTwentieth) {
  set(0, "a", 900);
  set(1, "b", 800);
  set(2, "c", 700);
  for (int i = 3; i < 20; ++i) {
    char name[16];
    std::snprintf(name, sizeof name, "e%d", i);
    set(i, name, 500);
  }
  // 500 ties with entries 3 to 19, so it lands at slot 3 above all of them, and e19 is pushed off
  // the end.
  EXPECT_EQ(insert_high_score(500), 3);
  EXPECT_STREQ(high_score_table[2].name, "c");
  EXPECT_STREQ(high_score_table[3].name, "");
  EXPECT_EQ(high_score_table[3].score, 500);
  EXPECT_STREQ(high_score_table[4].name, "e3");
  EXPECT_STREQ(high_score_table[19].name, "e18");  // old entry 19 is gone

  EXPECT_EQ(insert_high_score(1000), 0);
  EXPECT_EQ(high_score_table[1].score, 900);
  EXPECT_STREQ(high_score_table[1].name, "a");
}

TEST_F(HighScoreInsertion, ScoreBelowTheTableIsNotInserted) {
  for (int i = 0; i < 20; ++i) set(i, "x", 100 - i);
  // The table runs from 100 down to 81, so 80 is below every entry.
  EXPECT_EQ(insert_high_score(80), -1);
  EXPECT_EQ(high_score_table[19].score, 81);
  EXPECT_EQ(insert_high_score(81), 19);  // equal to the 20th entry qualifies
  EXPECT_STREQ(high_score_table[19].name, "");
}

}  // namespace
}  // namespace tolvane::vexo
