// Edge collision on typical scenes, long moves and a long move at a shallow angle, against the
// plain rounding: the shortest contact's move rounded down with nothing checked afterwards,
// once over every facing pair and once over the pairs find_collisions looks at.
// bench/collision_ratios.sh prints how the two compare.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <numeric>
#include <vector>

#include "util/collision.hpp"

namespace tolvane {
namespace {

using wide = __int128;

// The plain rounding, kept here as the yardstick for what checking the rounded move costs: the
// contact of each facing pair in the same 128-bit arithmetic as the library, the distance and
// the move rounded down, the shortest move kept.
point plain_contact(const edge& self, const edge& world, point m, bool toward_zero) {
  const wide ax = self.x0, ay = self.y0;
  const wide dx = wide{self.x1} - ax, dy = wide{self.y1} - ay;
  const wide divisor = std::gcd(static_cast<std::int64_t>(std::abs(static_cast<std::int64_t>(dx))),
                                static_cast<std::int64_t>(std::abs(static_cast<std::int64_t>(dy))));
  if (divisor == 0 || (m.x == 0 && m.y == 0)) return m;
  const wide nx = dy / divisor, ny = -dx / divisor;
  const auto s = [&](wide x, wide y) { return (x - ax) * -m.y + (y - ay) * m.x; };
  const auto n = [&](wide x, wide y) { return (x - ax) * nx + (y - ay) * ny; };
  const wide sb = s(self.x1, self.y1), sc = s(world.x0, world.y0), sd = s(world.x1, world.y1);
  const wide nc = n(world.x0, world.y0), nd = n(world.x1, world.y1);
  if (!(sc > 0 && sd < sb)) return m;
  // Boxed, quotients that fit 64 bits are taken there, as find_collisions takes them.
  const auto divide = [&](wide a, wide b) -> wide {
    const auto fits = [](wide v) { return v > INT64_MIN && v <= INT64_MAX; };
    if (toward_zero && fits(a) && fits(b))
      return static_cast<std::int64_t>(a) / static_cast<std::int64_t>(b);
    return a / b;
  };
  const auto floor_div = [&](wide a, wide b) {
    const wide q = divide(a, b);
    return (q * b != a && ((a < 0) != (b < 0))) ? q - 1 : q;
  };
  wide distance;
  if (nd > nc) {
    distance = sc <= sb ? nc : nc + floor_div((sb - sc) * (nd - nc), sd - sc);
  } else {
    distance = sd >= 0 ? nd : nc + floor_div(-sc * (nd - nc), sd - sc);
  }
  const wide along = m.x * nx + m.y * ny;
  if (distance < 0 || distance >= along) return m;
  const auto round = [&](wide part) {
    return static_cast<std::int32_t>(toward_zero ? divide(part, along) : floor_div(part, along));
  };
  return {round(m.x * distance), round(m.y * distance)};
}

// Whether the box self sweeps while moving by m meets world's box.
bool sweep_meets(const edge& self, const edge& world, point m) {
  const auto meets = [](std::int64_t low, std::int64_t high, std::int64_t world_low,
                        std::int64_t world_high) { return low <= world_high && world_low <= high; };
  return meets(std::int64_t{std::min(self.x0, self.x1)} + std::min(m.x, 0),
               std::int64_t{std::max(self.x0, self.x1)} + std::max(m.x, 0),
               std::min(world.x0, world.x1), std::max(world.x0, world.x1)) &&
         meets(std::int64_t{std::min(self.y0, self.y1)} + std::min(m.y, 0),
               std::int64_t{std::max(self.y0, self.y1)} + std::max(m.y, 0),
               std::min(world.y0, world.y1), std::max(world.y0, world.y1));
}

// `boxed` gives the plain rounding every shortcut find_collisions takes in its own contact
// pass, so that their ratio is the check's cost alone: world edges the whole shape's sweep
// misses are skipped, then self edges whose normal does not lead the move, then pairs whose
// boxes the edge's sweep misses; the move is rounded toward zero, in 64 bits where it fits.
point plain_collisions(const std::vector<edge>& self, const std::vector<edge>& world, point m,
                       bool boxed) {
  point best = m;
  const auto length = [](point p) { return wide{p.x} * p.x + wide{p.y} * p.y; };
  // The shape's box as an edge from corner to corner: its sweep is the whole shape's.
  edge box{self[0].x0, self[0].y0, self[0].x0, self[0].y0};
  for (const edge& side : self) {
    box = {std::min({box.x0, side.x0, side.x1}), std::min({box.y0, side.y0, side.y1}),
           std::max({box.x1, side.x0, side.x1}), std::max({box.y1, side.y0, side.y1})};
  }
  for (const edge& w : world) {
    if (boxed && !sweep_meets(box, w, m)) continue;
    if (wide{m.x} * (wide{w.y1} - w.y0) + wide{m.y} * (wide{w.x0} - w.x1) >= 0) continue;
    for (const edge& side : self) {
      const bool leads =
          wide{m.x} * (wide{side.y1} - side.y0) + wide{m.y} * (wide{side.x0} - side.x1) > 0;
      if (boxed && (!leads || !sweep_meets(side, w, m))) continue;
      const point v = plain_contact(side, w, m, boxed);
      if (length(v) < length(best)) best = v;
    }
  }
  return best;
}

class lcg {
 public:
  int operator()(int low, int high) {
    state_ = state_ * 6364136223846793005u + 1442695040888963407u;
    return low + static_cast<int>((state_ >> 33) % std::uint64_t(high - low + 1));
  }

 private:
  std::uint64_t state_ = 0x2545F4914F6CDD1Du;
};

struct scene {
  std::vector<edge> world;
  point m;
};

// An octagon 11 units across, scaled.
std::vector<edge> octagon(int scale) {
  const point corners[] = {{3, 0}, {8, 0}, {11, 3}, {11, 8}, {8, 11}, {3, 11}, {0, 8}, {0, 3}};
  std::vector<edge> edges;
  for (int i = 0; i < 8; ++i) {
    const point a = corners[i], b = corners[(i + 1) % 8];
    edges.push_back({a.x * scale, a.y * scale, b.x * scale, b.y * scale});
  }
  return edges;
}

bool crosses(const edge& p, const edge& q) {
  const auto turn = [](wide ax, wide ay, wide bx, wide by, wide px, wide py) {
    const wide value = (bx - ax) * (py - ay) - (by - ay) * (px - ax);
    return (value > 0) - (value < 0);
  };
  return turn(p.x0, p.y0, p.x1, p.y1, q.x0, q.y0) * turn(p.x0, p.y0, p.x1, p.y1, q.x1, q.y1) < 0 &&
         turn(q.x0, q.y0, q.x1, q.y1, p.x0, p.y0) * turn(q.x0, q.y0, q.x1, q.y1, p.x1, p.y1) < 0;
}

// Scenes of the octagon among 32 world edges up to `length` long within `spread` of it, none
// crossing it, and moves up to `reach` each way.
std::vector<scene> scenes(const std::vector<edge>& shape, int reach, int spread, int length) {
  lcg random;
  std::vector<scene> result;
  while (result.size() < 256) {
    scene s;
    s.m = {random(-reach, reach), random(-reach, reach)};
    while (s.world.size() < 32) {
      const int x = random(-spread, spread), y = random(-spread, spread);
      const edge w{x, y, x + random(-length, length), y + random(-length, length)};
      const bool clear = std::none_of(shape.begin(), shape.end(),
                                      [&](const edge& side) { return crosses(side, w); });
      if (clear) s.world.push_back(w);
    }
    result.push_back(s);
  }
  return result;
}

template <typename Collide>
void run_scenes(benchmark::State& state, const std::vector<edge>& shape,
                const std::vector<scene>& all, Collide collide) {
  for (auto _ : state) {
    for (const scene& s : all) benchmark::DoNotOptimize(collide(shape, s));
  }
  state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(all.size()));
}

point checked(const std::vector<edge>& shape, const scene& s) {
  return find_collisions(shape.data(), shape.size(), s.world.data(), s.world.size(), s.m).move;
}

point plain(const std::vector<edge>& shape, const scene& s) {
  return plain_collisions(shape, s.world, s.m, false);
}

point plain_boxed(const std::vector<edge>& shape, const scene& s) {
  return plain_collisions(shape, s.world, s.m, true);
}

// Typical: moves of up to range(0) units among edges up to 40 long within 60 units.
void Collision_Typical(benchmark::State& state) {
  const std::vector<edge> shape = octagon(1);
  run_scenes(state, shape, scenes(shape, state.range(0), 60, 40), checked);
}
void Collision_TypicalPlain(benchmark::State& state) {
  const std::vector<edge> shape = octagon(1);
  run_scenes(state, shape, scenes(shape, state.range(0), 60, 40), plain);
}
void Collision_TypicalPlainBoxed(benchmark::State& state) {
  const std::vector<edge> shape = octagon(1);
  run_scenes(state, shape, scenes(shape, state.range(0), 60, 40), plain_boxed);
}
BENCHMARK(Collision_Typical)->Arg(8)->Arg(200);
BENCHMARK(Collision_TypicalPlain)->Arg(8)->Arg(200);
BENCHMARK(Collision_TypicalPlainBoxed)->Arg(8)->Arg(200);

// Long moves across the whole +-500000 range.
void Collision_LongMoves(benchmark::State& state) {
  const std::vector<edge> shape = octagon(9000);
  run_scenes(state, shape, scenes(shape, 500000, 400000, 100000), checked);
}
void Collision_LongMovesPlain(benchmark::State& state) {
  const std::vector<edge> shape = octagon(9000);
  run_scenes(state, shape, scenes(shape, 500000, 400000, 100000), plain);
}
void Collision_LongMovesPlainBoxed(benchmark::State& state) {
  const std::vector<edge> shape = octagon(9000);
  run_scenes(state, shape, scenes(shape, 500000, 400000, 100000), plain_boxed);
}
BENCHMARK(Collision_LongMoves);
BENCHMARK(Collision_LongMovesPlain);
BENCHMARK(Collision_LongMovesPlainBoxed);

// A long move meeting a world edge at a shallow angle, once as a single pair and once with
// range(0) copies of each edge.
const edge shallow_self{0, 0, 0, 1};
const edge shallow_world{499999, 1, 9, 0};
const point shallow_move{500000, 1};

void Collision_LongShallowContact(benchmark::State& state) {
  for (auto _ : state)
    benchmark::DoNotOptimize(edge_contact(shallow_self, shallow_world, shallow_move));
}
BENCHMARK(Collision_LongShallowContact);

void Collision_LongShallow(benchmark::State& state) {
  const std::vector<edge> self(state.range(0), shallow_self), world(state.range(0), shallow_world);
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        find_collisions(self.data(), self.size(), world.data(), world.size(), shallow_move));
  }
}
BENCHMARK(Collision_LongShallow)->Arg(16)->Arg(64)->Unit(benchmark::kMicrosecond);

// A square held between a floor and a ceiling that run along a long diagonal move, pushed
// toward a wall: rounded, the moves along m dip below the floor and rise above the ceiling in
// turn, all the way back to the start.
void Collision_Corridor(benchmark::State& state) {
  const point d{249999, 249998};
  const std::vector<edge> shape = {{0, 0, d.x, d.y}, {d.x, d.y, d.x, d.y + 3}, {d.x, d.y + 3, 0, 3},
                                   {0, 3, 0, 0}};
  const point ahead{d.x * 8 / 5, d.y * 8 / 5};
  const std::vector<edge> world = {{2 * d.x, 2 * d.y, -d.x, -d.y},
                                   {-d.x, 3 - d.y, 2 * d.x, 3 + 2 * d.y},
                                   {ahead.x, ahead.y + 5, ahead.x, ahead.y - 2}};
  for (auto _ : state) {
    benchmark::DoNotOptimize(
        find_collisions(shape.data(), shape.size(), world.data(), world.size(), d));
  }
}
BENCHMARK(Collision_Corridor)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace tolvane
