// An exact check, written apart from the collision code, of whether a moving edge goes into
// or through a world edge, for the collision tests to hold the library's answers against.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <numeric>
#include <vector>

#include "util/collision.hpp"

namespace edge_oracle {

using tolvane::edge;
using tolvane::point;

// A draw of small random numbers with a fixed seed, so a failure shows again.
class draws {
 public:
  explicit draws(std::uint64_t seed) : state_(seed) {}
  int operator()(int low, int high) {
    state_ = state_ * 6364136223846793005u + 1442695040888963407u;
    return low + static_cast<int>((state_ >> 33) % std::uint64_t(high - low + 1));
  }

 private:
  std::uint64_t state_;
};

// 128 bits hold every product the checks below form from coordinates and moves of up to
// +-500000 (a moment's numerator and denominator, times a position, times a direction).
using wide = __int128;

struct vec2 {
  wide x, y;
};
inline vec2 operator-(vec2 a, vec2 b) { return {a.x - b.x, a.y - b.y}; }
inline vec2 operator+(vec2 a, vec2 b) { return {a.x + b.x, a.y + b.y}; }
inline vec2 operator*(vec2 a, wide k) { return {a.x * k, a.y * k}; }
inline wide dot(vec2 a, vec2 b) { return a.x * b.x + a.y * b.y; }
inline wide cross(vec2 a, vec2 b) { return a.x * b.y - a.y * b.x; }
inline int sign(wide v) { return (v > 0) - (v < 0); }
inline vec2 start_of(const edge& e) { return {e.x0, e.y0}; }
inline vec2 end_of(const edge& e) { return {e.x1, e.y1}; }

// The sign of the turn from a to b to p.
inline int turn(vec2 a, vec2 b, vec2 p) { return sign(cross(b - a, p - a)); }

// Whether the segments ab and cd cross at a point inside both; touching and overlapping do not
// count.
inline bool cross_properly(vec2 a, vec2 b, vec2 c, vec2 d) {
  return turn(a, b, c) * turn(a, b, d) < 0 && turn(c, d, a) * turn(c, d, b) < 0;
}

inline bool segments_cross(const edge& p, const edge& q) {
  return cross_properly(start_of(p), end_of(p), start_of(q), end_of(q));
}

inline edge moved(const edge& e, point m) { return {e.x0 + m.x, e.y0 + m.y, e.x1 + m.x, e.y1 + m.y}; }

// Whether two closed segments share a point (touching counts).
inline bool segments_touch(const edge& p, const edge& q) {
  const auto within = [](vec2 a, vec2 b, vec2 x) {
    return std::min(a.x, b.x) <= x.x && x.x <= std::max(a.x, b.x) && std::min(a.y, b.y) <= x.y &&
           x.y <= std::max(a.y, b.y);
  };
  const vec2 a = start_of(p), b = end_of(p), c = start_of(q), d = end_of(q);
  const int s1 = turn(a, b, c), s2 = turn(a, b, d), s3 = turn(c, d, a), s4 = turn(c, d, b);
  if (cross_properly(a, b, c, d)) return true;
  return (s1 == 0 && within(a, b, c)) || (s2 == 0 && within(a, b, d)) ||
         (s3 == 0 && within(c, d, a)) || (s4 == 0 && within(c, d, b));
}

// A moment of a move, as the fraction `numerator / denominator` of it (denominator > 0).
struct moment {
  wide numerator, denominator;
};

inline bool earlier(moment p, moment q) {
  return p.numerator * q.denominator < q.numerator * p.denominator;
}

// A quantity that changes steadily over the move: `value + t * rate` at moment t.
struct linear {
  wide value, rate;
  // Its value at moment t, times t's denominator.
  wide at(moment t) const { return value * t.denominator + rate * t.numerator; }
  // Its sign right after moment t.
  int sign_after(moment t) const {
    const wide scaled = at(t);
    return scaled != 0 ? sign(scaled) : sign(rate);
  }
};

// Whether self, moving by v, goes into or through world on the way, looked at moment by moment
// with exact orientation tests. The side of the other's line that each end lies on changes only
// at a few moments; between two of them the edges cross all along or not at all. Parallel
// edges pass each other at the one moment they lie on one line; lying along world at the
// start, self passes it by leaving the line when the two run opposite ways (they face each
// other), not when they run the same way (self lies behind world). Crossing at the end counts;
// touching at the end, and sliding along world, do not. A pair that crosses at the start
// counts as passing.
inline bool move_passes(const edge& self, const edge& world, point v) {
  const vec2 a = start_of(self), b = end_of(self), c = start_of(world), d = end_of(world);
  const vec2 path{v.x, v.y};
  // The turns of self's ends about world's line, and of world's ends about self's line.
  const linear a_side{cross(d - c, a - c), cross(d - c, path)};
  const linear b_side{cross(d - c, b - c), cross(d - c, path)};
  const linear c_side{cross(b - a, c - a), -cross(b - a, path)};
  const linear d_side{cross(b - a, d - a), -cross(b - a, path)};
  std::vector<moment> moments = {{0, 1}};
  for (const linear& f : {a_side, b_side, c_side, d_side}) {
    const moment zero = f.rate < 0 ? moment{f.value, -f.rate} : moment{-f.value, f.rate};
    if (zero.denominator != 0 && zero.numerator > 0 && zero.numerator < zero.denominator)
      moments.push_back(zero);
  }
  std::sort(moments.begin(), moments.end(), earlier);
  const auto lie_on_each_other = [&](moment t) {
    if (a_side.at(t) != 0 || b_side.at(t) != 0) return false;
    const vec2 line = d - c;
    const wide a_at = dot(a * t.denominator + path * t.numerator - c * t.denominator, line);
    const wide b_at = dot(b * t.denominator + path * t.numerator - c * t.denominator, line);
    return std::max(a_at, b_at) > 0 && std::min(a_at, b_at) < dot(line, line) * t.denominator;
  };
  for (const moment t : moments) {
    if (a_side.sign_after(t) * b_side.sign_after(t) < 0 &&
        c_side.sign_after(t) * d_side.sign_after(t) < 0)
      return true;
    const bool facing_each_other = dot(b - a, d - c) < 0;
    if ((t.numerator > 0 || facing_each_other) && a_side.rate != 0 && lie_on_each_other(t))
      return true;
  }
  return false;
}

// Whether world faces v: v runs against its normal.
inline bool faces(const edge& world, point v) {
  return wide{v.x} * (wide{world.y1} - world.y0) + wide{v.y} * (wide{world.x0} - world.x1) < 0;
}

// Whether moving by v carries any edge of self into or through a world edge that faces the
// move asked for, m, or faces v, leaving out the pairs that cross already at the start.
inline bool any_edge_passes(const std::vector<edge>& self, const std::vector<edge>& world, point m,
                            point v) {
  for (const edge& w : world) {
    if (!faces(w, m) && !faces(w, v)) continue;
    for (const edge& side : self) {
      if (!segments_cross(side, w) && move_passes(side, w, v)) return true;
    }
  }
  return false;
}

// Every whole-unit move along m, m * r with each part rounded toward zero for 0 <= r <= 1, in
// the order of r: a part changes only at the fractions k / |m.x| and k / |m.y|, so those are
// the moves there. One entry per unit of m: for tests of short moves.
inline std::vector<point> whole_moves(point m) {
  const wide mx = m.x < 0 ? -wide{m.x} : wide{m.x}, my = m.y < 0 ? -wide{m.y} : wide{m.y};
  std::vector<moment> fractions;
  for (wide k = 0; k <= mx; ++k) fractions.push_back({k, mx});
  for (wide k = 0; k <= my; ++k) fractions.push_back({k, my});
  std::sort(fractions.begin(), fractions.end(), earlier);
  std::vector<point> moves;
  for (const moment r : fractions) {
    if (r.denominator == 0) continue;
    const point v{static_cast<int>(m.x * r.numerator / r.denominator),
                  static_cast<int>(m.y * r.numerator / r.denominator)};
    if (moves.empty() || !(moves.back() == v)) moves.push_back(v);
  }
  if (moves.empty()) moves.push_back({0, 0});
  return moves;
}

// The longest whole-unit move along m at or below `from` that carries no edge of self into or
// through a world edge, walking back over every one of them; `from` must be one of them.
inline point longest_clear_move(const std::vector<edge>& self, const std::vector<edge>& world,
                                point m, point from) {
  const std::vector<point> moves = whole_moves(m);
  auto at = std::find(moves.begin(), moves.end(), from);
  if (at == moves.end()) return {INT32_MIN, INT32_MIN};
  for (;; --at) {
    if (!any_edge_passes(self, world, m, *at) || at == moves.begin()) return *at;
  }
}

inline point reduced_direction(const edge& e) {
  const int dx = e.x1 - e.x0, dy = e.y1 - e.y0;
  const int divisor = std::gcd(std::abs(dx), std::abs(dy));
  return {dx / divisor, dy / divisor};
}

// The reference answer without any shortening: the shortest contact's move, the distance
// rounded down and the move scaled to it with each part rounded toward zero.
inline point plain_move(const std::vector<edge>& self, const std::vector<edge>& world, point m) {
  point best = m;
  wide best_length = dot({m.x, m.y}, {m.x, m.y});
  for (const edge& w : world) {
    if (!faces(w, m)) continue;
    for (const edge& side : self) {
      const auto [hit, exact] = tolvane::intersect_edges(side, w, m);
      if (!hit) continue;
      const wide numerator = exact.numerator(), denominator = exact.denominator();
      const wide distance = numerator / denominator - (numerator % denominator < 0 ? 1 : 0);
      const point normal = reduced_direction(edge{0, 0, side.y1 - side.y0, side.x0 - side.x1});
      const wide along = wide{m.x} * normal.x + wide{m.y} * normal.y;
      if (distance < 0 || distance >= along) continue;
      const vec2 v{m.x * distance / along, m.y * distance / along};
      if (dot(v, v) < best_length) {
        best = {static_cast<int>(v.x), static_cast<int>(v.y)};
        best_length = dot(v, v);
      }
    }
  }
  return best;
}

}  // namespace edge_oracle
