#include "util/collision.hpp"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <numeric>
#include <vector>

#include "util/log.hpp"

namespace tolvane {

namespace {

// 128-bit arithmetic: differences of 32-bit coordinates, their dot products and the
// products of two dot products stay exact for every coordinate the callers use.
using wide_int = __int128;

template <typename T>
struct basic_vec {
  T x;
  T y;
};
using vec = basic_vec<wide_int>;

template <typename T>
basic_vec<T> operator-(basic_vec<T> a, basic_vec<T> b) {
  return {a.x - b.x, a.y - b.y};
}
template <typename T>
bool operator==(basic_vec<T> a, basic_vec<T> b) {
  return a.x == b.x && a.y == b.y;
}
template <typename T>
T dot(basic_vec<T> a, basic_vec<T> b) {
  return a.x * b.x + a.y * b.y;
}
template <typename T>
T cross(basic_vec<T> a, basic_vec<T> b) {
  return a.x * b.y - a.y * b.x;
}
template <typename T>
bool is_zero(basic_vec<T> v) {
  return v.x == 0 && v.y == 0;
}
vec wide(point p) { return {p.x, p.y}; }
point narrow(vec v) { return {static_cast<std::int32_t>(v.x), static_cast<std::int32_t>(v.y)}; }

wide_int absolute(wide_int v) { return v < 0 ? -v : v; }
template <typename T>
int sign(T v) {
  return (v > 0) - (v < 0);
}

wide_int gcd(wide_int a, wide_int b) {
  while (b != 0) {
    const wide_int r = a % b;
    a = b;
    b = r;
  }
  return a;
}

bool fits_64(vec v) {
  return v.x >= INT64_MIN && v.x <= INT64_MAX && v.y >= INT64_MIN && v.y <= INT64_MAX;
}

vec reduced(vec v) {
  // Directions and moves fit 64 bits, where division is far cheaper.
  if (fits_64(v)) {
    const auto x = static_cast<std::int64_t>(v.x), y = static_cast<std::int64_t>(v.y);
    const std::int64_t divisor = std::gcd(x, y);
    if (divisor == 0) return v;
    return {x / divisor, y / divisor};
  }
  const wide_int divisor = gcd(absolute(v.x), absolute(v.y));
  if (divisor == 0) return v;
  return {v.x / divisor, v.y / divisor};
}

// The quotient rounded toward zero. Most quotients the calls form fit 64 bits, where
// division is many times faster than in 128.
wide_int quotient(wide_int a, wide_int b) {
  const bool small = a > INT64_MIN && a <= INT64_MAX && b >= INT64_MIN && b <= INT64_MAX;
  if (small) return static_cast<std::int64_t>(a) / static_cast<std::int64_t>(b);
  return a / b;
}

wide_int floor_div(wide_int a, wide_int b) {
  const wide_int q = quotient(a, b);
  return (q * b != a && ((a < 0) != (b < 0))) ? q - 1 : q;
}

vec start_of(const edge& e) { return {e.x0, e.y0}; }
vec end_of(const edge& e) { return {e.x1, e.y1}; }

// Where self, moving by m, meets world: the contact distance along self's normal as
// nC + quotient_numerator / quotient_denominator (the quotient part only for codes 0 and
// 1), and the normal's dot product with the move.
struct contact {
  bool hit = false;
  std::int32_t code = -1;
  wide_int base = 0;
  wide_int numerator = 0;
  wide_int denominator = 1;
  wide_int move_along_normal = 0;
};

contact find_contact(const edge& self, const edge& world, point move) {
  contact result;
  const vec m = wide(move);
  if (is_zero(m)) return result;
  const vec a = start_of(self), b = end_of(self);
  const vec c = start_of(world), d = end_of(world);
  const vec direction = b - a;
  const vec normal = reduced({direction.y, -direction.x});
  // Places across the move are only compared and divided by one another, so the
  // perpendicular needs no reducing.
  const vec across{-m.y, m.x};
  const auto s = [&](vec p) { return dot(p - a, across); };
  const auto n = [&](vec p) { return dot(p - a, normal); };
  const wide_int sb = s(b), sc = s(c), sd = s(d);
  const wide_int nc = n(c), nd = n(d);
  if (!(sc > 0 && sd < sb)) return result;
  result.hit = true;
  result.move_along_normal = dot(m, normal);
  if (nd > nc) {
    if (sc <= sb) {
      result.code = 2;
      result.base = nc;
    } else {
      result.code = 1;
      result.base = nc;
      result.numerator = (sb - sc) * (nd - nc);
      result.denominator = sd - sc;
    }
  } else if (sd >= 0) {
    result.code = 3;
    result.base = nd;
  } else {
    result.code = 0;
    result.base = nc;
    result.numerator = (0 - sc) * (nd - nc);
    result.denominator = sd - sc;
  }
  return result;
}

bool faces(const edge& world, vec m) {
  return dot(m, {wide_int{world.y1} - world.y0, wide_int{world.x0} - world.x1}) < 0;
}

// Whether the edges cross at a point inside both; touching does not count.
bool cross_properly(const edge& p, const edge& q) {
  const vec a = start_of(p), b = end_of(p), c = start_of(q), d = end_of(q);
  return sign(cross(b - a, c - a)) * sign(cross(b - a, d - a)) < 0 &&
         sign(cross(d - c, a - c)) * sign(cross(d - c, b - c)) < 0;
}

// Whether self, moved by v, goes into or through world on the way. The moves at which the two
// edges touch form the parallelogram world - self, or a segment when they are parallel: the
// path from 0 to v passes the world edge when it meets the inside of that set, or crosses the
// segment. Ending on its border, touching, stays allowed; so does sliding along it.
template <typename T>
bool path_enters_in(const edge& self, const edge& world, basic_vec<T> v) {
  using vec = basic_vec<T>;
  const vec a{self.x0, self.y0}, b{self.x1, self.y1};
  const vec c{world.x0, world.y0}, d{world.x1, world.y1};
  const vec self_direction = b - a, world_direction = d - c;
  const vec corners[4] = {c - a, c - b, d - b, d - a};
  if (cross(self_direction, world_direction) == 0) {
    const vec line = is_zero(self_direction) ? world_direction : self_direction;
    const auto along = [&](vec p) { return dot(p, line); };
    const auto [first, last] = std::minmax_element(
        std::begin(corners), std::end(corners), [&](vec p, vec q) { return along(p) < along(q); });
    const auto side = [](vec from, vec to, vec p) { return sign(cross(to - from, p - from)); };
    const vec origin{0, 0};
    const int start_side = side(*first, *last, origin);
    // Edges that lie along each other over a stretch, running opposite ways, face each other:
    // leaving their common line at all takes self through world. Running the same way, self
    // lies behind world; meeting end to end, it has nothing to pass through.
    if (start_side == 0 && dot(self_direction, world_direction) < 0) {
      return along(*first) < 0 && along(*last) > 0 && side(*first, *last, v) != 0;
    }
    return start_side * side(*first, *last, v) < 0 &&
           side(origin, v, *first) * side(origin, v, *last) < 0;
  }
  // Separating axes: the normals of the parallelogram's sides and of the path.
  const vec axes[3] = {
      {-self_direction.y, self_direction.x}, {-world_direction.y, world_direction.x}, {-v.y, v.x}};
  for (const vec axis : axes) {
    if (is_zero(axis)) continue;
    T low = dot(corners[0], axis), high = low;
    for (const vec corner : corners) {
      low = std::min(low, dot(corner, axis));
      high = std::max(high, dot(corner, axis));
    }
    const T path_end = dot(v, axis);
    if (std::max<T>(0, path_end) <= low || std::min<T>(0, path_end) >= high) {
      return false;
    }
  }
  return true;
}

bool path_enters(const edge& self, const edge& world, vec v) {
  // With every part below 2^28 (far beyond the documented range) each product fits 64 bits,
  // which are several times faster.
  constexpr std::int64_t limit = std::int64_t{1} << 28;
  const std::int64_t parts[] = {self.x0,  self.y0,  self.x1,  self.y1,
                                world.x0, world.y0, world.x1, world.y1};
  const auto small = [](wide_int part) { return part > -limit && part < limit; };
  if (!small(v.x) || !small(v.y) || !std::all_of(std::begin(parts), std::end(parts), small)) {
    return path_enters_in(self, world, v);
  }
  const basic_vec<std::int64_t> narrow_v{static_cast<std::int64_t>(v.x),
                                         static_cast<std::int64_t>(v.y)};
  return path_enters_in(self, world, narrow_v);
}

struct bounds {
  std::int64_t x0, y0, x1, y1;
};

bounds bounds_of(const edge& e) {
  return {std::min(e.x0, e.x1), std::min(e.y0, e.y1), std::max(e.x0, e.x1), std::max(e.y0, e.y1)};
}

// The box a box sweeps while moving by v.
bounds swept(bounds box, vec v) {
  const auto vx = static_cast<std::int64_t>(v.x), vy = static_cast<std::int64_t>(v.y);
  return {box.x0 + std::min<std::int64_t>(vx, 0), box.y0 + std::min<std::int64_t>(vy, 0),
          box.x1 + std::max<std::int64_t>(vx, 0), box.y1 + std::max<std::int64_t>(vy, 0)};
}

// Whether two boxes overlap by more than a border: an edge can only enter one whose box the
// box it sweeps does.
bool boxes_overlap(bounds a, bounds b) {
  return a.x0 < b.x1 && b.x0 < a.x1 && a.y0 < b.y1 && b.y0 < a.y1;
}

// Whether two boxes meet at all; edges that touch on the way do.
bool boxes_meet(bounds a, bounds b) {
  return a.x0 <= b.x1 && b.x0 <= a.x1 && a.y0 <= b.y1 && b.y0 <= a.y1;
}

// Whether moving self by v carries it into or through world, which faces v: any edge of self,
// leading, parallel or back (rounding moves them all sideways). A pair that already crosses
// keeps moving as it would without the check: refusing every move would freeze a shape that
// starts across a world edge.
bool enters(const edge& self, const edge& world, bounds world_box, vec v) {
  return boxes_overlap(swept(bounds_of(self), v), world_box) && path_enters(self, world, v) &&
         !cross_properly(self, world);
}

struct edge_pair {
  const edge* self;
  const edge* world;
};

bool refuses(const edge_pair& pair, vec v) {
  return faces(*pair.world, v) && enters(*pair.self, *pair.world, bounds_of(*pair.world), v);
}

// The edges a move is checked against: all of self, and the world edges near the box self
// sweeps, on the stack when there are few, else in one allocation.
class edge_sets {
 public:
  edge_sets(const edge* self, std::size_t self_count, std::size_t most_world, vec m)
      : self_(self), self_count_(self_count), m_(m) {
    if (most_world > local_capacity) spill_.reserve(most_world);
    for (std::size_t j = 0; j < self_count; ++j) {
      const bounds box = bounds_of(self[j]);
      if (j < local_capacity) paths_[j] = swept(box, m);
      box_ = j == 0 ? box
                    : bounds{std::min(box_.x0, box.x0), std::min(box_.y0, box.y0),
                             std::max(box_.x1, box.x1), std::max(box_.y1, box.y1)};
    }
  }
  // The box self's edge j sweeps while moving by the whole move m. Built once for the first
  // edges, as every world edge near the path is checked against them; built anew per pair,
  // the copies stalled the loads that read them back.
  bounds path(std::size_t j) const {
    return j < local_capacity ? paths_[j] : swept(bounds_of(self_[j]), m_);
  }
  void add_world(const edge* world) {
    if (spill_.capacity() > 0) {
      spill_.push_back(world);
    } else {
      local_[world_count_] = world;
    }
    ++world_count_;
  }
  const edge& self(std::size_t j) const { return self_[j]; }
  std::size_t self_count() const { return self_count_; }
  const edge& world(std::size_t i) const { return spill_.capacity() > 0 ? *spill_[i] : *local_[i]; }
  std::size_t world_count() const { return world_count_; }
  // The box every edge of self lies in.
  bounds self_box() const { return box_; }

 private:
  static constexpr std::size_t local_capacity = 64;
  const edge* self_;
  std::size_t self_count_;
  vec m_;
  bounds box_{0, 0, 0, 0};
  bounds paths_[local_capacity];
  const edge* local_[local_capacity];
  std::vector<const edge*> spill_;
  std::size_t world_count_ = 0;
};

// Whether moving self by v may enter world at all: it faces v and lies near the box all of
// self sweeps.
bool may_refuse(const edge& world, bounds world_box, bounds path, vec v) {
  return boxes_overlap(path, world_box) && faces(world, v);
}

// Whether moving self by v carries some edge of it into a world edge.
bool refused(const edge_sets& sets, vec v) {
  const bounds path = swept(sets.self_box(), v);
  for (std::size_t i = 0; i < sets.world_count(); ++i) {
    const edge& world = sets.world(i);
    const bounds world_box = bounds_of(world);
    if (!may_refuse(world, world_box, path, v)) continue;
    for (std::size_t j = 0; j < sets.self_count(); ++j) {
      if (enters(sets.self(j), world, world_box, v)) return true;
    }
  }
  return false;
}

// The whole-unit moves along m: m * step / steps, each part rounded toward zero so that it
// never goes further along m than the exact move, for step from 0 to steps. Within the
// documented range steps is a multiple of both parts of m, so every whole-unit move that
// rounding m * r (0 <= r <= 1) can give is one of them.
struct move_ray {
  vec m;
  wide_int steps;

  // The ray through m scaled by distance / along (0 <= distance <= along), and that move's step.
  static std::pair<move_ray, wide_int> through(vec m, wide_int distance, wide_int along) {
    // Beyond 2^20 the finer steps could overflow 128 bits; the contact's own steps remain.
    constexpr wide_int fine_limit = wide_int{1} << 20;
    const bool fine = absolute(m.x) < fine_limit && absolute(m.y) < fine_limit;
    const wide_int refine =
        fine ? std::max<wide_int>(absolute(m.x), 1) * std::max<wide_int>(absolute(m.y), 1) : 1;
    return {move_ray{m, along * refine}, distance * refine};
  }

  vec at(wide_int step) const { return {quotient(m.x * step, steps), quotient(m.y * step, steps)}; }

  // The step of the longest multiple of m / gcd(m.x, m.y) at or below the move at `step`, 0
  // when no step of the ray gives that multiple exactly. Such moves carry no rounding error.
  // Within the documented range steps * gcd stays below 2^102 (fine rays: steps below 2^81,
  // gcd below 2^20; others: steps below 2^64, gcd below 2^31).
  wide_int exact_step_below(wide_int step) const {
    const auto x = static_cast<std::int64_t>(m.x), y = static_cast<std::int64_t>(m.y);
    const wide_int divisor = std::gcd(x, y);
    if (divisor == 0) return 0;
    const wide_int multiple = step * divisor / steps;
    const wide_int result = (multiple * steps + divisor - 1) / divisor;
    const vec exact{m.x / divisor * multiple, m.y / divisor * multiple};
    return at(result) == exact ? result : 0;
  }

  // The largest step below `step` whose move differs from the move at `step` (not zero).
  wide_int previous(wide_int step) const {
    const vec move = at(step);
    wide_int result = 0;
    for (const auto& [part, m_part] : {std::pair{move.x, m.x}, std::pair{move.y, m.y}}) {
      if (part == 0) continue;
      result = std::max(result, quotient(absolute(part) * steps - 1, absolute(m_part)));
    }
    return result;
  }
};

// How many whole-unit moves back are tried one by one: rounding usually oversteps by a unit
// or two.
constexpr int steps_back = 4;

// The step of a move below `high`, which `pair` refuses, that it does not refuse, found by
// halves between a move it does not refuse and the shortest move known to be. The cost grows
// with the logarithm of the move's length.
wide_int clear_step_below(const move_ray& ray, wide_int high, const edge_pair& pair) {
  vec high_move = ray.at(high);
  // An exact multiple of m's smallest whole step retraces the exact path, which enters nothing
  // short of the contact; on a shallow edge nearly every rounded move between dips into it, so
  // the search starts there. A shape that starts across an edge may still be refused it: then
  // from the zero move, which never is.
  wide_int low = ray.exact_step_below(high);
  vec low_move = ray.at(low);
  if (!is_zero(low_move) && (low_move == high_move || refuses(pair, low_move))) {
    low = 0;
    low_move = {0, 0};
  }
  while (true) {
    const wide_int below = ray.previous(high);
    if (below <= low || ray.at(below) == low_move) return low;
    const wide_int middle = low + (high - low) / 2;
    const vec move = ray.at(middle);
    // Steps that give the move at either end need no check.
    if (move == high_move || (!(move == low_move) && refuses(pair, move))) {
      high = middle;
      high_move = move;
    } else {
      low = middle;
      low_move = move;
    }
  }
}

// Lowers `step` until no edge of self, moved by its move, enters `world`; whether it did.
// After each lowering the pairs are checked again from the first, as the earlier ones were
// checked against the longer move.
bool lower_for(const move_ray& ray, wide_int& step, const edge_sets& sets, const edge& world) {
  const bounds world_box = bounds_of(world);
  bool lowered = false;
  for (bool again = true; again;) {
    again = false;
    const vec move = ray.at(step);
    if (is_zero(move) || !may_refuse(world, world_box, swept(sets.self_box(), move), move)) break;
    for (std::size_t j = 0; j < sets.self_count() && !again; ++j) {
      if (!enters(sets.self(j), world, world_box, move)) continue;
      step = clear_step_below(ray, step, {&sets.self(j), &world});
      lowered = again = true;
    }
  }
  return lowered;
}

// The step of a move on the ray, from `start` down, that no pair refuses: `start` itself when
// none does, else the first of the next few moves back that none does. Past those, the world
// edges are taken round and round, each lowering the move by halves below what it refuses,
// until a whole round lowers nothing (a pair may refuse only a shorter move). A call costs a
// round over the pairs per lowering and a search by halves for each, never a step per unit of
// the move's length.
wide_int clear_step(const move_ray& ray, wide_int start, const edge_sets& sets) {
  wide_int step = start;
  for (int tried = 0; tried < steps_back; ++tried) {
    const vec move = ray.at(step);
    if (is_zero(move) || !refused(sets, move)) return step;
    step = ray.previous(step);
  }
  const std::size_t count = sets.world_count();
  for (std::size_t i = 0, clear = 0; clear < count; i = (i + 1) % count) {
    clear = lower_for(ray, step, sets, sets.world(i)) ? 1 : clear + 1;
  }
  return step;
}

// A move on a ray: where a contact stops self, or the whole requested move.
struct ray_move {
  move_ray ray;
  wide_int step;
  std::int32_t code;  // the contact's code, -1 for none

  vec move() const { return ray.at(step); }
};

ray_move unlimited_move(vec m) {
  const auto [ray, step] = move_ray::through(m, 1, 1);
  return {ray, step, -1};
}

// Where the contact of self with world stops the move m: at m * distance / along, the
// distance along self's normal rounded down. None when the move does not reach it.
struct contact_stop {
  std::int32_t code = -1;
  wide_int distance = 0;
  wide_int along = 1;
};

contact_stop stop_of(const edge& self, const edge& world, point move) {
  // An edge whose normal does not lead the move never reaches a contact: half an outline's
  // edges, ruled out before the contact's costlier products.
  const vec direction = end_of(self) - start_of(self);
  if (dot(wide(move), {direction.y, -direction.x}) <= 0) return {};
  const contact c = find_contact(self, world, move);
  if (!c.hit) return {};
  // Rounded down: the contact may fall short of the exact distance but never pass it.
  const wide_int distance = c.base + floor_div(c.numerator, c.denominator);
  if (distance < 0 || distance >= c.move_along_normal) return {};
  return {c.code, distance, c.move_along_normal};
}

// The move a contact stop allows, rounded but not yet checked: code -1 and m itself when the
// move reaches no contact.
ray_move stop_move(vec m, const contact_stop& stop) {
  if (stop.code < 0) return unlimited_move(m);
  const auto [ray, step] = move_ray::through(m, stop.distance, stop.along);
  return {ray, step, stop.code};
}

ray_move rounded_contact(const edge& self, const edge& world, point move) {
  return stop_move(wide(move), stop_of(self, world, move));
}

// The contact's own allowed move: rounding to whole units moves the edge sideways too, which
// can carry it into a sloped world edge or past a parallel one.
ray_move own_move(const edge& self, const edge& world, ray_move rounded) {
  if (rounded.code < 0) return rounded;
  edge_sets sets(&self, 1, 1, rounded.ray.m);
  sets.add_world(&world);
  rounded.step = clear_step(rounded.ray, rounded.step, sets);
  return rounded;
}

// The two directions self (a to b) may slide along after touching world (c to d): each runs
// between an end of one edge and an end of the other, picked by how the edges touch (the
// contact code). Parallel edges, and edges meeting end to end, have no code to go by.
std::pair<vec, vec> slide_directions(vec a, vec b, vec c, vec d, std::int32_t code) {
  if (cross(d - c, b - a) == 0 || a == d || b == c) return {d - b, c - a};
  switch (code) {
    case 0:
      return {d - a, c - a};
    case 1:
      return {d - b, c - b};
    case 2:
      return {c - b, c - a};
    default:
      return {d - b, d - a};
  }
}

void warn_if_too_many(std::size_t count, const char* message) {
  if (count > 64) log_error(message);
}

}  // namespace

edge_frame_record edge_frame(point m, point direction, point origin) {
  edge_frame_record frame;
  frame.edge_normal = narrow(reduced({direction.y, -wide_int{direction.x}}));
  frame.move_normal = narrow(reduced({-wide_int{m.y}, m.x}));
  frame.origin = origin;
  return frame;
}

std::pair<point, std::int32_t> edge_contact(const edge& self, const edge& world, point m) {
  const ray_move allowed = own_move(self, world, rounded_contact(self, world, m));
  if (allowed.code < 0) return {m, -1};
  return {narrow(allowed.move()), allowed.code};
}

std::pair<bool, boost::rational<std::int32_t>> intersect_edges(const edge& self, const edge& world,
                                                               point m) {
  const contact c = find_contact(self, world, m);
  if (!c.hit) return {false, boost::rational<std::int32_t>()};
  // The quotient's denominator is never 0 (the two ends lie on opposite sides).
  wide_int numerator = c.base * c.denominator + c.numerator;
  wide_int denominator = c.denominator;
  const wide_int divisor = gcd(absolute(numerator), absolute(denominator));
  numerator /= divisor;
  denominator /= divisor;
  if (denominator < 0) {
    numerator = -numerator;
    denominator = -denominator;
  }
  if (numerator < INT32_MIN || numerator > INT32_MAX || denominator > INT32_MAX) {
    throw boost::bad_rational("bad rational: contact distance does not fit 32 bits");
  }
  return {true, boost::rational<std::int32_t>(static_cast<std::int32_t>(numerator),
                                              static_cast<std::int32_t>(denominator))};
}

collision_result find_collisions(const edge* self, std::size_t self_count, const edge* world,
                                 std::size_t world_count, point m) {
  warn_if_too_many(self_count, "Unable to report all collisions: self bounds > 64");
  warn_if_too_many(world_count, "Unable to report all collisions: world bounds > 64");
  collision_result result;
  const vec full = wide(m);
  contact_stop shortest;  // none: the whole move
  wide_int shortest_length = dot(full, full);
  // Every rounded move along m sweeps a box inside the one m sweeps, so only the world edges
  // whose boxes that meets can stop or refuse one; those that do not face m are among them, as
  // rounding can turn a move to face them.
  edge_sets sets(self, self_count, world_count, full);
  const bounds shape_path = swept(sets.self_box(), full);
  for (std::size_t i = 0; i < world_count; ++i) {
    const bounds world_box = bounds_of(world[i]);
    if (!boxes_meet(shape_path, world_box)) continue;
    sets.add_world(&world[i]);
    if (!faces(world[i], full)) continue;
    for (std::size_t j = 0; j < self_count; ++j) {
      // A contact is a moment of the move at which the edges touch, inside both boxes.
      if (!boxes_meet(sets.path(j), world_box)) continue;
      const contact_stop stop = stop_of(self[j], world[i], m);
      if (stop.code < 0) continue;
      // The rounded move, as the ray through it gives it, but in smaller numbers.
      const vec move{quotient(full.x * stop.distance, stop.along),
                     quotient(full.y * stop.distance, stop.along)};
      const wide_int length = dot(move, move);
      if (length > shortest_length) continue;
      if (length < shortest_length) {
        shortest = stop;
        shortest_length = length;
        result.self_mask = 0;
        result.world_mask = 0;
      }
      if (j < 64) result.self_mask |= std::uint64_t{1} << j;
      if (i < 64) result.world_mask |= std::uint64_t{1} << i;
    }
  }
  // Rounding moves every edge of self sideways, and the move that no contact limits can still
  // carry a back edge into a world edge inside the outline: one check covers every pair.
  const ray_move start = stop_move(full, shortest);
  const wide_int clear = clear_step(start.ray, start.step, sets);
  result.move = narrow(start.ray.at(clear));
  // A shorter move is no contact's rounded move: none of them ends there.
  if (clear != start.step) {
    result.self_mask = 0;
    result.world_mask = 0;
  }
  return result;
}

bool compare_slide_directions(point a, point b, point m) {
  const vec ra = reduced(wide(a)), rb = reduced(wide(b)), rm = reduced(wide(m));
  const wide_int da = dot(rm, ra);
  const wide_int db = dot(rm, rb);
  return sign(da) * da * da * dot(rb, rb) < sign(db) * db * db * dot(ra, ra);
}

point slide_vector(const edge* self, std::size_t self_count, const edge* world,
                   std::size_t world_count, point m) {
  if (m.x == 0 && m.y == 0) return {0, 0};
  point u_best = m;
  point w_best = m;
  const vec wm = wide(m);
  for (std::size_t i = 0; i < world_count; ++i) {
    const edge& w = world[i];
    if (!faces(w, wm)) continue;
    const vec c{w.x0, w.y0}, d{w.x1, w.y1};
    for (std::size_t j = 0; j < self_count; ++j) {
      const edge& s = self[j];
      const auto [v, code] = edge_contact(s, w, m);
      if (v != point{0, 0}) continue;
      const auto [u, v_dir] = slide_directions({s.x0, s.y0}, {s.x1, s.y1}, c, d, code);
      // Each side keeps the least aligned direction seen, the later one winning ties.
      if (!compare_slide_directions(u_best, narrow(u), m)) u_best = narrow(u);
      if (!compare_slide_directions(w_best, narrow(v_dir), m)) w_best = narrow(v_dir);
    }
  }
  const vec direction = wide(compare_slide_directions(u_best, w_best, m) ? w_best : u_best);
  const wide_int p = dot(wm, direction);
  if (p <= 0) return {0, 0};
  const wide_int l = dot(direction, direction);
  if (l == 0) return {0, 0};
  return narrow({floor_div(direction.x * p, l), floor_div(direction.y * p, l)});
}

}  // namespace tolvane
