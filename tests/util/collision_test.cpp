#include "util/collision.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cstdint>
#include <iterator>
#include <numeric>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

#include "util/log.hpp"
#include "tests/util/edge_oracle.hpp"

namespace {

using tolvane::edge;
using tolvane::point;
using namespace edge_oracle;

class capture_sink : public tolvane::logger {
 public:
  void write(int level, const std::string& line) override { lines.emplace_back(level, line); }
  std::vector<std::pair<int, std::string>> lines;
};

const edge floor_edge{-10, 15, 20, 15};  // faces moves with a positive y part
const edge moving_edge{10, 10, 0, 10};   // 5 units above it
const edge resting_edge{10, 15, 0, 15};  // lying on it

TEST(EdgeFrame, ReducesNormals) {
  struct frame_case {
    point m, direction;
    point edge_normal, move_normal;
  };
  const std::vector<frame_case> cases = {
      {{0, 8}, {-10, 0}, {0, 1}, {-1, 0}},  {{3, 5}, {-10, 0}, {0, 1}, {-5, 3}},
      {{6, -4}, {4, 6}, {3, -2}, {2, 3}},   {{0, 0}, {0, 0}, {0, 0}, {0, 0}},
      {{-7, 0}, {0, -3}, {-1, 0}, {0, -1}},
  };
  for (const auto& c : cases) {
    const auto frame = tolvane::edge_frame(c.m, c.direction, point{4, 9});
    EXPECT_EQ(frame.edge_normal, c.edge_normal) << c.m.x << "," << c.m.y;
    EXPECT_EQ(frame.move_normal, c.move_normal) << c.m.x << "," << c.m.y;
    EXPECT_EQ(frame.origin, (point{4, 9}));
  }
}

// A move of self against world and the allowed move and contact code it gives.
struct contact_case {
  const char* name;
  edge self, world;
  point m;
  point allowed;
  int code;
};

TEST(EdgeContact, ContactsAndCodes) {
  const std::vector<contact_case> cases = {
      {"straight down onto a wide edge", moving_edge, floor_edge, {0, 8}, {0, 5}, 0},
      {"ending exactly on the edge is allowed", moving_edge, floor_edge, {3, 5}, {3, 5}, -1},
      {"stopping short of it", moving_edge, floor_edge, {0, 4}, {0, 4}, -1},
      {"slanted move rounds toward zero", moving_edge, floor_edge, {3, 7}, {2, 5}, 0},
      {"no move", moving_edge, floor_edge, {0, 0}, {0, 0}, -1},
      {"already resting on it", resting_edge, floor_edge, {3, 5}, {0, 0}, 0},
      {"beside it across the move", edge{40, 10, 30, 10}, floor_edge, {0, 8}, {0, 8}, -1},
      // A sloped world edge rising to the right: its start C touches first (code 2) ...
      {"world start inside", edge{10, 10, 0, 10}, edge{2, 14, 8, 20}, {0, 10}, {0, 4}, 2},
      // ... or the line of the moving edge's end B (code 1) when C lies beyond B.
      {"on the line of B", edge{10, 10, 0, 10}, edge{-2, 14, 8, 24}, {0, 10}, {0, 6}, 1},
      // Falling to the right: the end D is inside (code 3) or the line of A is hit (code 0).
      {"world end inside", edge{10, 10, 0, 10}, edge{2, 20, 8, 14}, {0, 10}, {0, 4}, 3},
      {"on the line of A", edge{10, 10, 0, 10}, edge{2, 20, 12, 10}, {0, 10}, {0, 2}, 0},
  };
  for (const auto& c : cases) {
    const auto [allowed, code] = tolvane::edge_contact(c.self, c.world, c.m);
    EXPECT_EQ(allowed, c.allowed) << c.name << ": " << allowed.x << "," << allowed.y;
    EXPECT_EQ(code, c.code) << c.name;
  }
}


TEST(EdgeContact, SlopedEdgeStopsShortOfTheExactContact) {
  // The exact contact lies 8/3 below; stopping at 3 would cross the world edge.
  const edge world{2, 20, 14, 9};
  EXPECT_EQ(tolvane::edge_contact(moving_edge, world, {0, 8}), std::make_pair(point{0, 2}, 0));
  EXPECT_EQ(tolvane::find_collisions(&moving_edge, 1, &world, 1, {0, 8}).move, (point{0, 2}));
}

// Rounding the scaled move to whole units also moves the edge sideways, which can carry it
// across a sloped world edge, or past a parallel one. The move is shortened until it does not.
TEST(EdgeContact, RoundedMovesNeverPassTheContact) {
  const std::vector<contact_case> cases = {
      // Rounded down, (3, -3): the lower end crosses the world edge.
      {"negative part", edge{6, -7, 6, 2}, edge{10, -10, -8, -8}, {10, -8}, {3, -2}, 0},
      // Rounded toward zero, (0, 1): the start climbs through the edge just above it.
      {"sideways rounding", edge{0, 0, 1, -7}, edge{-17, 4, 5, 0}, {-9, 11}, {0, 0}, 0},
      // Rounded toward zero, (3, 0): the edge ends behind the parallel world edge; at (2, 0)
      // it lies on it.
      {"parallel edges", edge{0, 0, -20, 10}, edge{-22, 12, 2, 0}, {5, -1}, {2, 0}, 3},
  };
  for (const auto& c : cases) {
    const auto [allowed, code] = tolvane::edge_contact(c.self, c.world, c.m);
    EXPECT_EQ(allowed, c.allowed) << c.name << ": " << allowed.x << "," << allowed.y;
    EXPECT_EQ(code, c.code) << c.name;
    EXPECT_FALSE(segments_cross(moved(c.self, allowed), c.world)) << c.name;
  }
}

TEST(IntersectEdges, ExactDistances) {
  struct intersect_case {
    edge self, world;
    point m;
    bool hit;
    int numerator, denominator;
  };
  const std::vector<intersect_case> cases = {
      {moving_edge, floor_edge, {0, 8}, true, 5, 1},
      // Neither the length of the move nor the sign of the distance is checked.
      {moving_edge, floor_edge, {0, 1}, true, 5, 1},
      {edge{10, 20, 0, 20}, floor_edge, {0, 1}, true, -5, 1},
      {moving_edge, floor_edge, {0, 0}, false, 0, 1},
      {edge{40, 10, 30, 10}, floor_edge, {0, 8}, false, 0, 1},
      // (-2, 14)-(9, 20) crosses the line x = 0 at y = 14 + 2 * 6 / 11 (code 1).
      {edge{10, 10, 0, 10}, edge{-2, 14, 9, 20}, {0, 10}, true, 56, 11},
      {edge{10, 10, 0, 10}, edge{-2, 14, 9, 21}, {0, 10}, true, 58, 11},
      // (2, 21)-(14, 10) crosses the line x = 10 at y = 21 - 8 * 11 / 12 (code 0).
      {edge{10, 10, 0, 10}, edge{2, 21, 14, 10}, {0, 10}, true, 11, 3},
      // The world start inside the moving edge's width (code 2).
      {edge{10, 10, 0, 10}, edge{2, 14, 9, 20}, {0, 10}, true, 4, 1},
  };
  for (const auto& c : cases) {
    const auto [hit, distance] = tolvane::intersect_edges(c.self, c.world, c.m);
    EXPECT_EQ(hit, c.hit);
    if (!c.hit) continue;
    EXPECT_EQ(distance.numerator(), c.numerator);
    EXPECT_EQ(distance.denominator(), c.denominator);
  }
  // A distance whose reduced parts do not fit 32 bits.
  // (6e9 - 1) / 4e9 does not reduce.
  const edge far_world{-2000000000, 1, 2000000000, 2};
  EXPECT_THROW(tolvane::intersect_edges(edge{0, 0, -1, 0}, far_world, point{0, 1}),
               boost::bad_rational);
}

TEST(FindCollisions, ShortestMoveAndEveryEdgeThatAllowsIt) {
  // A 10 x 10 square and a world of three floors at different heights.
  const std::vector<edge> square = {{0, 0, 10, 0}, {10, 0, 10, 10}, {10, 10, 0, 10}, {0, 10, 0, 0}};
  const std::vector<edge> world = {
      {-10, 20, 30, 20},  // 10 below the square's bottom
      {-10, 16, 30, 16},  // 6 below: the nearest
      {30, 16, -10, 16},  // the same line the other way round: faces away, ignored
      {5, 16, 30, 16},    // another piece of the nearest line
  };
  const auto result =
      tolvane::find_collisions(square.data(), square.size(), world.data(), world.size(), {0, 9});
  EXPECT_EQ(result.move, (point{0, 6}));
  EXPECT_EQ(result.self_mask, 1u << 2);
  EXPECT_EQ(result.world_mask, (1u << 1) | (1u << 3));

  const auto single = tolvane::find_collisions(&moving_edge, 1, &floor_edge, 1, point{0, 8});
  EXPECT_EQ(single.move, (point{0, 5}));
  EXPECT_EQ(single.self_mask, 1u);
  EXPECT_EQ(single.world_mask, 1u);

  for (const point m : {point{0, 0}, point{3, 5}, point{0, -8}}) {
    const auto free = tolvane::find_collisions(&moving_edge, 1, &floor_edge, 1, m);
    EXPECT_EQ(free.move, m);
    EXPECT_EQ(free.self_mask, 0u);
    EXPECT_EQ(free.world_mask, 0u);
  }
}

TEST(FindCollisions, LargeSetsLogAndStillCollide) {
  // 70 copies of the floor: only the first 64 can be named in the mask.
  const std::vector<edge> world(70, floor_edge);
  const std::vector<edge> self(65, edge{100, 0, 90, 0});
  std::vector<edge> self_with_contact = self;
  self_with_contact.push_back(moving_edge);  // index 65
  capture_sink sink;
  const auto result = tolvane::find_collisions(self_with_contact.data(), self_with_contact.size(),
                                               world.data(), world.size(), {0, 8});
  EXPECT_EQ(result.move, (point{0, 5}));
  EXPECT_EQ(result.self_mask, 0u);
  EXPECT_EQ(result.world_mask, ~std::uint64_t{0});
  ASSERT_EQ(sink.lines.size(), 2u);
  EXPECT_EQ(sink.lines[0].first, 3);
  EXPECT_NE(sink.lines[0].second.find("Unable to report all collisions: self bounds > 64"),
            std::string::npos);
  EXPECT_NE(sink.lines[1].second.find("Unable to report all collisions: world bounds > 64"),
            std::string::npos);
}

TEST(FindCollisions, NoMoveEndsAcrossAnEdgeItFaces) {
  // An axis-aligned edge moving along its normal, so the allowed move is the contact
  // distance itself, against world edges of any slope that face the move and that it does
  // not cross at the start.
  draws random(0x9E3779B97F4A7C15u);
  const point normals[] = {{0, 1}, {1, 0}, {0, -1}, {-1, 0}};
  int contacts = 0;
  for (int i = 0; i < 200000; ++i) {
    const point normal = normals[random(0, 3)];
    const int length = random(1, 12);
    const edge self{0, 0, -normal.y * length, normal.x * length};  // its normal is `normal`
    const point m{normal.x * random(1, 25), normal.y * random(1, 25)};
    edge world{random(-20, 20), random(-20, 20), random(-20, 20), random(-20, 20)};
    // Which way the world edge's normal points along the move; parallel edges never block.
    const int facing = m.x * (world.y1 - world.y0) + m.y * (world.x0 - world.x1);
    if (facing == 0 || segments_cross(self, world)) continue;
    if (facing > 0) world = {world.x1, world.y1, world.x0, world.y0};
    const tolvane::collision_result result = tolvane::find_collisions(&self, 1, &world, 1, m);
    if (result.world_mask != 0) ++contacts;
    ASSERT_FALSE(segments_cross(moved(self, result.move), world))
        << "self (" << self.x1 << "," << self.y1 << ") world (" << world.x0 << "," << world.y0
        << ")-(" << world.x1 << "," << world.y1 << ") move (" << m.x << "," << m.y << ") allowed ("
        << result.move.x << "," << result.move.y << ")";
  }
  EXPECT_GT(contacts, 10000);
}


// A world edge drawn at random, turned to face the move; false when it runs along the move,
// where it faces neither way and blocks nothing.
bool draw_facing_world_edge(draws& random, point m, int low, int high, edge& world) {
  world = {random(low, high), random(low, high), random(low, high), random(low, high)};
  const int facing = m.x * (world.y1 - world.y0) + m.y * (world.x0 - world.x1);
  if (facing > 0) world = {world.x1, world.y1, world.x0, world.y0};
  return facing != 0;
}

TEST(EdgeContact, MovesInEveryDirectionStopBeforeTheWorldEdge) {
  // A moving edge turned with its normal along the move and a world edge facing the move,
  // as the outlines of shapes meet, apart at the start; the move and both edges point
  // every way.
  draws random(0x2545F4914F6CDD1Du);
  int contacts = 0;
  for (int i = 0; i < 400000; ++i) {
    const point m{random(-25, 25), random(-25, 25)};
    edge self{random(-20, 20), random(-20, 20), 0, 0};
    self.x1 = self.x0 + random(-12, 12);
    self.y1 = self.y0 + random(-12, 12);
    const int along_normal = m.x * (self.y1 - self.y0) - m.y * (self.x1 - self.x0);
    if (along_normal == 0) continue;
    if (along_normal < 0) self = {self.x1, self.y1, self.x0, self.y0};
    edge world;
    if (!draw_facing_world_edge(random, m, -20, 20, world) || segments_touch(self, world)) continue;

    const auto [allowed, code] = tolvane::edge_contact(self, world, m);
    if (code >= 0) ++contacts;
    // The world edge faces m, so no move along m may carry self into or through it, whichever
    // way rounding turns the move.
    ASSERT_FALSE(move_passes(self, world, allowed))
        << "self (" << self.x0 << "," << self.y0 << ")-(" << self.x1 << "," << self.y1
        << ") world (" << world.x0 << "," << world.y0 << ")-(" << world.x1 << "," << world.y1
        << ") move (" << m.x << "," << m.y << ") allowed (" << allowed.x << "," << allowed.y << ")";
    ASSERT_EQ(tolvane::find_collisions(&self, 1, &world, 1, m).move, allowed);
  }
  EXPECT_GT(contacts, 20000);
}

// Rounding can turn the move away from a world edge that faces the move asked for; the shape
// must still not end across it, or the next move along m, starting across, would pass it.
// Each call starts where the last one left the edge.
TEST(EdgeContact, RepeatedMovesNeverStepThroughAWorldEdgeFacingTheMove) {
  const edge self{18, 9, -7, -22}, world{12, 10, 8, 0};
  const point m{5, 12};
  // The contact's plain rounding, (2, 7), ends across the world edge.
  ASSERT_EQ(plain_move({self}, {world}, m), (point{2, 7}));
  ASSERT_TRUE(move_passes(self, world, {2, 7}));
  const tolvane::collision_result first = tolvane::find_collisions(&self, 1, &world, 1, m);
  EXPECT_EQ(first.move, longest_clear_move({self}, {world}, m, {2, 7}));
  EXPECT_EQ(first.move, (point{2, 5}));
  EXPECT_EQ(first.world_mask, 0u);
  EXPECT_EQ(tolvane::edge_contact(self, world, m), std::make_pair(point{2, 5}, 3));

  draws random(0x3C6EF372FE94F82Bu);
  int stopped = 0;
  for (int i = 0; i < 60000; ++i) {
    edge moving = i == 0 ? self : edge{random(-20, 20), random(-20, 20), 0, 0};
    edge wall = world;
    point move = m;
    if (i > 0) {
      move = {random(-25, 25), random(-25, 25)};
      moving.x1 = moving.x0 + random(-12, 12);
      moving.y1 = moving.y0 + random(-12, 12);
      const int along_normal =
          move.x * (moving.y1 - moving.y0) - move.y * (moving.x1 - moving.x0);
      if (along_normal == 0) continue;
      if (along_normal < 0) moving = {moving.x1, moving.y1, moving.x0, moving.y0};
      if (!draw_facing_world_edge(random, move, -20, 20, wall) || segments_touch(moving, wall))
        continue;
    }
    edge by_contact = moving;
    for (int call = 0; call < 4; ++call) {
      const point v = tolvane::find_collisions(&moving, 1, &wall, 1, move).move;
      const point u = tolvane::edge_contact(by_contact, wall, move).first;
      ASSERT_FALSE(move_passes(moving, wall, v) || move_passes(by_contact, wall, u))
          << "self (" << moving.x0 << "," << moving.y0 << ")-(" << moving.x1 << "," << moving.y1
          << ") world (" << wall.x0 << "," << wall.y0 << ")-(" << wall.x1 << "," << wall.y1
          << ") move (" << move.x << "," << move.y << ") call " << call;
      if (v == point{0, 0}) ++stopped;
      moving = moved(moving, v);
      by_contact = moved(by_contact, u);
    }
  }
  EXPECT_GT(stopped, 10000);
}

// Convex outlines wound so that their normals point out, each moving every way against one
// world edge that faces the move and does not touch it at the start. The rounded move of one
// contact must keep every other edge of the outline clear as well.
TEST(FindCollisions, ConvexShapesMovingAnyWayNeverPassAWorldEdge) {
  struct shape_case {
    const char* name;
    std::vector<edge> outline;
  };
  const std::vector<shape_case> shapes = {
      {"square", {{0, 0, 10, 0}, {10, 0, 10, 10}, {10, 10, 0, 10}, {0, 10, 0, 0}}},
      {"diamond", {{0, -7, 5, 0}, {5, 0, 0, 7}, {0, 7, -5, 0}, {-5, 0, 0, -7}}},
      {"quadrilateral", {{0, 0, 13, 2}, {13, 2, 9, 11}, {9, 11, -2, 8}, {-2, 8, 0, 0}}},
      {"pentagon", {{0, 0, 7, -3}, {7, -3, 12, 4}, {12, 4, 3, 9}, {3, 9, -4, 5}, {-4, 5, 0, 0}}},
  };
  for (const shape_case& shape : shapes) {
    const std::vector<edge>& outline = shape.outline;
    // Strictly inside: behind every side.
    const auto inside = [&](std::int32_t x, std::int32_t y) {
      return std::all_of(outline.begin(), outline.end(), [&](const edge& side) {
        return cross(end_of(side) - start_of(side), vec2{x, y} - start_of(side)) > 0;
      });
    };
    ASSERT_TRUE(inside(1, 1)) << shape.name << " is wound the wrong way";
    draws random(0x2545F4914F6CDD1Du);
    int contacts = 0;
    for (int i = 0; i < 250000; ++i) {
      const point m{random(-30, 30), random(-30, 30)};
      edge world;
      if (!draw_facing_world_edge(random, m, -30, 30, world)) continue;
      if (inside(world.x0, world.y0) ||
          std::any_of(outline.begin(), outline.end(),
                      [&](const edge& side) { return segments_touch(side, world); }))
        continue;

      const tolvane::collision_result result =
          tolvane::find_collisions(outline.data(), outline.size(), &world, 1, m);
      if (result.world_mask != 0) ++contacts;
      for (const edge& side : outline) {
        ASSERT_FALSE(move_passes(side, world, result.move))
            << shape.name << ": world (" << world.x0 << "," << world.y0 << ")-(" << world.x1 << ","
            << world.y1 << ") move (" << m.x << "," << m.y << ") allowed (" << result.move.x << ","
            << result.move.y << ")";
      }
    }
    EXPECT_GT(contacts, 20000) << shape.name;
  }
}

TEST(CompareSlideDirections, ComparesCosines) {
  struct compare_case {
    point a, b, m;
    bool b_better;
  };
  const std::vector<compare_case> cases = {
      {{1, 0}, {1, 1}, {0, 1}, true},
      {{1, 1}, {1, 0}, {0, 1}, false},
      {{2, 2}, {1, 1}, {0, 1}, false},   // same direction: not strictly better
      {{-1, 0}, {1, 0}, {0, 1}, false},  // both square to the move
      {{0, -1}, {1, 0}, {0, 1}, true},   // against the move is worst
      {{1, 0}, {0, -1}, {0, 1}, false},
      {{3, 1}, {1, 3}, {1, 1}, false},  // equal angles on either side
  };
  for (const auto& c : cases) {
    EXPECT_EQ(tolvane::compare_slide_directions(c.a, c.b, c.m), c.b_better)
        << c.a.x << "," << c.a.y << " vs " << c.b.x << "," << c.b.y;
  }
}

TEST(SlideVector, ProjectsOntoTheBlockingEdge) {
  struct slide_case {
    const char* name;
    std::vector<edge> self, world;
    point m;
    point expected;
  };
  const std::vector<edge> square = {{0, 0, 10, 0}, {10, 0, 10, 10}, {10, 10, 0, 10}, {0, 10, 0, 0}};
  const std::vector<slide_case> cases = {
      {"resting on a floor, moving down-right", {resting_edge}, {floor_edge}, {3, 5}, {3, 0}},
      {"resting on a floor, moving down-left", {resting_edge}, {floor_edge}, {-3, 5}, {-3, 0}},
      {"straight into the floor", {resting_edge}, {floor_edge}, {0, 5}, {0, 0}},
      {"nothing blocks", {moving_edge}, {floor_edge}, {3, 5}, {3, 5}},
      {"no move", {resting_edge}, {floor_edge}, {0, 0}, {0, 0}},
      {"square on a floor", square, {edge{-50, 10, 50, 10}}, {4, 7}, {4, 0}},
      // A slope under the square's lower right corner, falling to the left: the square
      // slides down it, (0, 4) projected onto (-2, 1) and rounded down.
      {"square on a slope", square, {edge{-50, 40, 50, -10}}, {0, 4}, {-2, 0}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(
        tolvane::slide_vector(c.self.data(), c.self.size(), c.world.data(), c.world.size(), c.m),
        c.expected)
        << c.name;
  }
}

// Convex outlines wound so that their normals point out.
struct outline_case {
  const char* name;
  std::vector<edge> outline;
};

const std::vector<outline_case>& convex_outlines() {
  static const std::vector<outline_case> outlines = {
      {"parallelogram", {{0, 0, 9, 3}, {9, 3, 9, 13}, {9, 13, 0, 10}, {0, 10, 0, 0}}},
      {"square", {{0, 0, 10, 0}, {10, 0, 10, 10}, {10, 10, 0, 10}, {0, 10, 0, 0}}},
      {"diamond", {{0, -7, 5, 0}, {5, 0, 0, 7}, {0, 7, -5, 0}, {-5, 0, 0, -7}}},
      {"quadrilateral", {{0, 0, 13, 2}, {13, 2, 9, 11}, {9, 11, -2, 8}, {-2, 8, 0, 0}}},
      {"pentagon", {{0, 0, 7, -3}, {7, -3, 12, 4}, {12, 4, 3, 9}, {3, 9, -4, 5}, {-4, 5, 0, 0}}},
      {"octagon",
       {{3, 0, 8, 0},
        {8, 0, 11, 3},
        {11, 3, 11, 8},
        {11, 8, 8, 11},
        {8, 11, 3, 11},
        {3, 11, 0, 8},
        {0, 8, 0, 3},
        {0, 3, 3, 0}}},
  };
  return outlines;
}


edge scaled(const edge& e, int factor) {
  return {e.x0 * factor, e.y0 * factor, e.x1 * factor, e.y1 * factor};
}

// An outline among one to four world edges, as games place them: a quarter of the moves run
// along a side of the outline and a quarter nearly so, and a quarter of the scenes lay a floor
// or wall along a side, facing the outline, that it starts on. Moves reach up to `reach`,
// world edges up to `spread`.
struct scene {
  std::vector<edge> world;
  point m;
};

scene draw_scene(draws& random, const std::vector<edge>& outline, int reach, int spread) {
  scene s;
  const edge& side = outline[random(0, static_cast<int>(outline.size()) - 1)];
  const point along = reduced_direction(side);
  const int kind = random(0, 3);
  if (kind < 2) {
    const int longest = std::max(1, (reach - 2) / std::max(std::abs(along.x), std::abs(along.y)));
    const int k = random(1, longest) * (random(0, 1) == 0 ? 1 : -1);
    // Turned a unit or two toward the inside, the move leaves a floor laid along the side,
    // but its rounding may not.
    const int inward = kind == 0 ? 0 : random(1, 2);
    s.m = {along.x * k - along.y * inward, along.y * k + along.x * inward};
  } else {
    s.m = {random(-reach, reach), random(-reach, reach)};
  }
  const std::size_t count = random(1, 4);
  if (random(0, 3) == 0) {
    const int room = spread / 2 / std::max(std::abs(along.x), std::abs(along.y));
    // Half the time it ends within the side, so that the neighbouring sides do not stand on
    // it and only the side itself keeps the outline from passing.
    const int units = std::max(std::abs(side.x1 - side.x0), std::abs(side.y1 - side.y0)) /
                      std::max(std::abs(along.x), std::abs(along.y));
    const auto overhang = [&] {
      return random(0, 1) == 0 ? random(-(units - 1) / 2, 0) : random(0, room);
    };
    const int before = overhang(), after = overhang();
    s.world.push_back({side.x1 + along.x * after, side.y1 + along.y * after,
                       side.x0 - along.x * before, side.y0 - along.y * before});
  }
  while (s.world.size() < count) {
    s.world.push_back({random(-spread, spread), random(-spread, spread), random(-spread, spread),
                       random(-spread, spread)});
  }
  return s;
}

// Whether an edge of self crosses a world edge where it lies, which the promise leaves out.
bool starts_across(const std::vector<edge>& self, const std::vector<edge>& world) {
  return std::any_of(self.begin(), self.end(), [&](const edge& side) {
    return std::any_of(world.begin(), world.end(),
                       [&](const edge& w) { return segments_cross(side, w); });
  });
}


// The next shorter whole-unit move along m than v (parts rounded toward zero): m * r for r just
// below the fraction of m at which the first part of v drops.
point previous_whole_move(point m, point v) {
  // r = p / q, the largest of |v part| / |m part| over the parts v has.
  wide p = 0, q = 0;
  for (const auto& [part, m_part] : {std::pair{v.x, m.x}, std::pair{v.y, m.y}}) {
    if (part == 0) continue;
    if (q == 0 || wide{std::abs(part)} * q > p * std::abs(m_part)) {
      p = std::abs(part);
      q = std::abs(m_part);
    }
  }
  const auto below = [&](int m_part) {
    if (m_part == 0) return 0;
    const wide size = (std::abs(m_part) * p + q - 1) / q - 1;
    return static_cast<int>(m_part < 0 ? -size : size);
  };
  return {below(m.x), below(m.y)};
}

// The next longer whole-unit move along m than v: m * r for the smallest r at which a part of
// v grows by a unit.
point next_whole_move(point m, point v) {
  wide p = 0, q = 0;
  for (const auto& [part, m_part] : {std::pair{v.x, m.x}, std::pair{v.y, m.y}}) {
    if (m_part == 0) continue;
    const wide next = wide{std::abs(part)} + 1;
    if (q == 0 || next * q < p * std::abs(m_part)) {
      p = next;
      q = std::abs(m_part);
    }
  }
  return {static_cast<int>(m.x * p / q), static_cast<int>(m.y * p / q)};
}

void print_scene(std::ostream& out, const scene& s, point result) {
  out << "world";
  for (const edge& w : s.world)
    out << " (" << w.x0 << "," << w.y0 << ")-(" << w.x1 << "," << w.y1 << ")";
  out << " m (" << s.m.x << "," << s.m.y << ") result (" << result.x << "," << result.y << ")";
}

TEST(FindCollisions, NoEdgeOfAShapeEntersAWorldEdgeItFaces) {
  for (const outline_case& shape : convex_outlines()) {
    draws random(0x853C49E6748FEA9Bu);
    int plain_kept = 0, walked_back = 0;
    for (int i = 0; i < 40000; ++i) {
      const scene s = draw_scene(random, shape.outline, 30, 40);
      if (starts_across(shape.outline, s.world)) continue;
      const point result = tolvane::find_collisions(shape.outline.data(), shape.outline.size(),
                                                    s.world.data(), s.world.size(), s.m)
                               .move;
      std::ostringstream where;
      print_scene(where, s, result);
      ASSERT_FALSE(any_edge_passes(shape.outline, s.world, s.m, result))
          << shape.name << ": " << where.str();
      // Never needlessly short: the plain answer when it passes nothing, else the longest
      // whole-unit move back from it that passes nothing.
      const point plain = plain_move(shape.outline, s.world, s.m);
      const point expected = longest_clear_move(shape.outline, s.world, s.m, plain);
      ASSERT_EQ(result, expected) << shape.name << ": plain (" << plain.x << "," << plain.y << ") "
                                  << where.str();
      ++(expected == plain ? plain_kept : walked_back);
    }
    EXPECT_GT(plain_kept, 4000) << shape.name;
    EXPECT_GT(walked_back, 20) << shape.name;
  }
}

TEST(FindCollisions, WorkedScenesStopBeforeEveryWorldEdge) {
  const std::vector<edge>& parallelogram = convex_outlines()[0].outline;
  struct worked_case {
    const char* name;
    scene s;
    point expected;
    point refused;  // the next whole-unit move along m, which would enter a world edge
  };
  const std::vector<worked_case> cases = {
      // Rounded to (2, 0), the side (0,0)-(9,3) would end across (4,1)-(5,-2).
      {"sloped edge beside a wall", {{{11, 100, 11, -100}, {4, 1, 5, -2}}, {6, 2}}, {1, 0}, {2, 0}},
      // Lying on a floor, moving along it: (8, 2) sinks into the floor; (6, 2) is a step
      // short of the wall.
      {"sliding along a floor",
       {{{27, 9, -18, -6}, {-13, -29, 30, 5}, {-11, 24, 35, 11}}, {27, 9}},
       {6, 2},
       {7, 2}},
  };
  for (const worked_case& c : cases) {
    const point result = tolvane::find_collisions(parallelogram.data(), parallelogram.size(),
                                                  c.s.world.data(), c.s.world.size(), c.s.m)
                             .move;
    EXPECT_EQ(result, c.expected) << c.name << ": " << result.x << "," << result.y;
    EXPECT_FALSE(any_edge_passes(parallelogram, c.s.world, c.s.m, c.expected)) << c.name;
    EXPECT_TRUE(any_edge_passes(parallelogram, c.s.world, c.s.m, c.refused)) << c.name;
    EXPECT_EQ(previous_whole_move(c.s.m, c.refused), c.expected) << c.name;
  }
}

// A side lying along a world edge. Running opposite ways the two face each other: leaving
// their line toward the world edge's back takes the side through it, even when only the
// rounding of m to the wall's contact, (0, -2), turns that way. Lying behind a world edge that
// runs the same way, meeting one end to end, or sliding along one, the shape moves as the
// contacts allow.
TEST(FindCollisions, SideLyingOnAWorldEdge) {
  // Wound so that its normals point out: the side (0,0)-(1,-5) faces left and down.
  const std::vector<edge> shape = {{0, 0, 1, -5}, {1, -5, 1, -2}, {1, -2, 0, 3}, {0, 3, 0, 0}};
  const edge wall{4, 14, 2, -6};
  struct lying_case {
    const char* name;
    std::vector<edge> world;
    point m, expected;
    std::uint64_t self_mask, world_mask;
  };
  const std::vector<lying_case> cases = {
      {"facing it, as long as the side", {{1, -5, 0, 0}, wall}, {5, -18}, {0, 0}, 0, 0},
      {"facing it, longer than the side", {{2, -10, -1, 5}, wall}, {5, -18}, {0, 0}, 0, 0},
      {"behind it, moving away", {{0, 0, 1, -5}, wall}, {5, -18}, {0, -2}, 1u << 2, 1u << 1},
      {"behind it alone", {{0, 0, 1, -5}}, {3, 1}, {3, 1}, 0, 0},
      {"end to end below the side", {{2, -10, 1, -5}, wall}, {5, -18}, {0, -2}, 1u << 2, 1u << 1},
      {"end to end above the side", {{0, 0, -1, 5}, wall}, {5, -18}, {0, -2}, 1u << 2, 1u << 1},
      {"sliding up along it", {{1, -5, 0, 0}, wall}, {-1, 5}, {-1, 5}, 0, 0},
      {"sliding down along it", {{1, -5, 0, 0}, wall}, {2, -10}, {2, -10}, 0, 0},
  };
  for (const lying_case& c : cases) {
    const tolvane::collision_result result =
        tolvane::find_collisions(shape.data(), shape.size(), c.world.data(), c.world.size(), c.m);
    EXPECT_EQ(result.move, c.expected) << c.name << ": " << result.move.x << "," << result.move.y;
    EXPECT_EQ(result.self_mask, c.self_mask) << c.name;
    EXPECT_EQ(result.world_mask, c.world_mask) << c.name;
    EXPECT_FALSE(any_edge_passes(shape, c.world, c.m, c.expected)) << c.name;
  }
  // Facing it, each whole-unit move toward the wall takes the side through it.
  const std::vector<edge> facing = cases[0].world;
  for (const point v : {point{0, -1}, point{0, -2}}) {
    EXPECT_TRUE(any_edge_passes(shape, facing, cases[0].m, v)) << v.x << "," << v.y;
  }
}

// Scenes where the move is cut short by halves more than once: each shorter move must again
// keep clear of every world edge, including those checked against a longer one, and many world
// edges across a long path cost a search each, not a check of all pairs each.
TEST(FindCollisions, CutShortMovesStayClearOfEveryWorldEdge) {
  struct cut_case {
    const char* name;
    std::vector<edge> self, world;
    point m, expected;
  };
  std::vector<cut_case> cases = {
      {"pentagon among ledges",
       {{12, 2, 2, 12}, {2, 12, -8, 4}, {-8, 4, -3, -2}, {-3, -2, 4, -11}, {4, -11, 12, 2}},
       {{17, -28, -10, 7},
        {1, 13, -1, 0},
        {2, 7, 2, -2},
        {6, -11, 10, 3},
        {-5, 1, 4, -11},
        {4, -11, -5, 1},
        {12, 2, 2, 12}},
       {27, -35},
       {0, 0}},
      {"quadrilateral among long edges",
       {{0, 0, 546, 0}, {546, 0, -972, 4473}, {-972, 4473, -1518, 4473}, {-1518, 4473, 0, 0}},
       {{0, 0, -2833, 8349},
        {3293, -8096, -2439, 8796},
        {-2949, 8692, -466, 1372},
        {546, 0, 0, 0},
        {693, -2042, -3081, 9080},
        {-3081, 9080, 693, -2042},
        {546, 0, -2909, 10183},
        {-2909, 10183, 546, 0},
        {546, 0, -3522, 11987},
        {-1761, 6798, 2686, -6306},
        {-1518, 4473, 2175, -6411},
        {-1518, 4473, 0, 0}},
       {-1518, 4473},
       {0, 0}},
      {"long parallelogram",
       {{0, 0, 114566, 0},
        {114566, 0, 202467, 85393},
        {202467, 85393, 87901, 85393},
        {87901, 85393, 0, 0}},
       {{87901, 85394, 114567, 2},
        {2, 0, -2, 2},
        {202467, 85393, -2, -2},
        {1, 2, 202465, 85393},
        {1, -1, 114565, 0},
        {-2, -2, 202467, 85393},
        {202469, 85393, 87903, 85393}},
       {-202464, -85392},
       {0, 0}},
  };
  // Edges of self rising through 64 floors, the highest first: it stops on the lowest.
  cut_case stack{"through a stack of floors",
                 std::vector<edge>(64, edge{0, 0, 1000, 0}),
                 {},
                 {0, 500000},
                 {0, 7000}};
  for (int k = 64; k >= 1; --k) stack.world.push_back({0, 7000 * k, 1000, 7000 * k});
  cases.push_back(stack);
  for (const cut_case& c : cases) {
    const point result =
        tolvane::find_collisions(c.self.data(), c.self.size(), c.world.data(), c.world.size(), c.m)
            .move;
    EXPECT_EQ(result, c.expected) << c.name << ": " << result.x << "," << result.y;
    EXPECT_FALSE(any_edge_passes(c.self, c.world, c.m, result)) << c.name;
    EXPECT_TRUE(any_edge_passes(c.self, c.world, c.m, c.m)) << c.name;
  }
}

// The point `along` steps of the slope u and `across` steps of its left turn (into a shape
// lying on a floor along u, away from the floor) from the origin.
point on_slope(point u, int along, int across) {
  return {u.x * along - u.y * across, u.y * along + u.x * across};
}

// The closed outline through `corners` in their order.
std::vector<edge> outline_through(const std::vector<point>& corners) {
  std::vector<edge> edges;
  for (std::size_t i = 0; i < corners.size(); ++i) {
    const point a = corners[i], b = corners[(i + 1) % corners.size()];
    edges.push_back({a.x, a.y, b.x, b.y});
  }
  return edges;
}

// A shape lying on a sloped floor slides along it, up or down, until a wall across the floor
// stops it: it must neither sink into the floor nor stop short of the first move back that
// stays out of every world edge.
TEST(FindCollisions, SlidingAlongASlopeStopsAtTheWall) {
  const point slopes[] = {{1, 0},  {4, 1},  {2, 1},  {1, 1}, {1, 2},
                          {4, -1}, {2, -1}, {1, -1}, {1, -2}};
  int walked_back = 0;
  for (const point u : slopes) {
    const auto at = [&](int along, int across) { return on_slope(u, along, across); };
    const std::vector<std::vector<edge>> shapes = {
        outline_through({at(0, 0), at(6, 0), at(6, 5), at(0, 5)}),
        outline_through({at(0, 0), at(7, 0), at(9, 4), at(2, 4)}),
        outline_through({at(0, 0), at(8, 0), at(4, 6)}),
    };
    // The floor runs against the shapes' lower side, so that it faces them.
    const edge floor{at(60, 0).x, at(60, 0).y, at(-60, 0).x, at(-60, 0).y};
    for (const std::vector<edge>& shape : shapes) {
      for (int place = 1; place <= 40; ++place) {
        for (const int way : {1, -1}) {
          // A wall crossing the floor `place` units ahead, leaning by up to a unit, facing
          // the move.
          const int lean = place % 3 - 1;
          const point foot = way > 0 ? at(9 + place, -2) : at(-place, -2);
          const point top = way > 0 ? at(9 + place + lean, 20) : at(-place + lean, 20);
          const std::vector<edge> world = {floor, way > 0 ? edge{top.x, top.y, foot.x, foot.y}
                                                          : edge{foot.x, foot.y, top.x, top.y}};
          for (const int length : {50, 61, 73}) {
            const point m{u.x * length * way, u.y * length * way};
            const point result =
                tolvane::find_collisions(shape.data(), shape.size(), world.data(), world.size(), m)
                    .move;
            const point expected = longest_clear_move(shape, world, m, plain_move(shape, world, m));
            ASSERT_EQ(result, expected)
                << "slope (" << u.x << "," << u.y << ") wall at " << place << " m (" << m.x << ","
                << m.y << ") result (" << result.x << "," << result.y << ")";
            if (!(expected == plain_move(shape, world, m))) ++walked_back;
          }
        }
      }
    }
  }
  EXPECT_GT(walked_back, 500);
}

// A shape pushed along a sloped floor at a slight angle, rising off it or pressing into it,
// toward a wall: rounded to whole units, the moves along m dip into the floor here and there,
// not in one run below the plain rounding. The shape stops at the longest whole-unit move below
// that rounding that enters nothing, found by walking back over every one of them.
TEST(FindCollisions, ShapesPushedAlongASlopeStopAtTheLongestClearMove) {
  // The triangle on the floor (110,10)-(-110,-10), pushed by (41, 4): the rounding (17, 1) and
  // (16, 1) to (12, 1) dip into the floor, (11, 1) does not, nor does (10, 1), while (9, 0) to
  // (1, 0) dip in again.
  const std::vector<edge> triangle = {{0, 0, 22, 2}, {22, 2, 0, 20}, {0, 20, 0, 0}};
  const edge floor{110, 10, -110, -10};
  for (const int wall_x : {40, 39, 38}) {
    const std::vector<edge> world = {floor, {wall_x, 40, wall_x, -10}};
    const point m{41, 4};
    const point result =
        tolvane::find_collisions(triangle.data(), triangle.size(), world.data(), world.size(), m)
            .move;
    EXPECT_EQ(result, (point{11, 1})) << "wall at " << wall_x;
    EXPECT_EQ(result, longest_clear_move(triangle, world, m, plain_move(triangle, world, m)));
  }
  for (const point dipping : {point{12, 1}, point{16, 1}, point{9, 0}, point{1, 0}}) {
    EXPECT_TRUE(any_edge_passes(triangle, {floor}, {41, 4}, dipping)) << dipping.x;
  }

  // Slopes of every steepness, both ways along them, the move turned off the slope by up to
  // two units in each part, against walls at every distance.
  const point slopes[] = {{1, 0},  {11, 1}, {5, 1},  {3, 1},  {2, 1},  {1, 1},  {1, 2},
                          {1, 5},  {0, 1},  {7, -2}, {3, -1}, {1, -1}, {2, -5}, {-4, 3}};
  // Moves cut short, and cut by more than the few steps back tried one at a time.
  int short_of_plain = 0, far_back = 0;
  for (const point u : slopes) {
    const auto at = [&](int along, int across) { return on_slope(u, along, across); };
    const std::vector<std::vector<edge>> shapes = {
        outline_through({at(0, 0), at(11, 1), at(0, 10)}),
        outline_through({at(0, 0), at(6, 0), at(6, 5), at(0, 5)}),
        outline_through({at(0, 0), at(9, 0), at(11, 4), at(2, 4)}),
    };
    const edge slope_floor{at(80, 0).x, at(80, 0).y, at(-80, 0).x, at(-80, 0).y};
    for (const std::vector<edge>& shape : shapes) {
      for (int place = 1; place <= 30; place += 2) {
        for (const int way : {1, -1}) {
          const point foot = way > 0 ? at(12 + place, -3) : at(-place, -3);
          const point top = way > 0 ? at(12 + place, 25) : at(-place, 25);
          const std::vector<edge> world = {
              slope_floor,
              way > 0 ? edge{top.x, top.y, foot.x, foot.y} : edge{foot.x, foot.y, top.x, top.y}};
          for (int turn = 0; turn < 25; ++turn) {
            // Up to two units off the slope each way: cross(u, m) small, of either sign.
            const int length = 20 + place * 7 % 41;
            const point m{u.x * length * way + turn % 5 - 2, u.y * length * way + turn / 5 - 2};
            const point result =
                tolvane::find_collisions(shape.data(), shape.size(), world.data(), world.size(), m)
                    .move;
            const point plain = plain_move(shape, world, m);
            const point expected = longest_clear_move(shape, world, m, plain);
            ASSERT_EQ(result, expected)
                << "slope (" << u.x << "," << u.y << ") wall at " << place << " m (" << m.x << ","
                << m.y << ") plain (" << plain.x << "," << plain.y << ") result (" << result.x
                << "," << result.y << ")";
            short_of_plain += !(result == plain);
            const std::vector<point> moves = whole_moves(m);
            const auto index = [&](point v) { return std::find(moves.begin(), moves.end(), v); };
            far_back += index(plain) - index(result) > 4;
          }
        }
      }
    }
  }
  EXPECT_GT(short_of_plain, 300);
  EXPECT_GT(far_back, 20);
}

// A shape held between a floor and a ceiling that run along the move, lying on the floor and
// touching the ceiling or a unit or two short of it, pushed toward a wall ahead. Rounded moves
// along m dip below the floor and rise above the ceiling in turn, so lowering the move for one
// world edge at a time would step back over nearly every move. The shape stops at the longest
// move below the wall's that keeps clear of both.
TEST(FindCollisions, AShapeHeldBetweenAFloorAndACeiling) {
  struct corridor_case {
    point along;  // the corridor's direction, and m
    int gap;      // whole units between the shape's top and the ceiling
  };
  const std::vector<corridor_case> cases = {
      {{40, 39}, 0},    {{40, 39}, 1},     {{300, 299}, 0},         {{300, 299}, 1},
      {{300, 7}, 2},    {{-97, 31}, 1},    {{12, -250}, 2},         {{-611, -612}, 0},
      {{250, 1}, 0},    {{1000, 999}, 3},  {{249999, 249998}, 0},   {{240000, -7}, 1},
  };
  for (const corridor_case& c : cases) {
    const point d = c.along;
    // A unit across the corridor, to the left of d, from the floor toward the ceiling.
    const point across = std::abs(d.x) >= std::abs(d.y) ? point{0, d.x > 0 ? 1 : -1}
                                                         : point{d.y > 0 ? -1 : 1, 0};
    const auto scaled = [](point p, int k) { return point{p.x * k, p.y * k}; };
    const auto sum = [](point p, point q) { return point{p.x + q.x, p.y + q.y}; };
    const point height = scaled(across, 3), top = scaled(across, 3 + c.gap);
    // Wound so that its normals point out: its bottom side faces the floor, its top the ceiling.
    const std::vector<edge> shape = {{0, 0, d.x, d.y},
                                     {d.x, d.y, d.x + height.x, d.y + height.y},
                                     {d.x + height.x, d.y + height.y, height.x, height.y},
                                     {height.x, height.y, 0, 0}};
    const point ahead{d.x * 8 / 5, d.y * 8 / 5};
    const point wall_top = sum(ahead, scaled(across, 5 + c.gap)),
                wall_foot = sum(ahead, scaled(across, -2));
    const std::vector<edge> world = {
        {2 * d.x, 2 * d.y, -d.x, -d.y},                                    // the floor
        {top.x - d.x, top.y - d.y, top.x + 2 * d.x, top.y + 2 * d.y},      // the ceiling
        {wall_top.x, wall_top.y, wall_foot.x, wall_foot.y}};                // the wall, facing m
    const point m = d;
    const point result =
        tolvane::find_collisions(shape.data(), shape.size(), world.data(), world.size(), m).move;
    const std::string name = "corridor (" + std::to_string(d.x) + "," + std::to_string(d.y) +
                             ") gap " + std::to_string(c.gap);
    EXPECT_FALSE(any_edge_passes(shape, world, m, result)) << name;
    if (std::abs(d.x) + std::abs(d.y) > 5000) {
      // Too long to walk back: touching both, only the exact multiples of m lie on the floor's
      // line, and the wall stands before m.
      if (c.gap == 0) {
        EXPECT_EQ(result, (point{0, 0})) << name;
      }
      continue;
    }
    const point expected = longest_clear_move(shape, world, m, plain_move(shape, world, m));
    EXPECT_EQ(result, expected) << name << ": " << result.x << "," << result.y;
  }
}

// A shape on a floor barely sloped against a long move: the moves rounded to whole units
// along it dip into the floor all but once in a long while, but the exact multiples of the
// move's smallest whole step retrace the true path. The shape stops at the last such move
// before the wall that stays clear, never at the start.
TEST(FindCollisions, ShallowFloorsStillSlide) {
  const std::vector<edge> shape = {{0, 0, 40, 10}, {40, 10, 40, 30}, {40, 30, -20, 10},
                                   {-20, 10, 0, 0}};
  struct case_ {
    const char* name;
    edge wall;
    point m, expected;
  };
  const std::vector<case_> cases = {
      {"direction (50,1)", {1013, 1000, 1013, 25}, {5000, 100}, {950, 19}},
      {"direction (500,1)", {100123, 1000, 100123, 25}, {450000, 900}, {100000, 200}},
  };
  for (const case_& c : cases) {
    // The floor runs through the shape's lowest corner along the move.
    const point floor_end{c.m.x / 2, c.m.y / 2};
    const std::vector<edge> world = {{floor_end.x, floor_end.y, -floor_end.x, -floor_end.y},
                                     c.wall};
    const point result =
        tolvane::find_collisions(shape.data(), shape.size(), world.data(), world.size(), c.m)
            .move;
    EXPECT_EQ(result, c.expected) << c.name << ": " << result.x << "," << result.y;
    EXPECT_FALSE(any_edge_passes(shape, world, c.m, c.expected)) << c.name;
    EXPECT_TRUE(any_edge_passes(shape, world, c.m, next_whole_move(c.m, c.expected))) << c.name;
  }
}

// The masks name exactly the contacts whose rounded move is the returned move, and each of
// those allows that move on its own; a contact that would allow a longer move is not named.
TEST(FindCollisions, MasksNameTheContactsThatEndAtTheReturnedMove) {
  int cut_short = 0, named = 0;
  for (const outline_case& shape : convex_outlines()) {
    draws random(0xDA942042E4DD58B5u);
    for (int i = 0; i < 5000; ++i) {
      const scene s = draw_scene(random, shape.outline, 30, 40);
      const tolvane::collision_result result = tolvane::find_collisions(
          shape.outline.data(), shape.outline.size(), s.world.data(), s.world.size(), s.m);
      std::uint64_t self_mask = 0, world_mask = 0;
      for (std::size_t w = 0; w < s.world.size(); ++w) {
        for (std::size_t j = 0; j < shape.outline.size(); ++j) {
          const point rounded = plain_move({shape.outline[j]}, {s.world[w]}, s.m);
          if (rounded == s.m || !(rounded == result.move)) continue;
          self_mask |= std::uint64_t{1} << j;
          world_mask |= std::uint64_t{1} << w;
          EXPECT_EQ(tolvane::edge_contact(shape.outline[j], s.world[w], s.m).first, result.move);
        }
      }
      std::ostringstream where;
      print_scene(where, s, result.move);
      ASSERT_EQ(result.self_mask, self_mask) << shape.name << ": " << where.str();
      ASSERT_EQ(result.world_mask, world_mask) << shape.name << ": " << where.str();
      if (!(result.move == plain_move(shape.outline, s.world, s.m))) ++cut_short;
      if (self_mask != 0) ++named;
    }
  }
  EXPECT_GT(cut_short, 100);
  EXPECT_GT(named, 5000);
}

// Coordinates and moves up to the documented +-500000, where products no longer fit 64 bits.
TEST(FindCollisions, LargeScenesNeverEnterAWorldEdge) {
  int contacts = 0;
  for (const outline_case& shape : convex_outlines()) {
    std::vector<edge> outline;
    for (const edge& e : shape.outline) outline.push_back(scaled(e, 19000));
    draws random(0x6A09E667F3BCC909u);
    for (int i = 0; i < 2000; ++i) {
      const scene s = draw_scene(random, outline, 500000, 500000);
      if (starts_across(outline, s.world)) continue;
      const tolvane::collision_result result = tolvane::find_collisions(
          outline.data(), outline.size(), s.world.data(), s.world.size(), s.m);
      if (result.world_mask != 0) ++contacts;
      std::ostringstream where;
      print_scene(where, s, result.move);
      ASSERT_FALSE(any_edge_passes(outline, s.world, s.m, result.move))
          << shape.name << ": " << where.str();
      for (const edge& w : s.world) {
        for (const edge& side : outline) {
          const auto [allowed, code] = tolvane::edge_contact(side, w, s.m);
          if (code < 0) continue;
          ASSERT_FALSE(any_edge_passes({side}, {w}, s.m, allowed)) << shape.name << ": " << where.str();
        }
      }
    }
  }
  EXPECT_GT(contacts, 1000);
}

// A long move that meets a world edge at a shallow angle: a unit at a time, the walk back
// would take nearly the whole move.
TEST(EdgeContact, LongShallowMoveStopsAtTheWorldEdge) {
  const edge self{0, 0, 0, 1};
  const edge world{499999, 1, 9, 0};
  const point m{500000, 1};
  EXPECT_EQ(tolvane::edge_contact(self, world, m), std::make_pair(point{9, 0}, 0));
  EXPECT_FALSE(move_passes(self, world, {9, 0}));
  EXPECT_TRUE(move_passes(self, world, {10, 0}));
  for (const std::size_t copies : {16, 64}) {
    const std::vector<edge> selves(copies, self), worlds(copies, world);
    const tolvane::collision_result result =
        tolvane::find_collisions(selves.data(), copies, worlds.data(), copies, m);
    EXPECT_EQ(result.move, (point{9, 0})) << copies;
    // The contacts' rounded move goes further; none ends at (9, 0).
    EXPECT_EQ(result.world_mask, 0u) << copies;
  }
}

// A world outline wound like the shapes blocks from outside only: a shape inside leaves it
// freely. A shape that starts across a world edge is not frozen: the edges that cross it are
// left out of the check, and only the contacts limit the move.
TEST(FindCollisions, ShapesInsideOrAcrossTheWorldStillMove) {
  const std::vector<edge>& square = convex_outlines()[1].outline;
  const std::vector<edge>& parallelogram = convex_outlines()[0].outline;
  const std::vector<edge> room = {
      {-20, -20, 40, -20}, {40, -20, 40, 40}, {40, 40, -20, 40}, {-20, 40, -20, -20}};
  const std::vector<edge> wall = {{5, 100, 5, -100}};  // faces moves to the right
  struct case_ {
    const char* name;
    const std::vector<edge>& shape;
    const std::vector<edge>& world;
    point m, expected;
  };
  const std::vector<case_> cases = {
      {"out through the right wall", square, room, {50, 3}, {50, 3}},
      {"out through a corner", square, room, {-45, -38}, {-45, -38}},
      {"across a wall, short of it", parallelogram, wall, {3, 1}, {3, 1}},
      {"across a wall, the left side stops at it", parallelogram, wall, {8, 2}, {5, 1}},
      {"across a wall, moving away", parallelogram, wall, {-30, 4}, {-30, 4}},
  };
  for (const case_& c : cases) {
    const auto result = tolvane::find_collisions(c.shape.data(), c.shape.size(), c.world.data(),
                                                 c.world.size(), c.m);
    EXPECT_EQ(result.move, c.expected) << c.name << ": " << result.move.x << "," << result.move.y;
  }
}

// Beyond +-500000 the results are unspecified, but every 32-bit input must still be handled
// without overflow or a crash (the sanitizer build reports any): products past 128 bits wrap.
TEST(FindCollisions, ExtremeCoordinatesAreHandledWithoutOverflow) {
  constexpr int low = INT32_MIN, high = INT32_MAX;
  struct extreme_case {
    edge self, world;
    point m;
  };
  const std::vector<extreme_case> cases = {
      {{3, -2147483646, 2147483645, -3}, {-2147483646, 2147483645, 2147483646, -2},
       {2147483645, 2147483646}},
      {{low, low, high, high}, {high, low, low, high}, {high, low}},
      {{high, high, low, low}, {low, high, high, low}, {low, high}},
      {{0, 0, high, 0}, {low, 1, high, 2}, {0, high}},
      {{low, 0, high, 1}, {0, low, 1, high}, {high, high}},
      {{high, high - 1, high - 2, high}, {low, low + 2, high, high - 7}, {low, low}},
  };
  for (const extreme_case& c : cases) {
    tolvane::find_collisions(&c.self, 1, &c.world, 1, c.m);
    tolvane::edge_contact(c.self, c.world, c.m);
    tolvane::slide_vector(&c.self, 1, &c.world, 1, c.m);
    tolvane::compare_slide_directions({c.self.x0, c.self.y0}, {c.world.x1, c.world.y1}, c.m);
    try {
      tolvane::intersect_edges(c.self, c.world, c.m);
    } catch (const boost::bad_rational&) {
      // a distance that does not fit 32-bit parts
    }
  }
  EXPECT_FALSE(tolvane::compare_slide_directions({high, high - 1}, {1, 1}, {high, high - 1}) &&
               tolvane::compare_slide_directions({1, 1}, {high, high - 1}, {high, high - 1}));
}

}  // namespace
