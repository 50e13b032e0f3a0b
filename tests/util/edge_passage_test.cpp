#include "util/edge_passage.hpp"

#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include "tests/util/edge_oracle.hpp"

namespace {

using namespace edge_oracle;
using tolvane::edge_passage;
using tolvane::lattice_vec;
using tolvane::move_lattice;

std::string describe(const edge& self, const edge& world, point v) {
  std::ostringstream out;
  out << "self (" << self.x0 << "," << self.y0 << ")-(" << self.x1 << "," << self.y1 << ") world ("
      << world.x0 << "," << world.y0 << ")-(" << world.x1 << "," << world.y1 << ") v (" << v.x
      << "," << v.y << ")";
  return out.str();
}

// Small edges drawn at random, so that parallel ones, ones lying along each other, meeting end
// to end and touching at the start come up often.
edge draw_edge(draws& random, int reach) {
  edge e;
  do {
    e = {random(-reach, reach), random(-reach, reach), random(-reach, reach),
         random(-reach, reach)};
  } while (e.x0 == e.x1 && e.y0 == e.y1);
  return e;
}

// Every move in a square, against the exact path check: a world edge that faces the move asked
// for is passed by every move that enters it, one that does not only by the moves it faces; a
// pair that crosses where it lies passes nothing.
TEST(EdgePassage, PassesExactlyWhenThePathEntersTheWorldEdge) {
  draws random(0xA4093822299F31D0u);
  int passing = 0;
  for (int i = 0; i < 6000; ++i) {
    const edge self = draw_edge(random, 5), world = draw_edge(random, 5);
    // Laid along each other a third of the time.
    const edge along = random(0, 2) == 0 ? edge{self.x1, self.y1, self.x0, self.y0} : world;
    for (const bool world_faces_m : {true, false}) {
      const edge_passage passage(self, along, world_faces_m);
      for (int x = -9; x <= 9; ++x) {
        for (int y = -9; y <= 9; ++y) {
          const point v{x, y};
          const bool expected = (world_faces_m || faces(along, v)) &&
                                !segments_cross(self, along) && move_passes(self, along, v);
          passing += expected;
          ASSERT_EQ(passage.passes({x, y}), expected)
              << describe(self, along, v) << (world_faces_m ? " facing m" : "");
          ASSERT_EQ(edge_passage::passes(self, along, world_faces_m, {x, y}), expected)
              << describe(self, along, v) << (world_faces_m ? " facing m" : "") << ", unkept";
        }
      }
    }
  }
  EXPECT_GT(passing, 100000);
}

// The longest whole-unit move along m at or below a refused one that the pair lets through,
// against a walk back over every one of them.
TEST(EdgePassage, LastClearIsTheLongestMoveBelowThatDoesNotPass) {
  draws random(0x082EFA98EC4E6C89u);
  int lowered = 0;
  for (int i = 0; i < 30000; ++i) {
    const edge self = draw_edge(random, 12), world = draw_edge(random, 12);
    const point m{random(-40, 40), random(-40, 40)};
    const bool world_faces_m = faces(world, m);
    const edge_passage passage(self, world, world_faces_m);
    const move_lattice lattice(m);
    const std::vector<point> moves = whole_moves(m);
    const int from = random(0, static_cast<int>(moves.size()) - 1);
    int expected = from;
    while (expected > 0 && passage.passes({moves[expected].x, moves[expected].y})) --expected;
    const lattice_vec found = passage.last_clear(lattice, {moves[from].x, moves[from].y});
    ASSERT_EQ(found, (lattice_vec{moves[expected].x, moves[expected].y}))
        << describe(self, world, moves[from]) << " m (" << m.x << "," << m.y << ")";
    lowered += expected != from;
  }
  EXPECT_GT(lowered, 2000);
}

}  // namespace
