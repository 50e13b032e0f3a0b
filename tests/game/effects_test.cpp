/*
 * Checks the timed effects and the power star. A Spark and a DotExplode added to a stepped world
 * must vanish after fixed numbers of updates, and a BonusStar must run from the player two pixels
 * a tick. Drawing must pick each sprite frame from the object's timer or from tick_counter. World
 * tests run through the WorldTest fixture, and drawing tests capture what draw puts on a canvas
 * with a SpriteProbe.
 */
#include "game/effects.hpp"

#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "game/player.hpp"
#include "game/world.hpp"
#include "tests/game/sprite_probe.hpp"
#include "tests/game/world_fixture.hpp"

namespace tolvane::vexo {
namespace {

using test_support::drawn_sprite;
using test_support::install_grid;
using test_support::open_field;
using test_support::SpriteProbe;
using test_support::WorldTest;

TEST_F(WorldTest, SparkLives30UpdatesAndDotExplosion25) {
  install_grid(open_field());
  place_player(1, 1);
  // The counts below read table slots 1 and 2, so they take the player to hold slot 0 and the
  // spark and the explosion the next two slots, in the order they are added.
  Spark* spark = add(new Spark(100, 200));
  EXPECT_EQ(spark->x, 100);
  EXPECT_EQ(spark->y, 200);
  EXPECT_EQ(spark->dir, 2);
  add(new DotExplode(3, 4));
  int spark_ticks = 0;
  int explosion_ticks = 0;
  for (int tick = 0; tick < 40; ++tick) {
    step_world(input_down);
    spark_ticks += object_table[1] != nullptr;
    explosion_ticks += object_table[2] != nullptr;
  }
  // Alive after 29 updates, removed at the end of the 30th (and the 25th).
  EXPECT_EQ(spark_ticks, 29);
  EXPECT_EQ(explosion_ticks, 24);
}

TEST_F(WorldTest, PowerStarRunsFromThePlayerAtTwoPixelsATick) {
  install_grid(open_field());
  place_player(5, 5);
  BonusStar* star = add(new BonusStar(9, 5));
  step_world(0);
  EXPECT_EQ(star->dir, 1);
  // The star starts at 9 * 48 = 432 and one step moves it 2 pixels right; 24 steps in all carry it
  // 48 pixels, one whole cell, to 480.
  EXPECT_EQ(star->x, 9 * 48 + 2);
  for (int i = 0; i < 23; ++i) step_world(0);
  EXPECT_EQ(star->x, 10 * 48);
}

struct frame_case {
  int timer;
  int sprite;
};

TEST(EffectDrawing, SparkAndDotExplosionFramesFollowTheirTimers) {
  SpriteProbe probe;
  // The spark's frame drops by one below each multiple of ten: 30 draws 7, 29 to 20 draw 6, 19 to
  // 10 draw 5 and 9 to 1 draw 4; the explosion moves from 121 to 125 as its timer runs down from
  // 24.
  for (const frame_case c :
       {frame_case{30, 7}, frame_case{29, 6}, frame_case{20, 6}, frame_case{19, 5},
        frame_case{10, 5}, frame_case{9, 4}, frame_case{1, 4}}) {
    Spark spark(0, 0);
    spark.timer = c.timer;
    canvas cv = probe.make_canvas();
    spark.draw(cv, 200, 100);
    EXPECT_EQ(probe.drawn(), (std::set<drawn_sprite>{{c.sprite, 200, 100}})) << c.timer;
  }
  for (const frame_case c :
       {frame_case{24, 121}, frame_case{20, 121}, frame_case{19, 122}, frame_case{10, 123},
        frame_case{5, 124}, frame_case{4, 125}, frame_case{1, 125}}) {
    DotExplode explosion(0, 0);
    explosion.timer = c.timer;
    canvas cv = probe.make_canvas();
    explosion.draw(cv, 200, 100);
    EXPECT_EQ(probe.drawn(), (std::set<drawn_sprite>{{c.sprite, 200, 100}})) << c.timer;
  }
}

TEST(EffectDrawing, PowerStarAlternatesEveryTwoTicks) {
  SpriteProbe probe;
  BonusStar star(0, 0);
  for (const frame_case c : {frame_case{0, 46}, frame_case{1, 46}, frame_case{2, 47},
                             frame_case{3, 47}, frame_case{4, 46}}) {
    // Frames 46 and 47 swap every two values of tick_counter: 0 and 1 draw 46, 2 and 3 draw 47,
    // and 4 is back to 46.
    tick_counter = c.timer;
    canvas cv = probe.make_canvas();
    star.draw(cv, 50, 60);
    EXPECT_EQ(probe.drawn(), (std::set<drawn_sprite>{{c.sprite, 50, 60}})) << c.timer;
  }
}

}  // namespace
}  // namespace tolvane::vexo
