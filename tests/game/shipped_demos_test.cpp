// The six shipped demos replay through the ordinary world tick exactly as they were recorded:
// each ends on the tick, with the score and in the way the recorder saw (tools/record_demos).
#include <gtest/gtest.h>

#include <cstdint>
#include <string>

#include "game/demo.hpp"
#include "game/level_grid.hpp"
#include "game/object.hpp"
#include "game/world.hpp"

namespace tolvane::vexo {
namespace {

enum class ending { cleared, died, ran_out };

struct recorded_demo {
  int number;
  int level;
  int ticks;  // world ticks recorded
  int32_t score;
  ending how;
};

std::string name_of(const ::testing::TestParamInfo<recorded_demo>& info) {
  return "Demo" + std::to_string(info.param.number);
}

class ShippedDemo : public ::testing::TestWithParam<recorded_demo> {
 protected:
  void TearDown() override {
    stop_demo_playback();
    clear_objects();
  }
};

TEST_P(ShippedDemo, ReplaysToItsRecordedEnd) {
  const recorded_demo& d = GetParam();
  ASSERT_TRUE(start_demo_playback(d.number));
  EXPECT_EQ(current_level, d.level);
  int ticks = 0;
  while (!demo_finished() && ticks < d.ticks) {
    demo_tick();
    ++ticks;
  }
  ASSERT_EQ(ticks, d.ticks) << "the demo ended early";
  EXPECT_EQ(score, d.score);
  EXPECT_EQ(is_level_cleared(), d.how == ending::cleared);
  EXPECT_EQ(is_game_over(), d.how == ending::died);
  if (d.how == ending::ran_out) {
    // Every recorded value has been read: the next tick finds the end of the file.
    EXPECT_FALSE(demo_finished());
    demo_tick();
    EXPECT_FALSE(is_playing_demo());
  } else {
    EXPECT_TRUE(demo_finished());
  }
}

INSTANTIATE_TEST_SUITE_P(AllSix, ShippedDemo,
                         ::testing::Values(recorded_demo{0, 1, 1471, 251, ending::cleared},
                                           recorded_demo{1, 13, 3000, 294, ending::ran_out},
                                           recorded_demo{2, 17, 3000, 312, ending::ran_out},
                                           recorded_demo{3, 22, 1849, 201, ending::died},
                                           recorded_demo{4, 30, 1114, 124, ending::cleared},
                                           recorded_demo{5, 43, 2113, 64, ending::died}),
                         name_of);

}  // namespace
}  // namespace tolvane::vexo
