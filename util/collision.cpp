#include "util/collision.hpp"

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <numeric>
#include <vector>

#include "util/edge_passage.hpp"
#include "util/log.hpp"
#include "util/move_lattice.hpp"
#include "util/wide_division.hpp"

namespace tolvane {

namespace {

// 128-bit arithmetic: differences of 32-bit coordinates, their dot products and the
// products of two dot products stay exact for every coordinate the callers use.
using vec = lattice_vec;

vec wide(point p) { return {p.x, p.y}; }
point narrow(vec v) { return {static_cast<std::int32_t>(v.x), static_cast<std::int32_t>(v.y)}; }

using uwide = unsigned __int128;

// Coordinates beyond the documented range can take a product or sum past 128 bits, where the
// results are unspecified: such products and sums wrap around instead of overflowing.
wide_int wrapping_product(wide_int a, wide_int b) {
  return static_cast<wide_int>(static_cast<uwide>(a) * static_cast<uwide>(b));
}
wide_int wrapping_sum(wide_int a, wide_int b) {
  return static_cast<wide_int>(static_cast<uwide>(a) + static_cast<uwide>(b));
}

wide_int absolute(wide_int v) { return v < 0 ? wrapping_product(v, -1) : v; }
int sign(wide_int v) { return (v > 0) - (v < 0); }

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
      result.numerator = wrapping_product(sb - sc, nd - nc);
      result.denominator = sd - sc;
    }
  } else if (sd >= 0) {
    result.code = 3;
    result.base = nd;
  } else {
    result.code = 0;
    result.base = nc;
    result.numerator = wrapping_product(0 - sc, nd - nc);
    result.denominator = sd - sc;
  }
  return result;
}

bool faces(const edge& world, vec m) {
  return dot(m, {wide_int{world.y1} - world.y0, wide_int{world.x0} - world.x1}) < 0;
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

// Whether two boxes meet at all; edges that touch on the way do.
bool boxes_meet(bounds a, bounds b) {
  return a.x0 <= b.x1 && b.x0 <= a.x1 && a.y0 <= b.y1 && b.y0 <= a.y1;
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

// The moves a call may return: the whole-unit moves along m, and the edges they are checked
// against.
struct move_search {
  const edge_sets& sets;
  vec m;
  move_lattice lattice;
};

// Whether a world edge takes part in the check of move v: it does when it faces the move asked
// for, so that repeated moves along m never step through it, or v itself.
bool checked_against(const edge& world, const move_search& search, vec v) {
  return faces(world, search.m) || faces(world, v);
}

// The first edge of self that moving by v carries into or through `world`; null when there is
// none, or world takes no part in the check of v. Boxes that do not meet rule a pair out
// before its passage is built.
const edge* refusing_edge(const move_search& search, const edge& world, vec v) {
  const edge_sets& sets = search.sets;
  const bounds world_box = bounds_of(world);
  if (!boxes_meet(swept(sets.self_box(), v), world_box) || !checked_against(world, search, v)) {
    return nullptr;
  }
  const bool faces_m = faces(world, search.m);
  for (std::size_t j = 0; j < sets.self_count(); ++j) {
    const edge& self = sets.self(j);
    if (!boxes_meet(swept(bounds_of(self), v), world_box)) continue;
    if (edge_passage::passes(self, world, faces_m, v)) return &self;
  }
  return nullptr;
}

// Whether moving self by v carries some edge of it into or through a world edge checked
// against v.
bool refused(const move_search& search, vec v) {
  for (std::size_t i = 0; i < search.sets.world_count(); ++i) {
    if (refusing_edge(search, search.sets.world(i), v) != nullptr) return true;
  }
  return false;
}

// How many cells the joint search over the pairs that refuse again may keep.
constexpr std::size_t joint_cell_limit = 64;

// Where refused moves are lowered to. A pair alone lowers a move to the longest one below that
// it lets through; but two pairs can take turns refusing, a shape held between a floor and a
// ceiling along m say, each letting through only what the other refuses, and lowering by one
// pair at a time would then step back over every move. So a pair that refuses a second time
// joins the pairs that did so before, and the move goes to the longest one that all of them let
// through.
class lowering {
 public:
  explicit lowering(const move_lattice& lattice) : lattice_(lattice), joined_(lattice) {}

  vec lower(const edge& self, const edge& world, bool faces_m, vec v) {
    const edge_passage passage(self, world, faces_m);
    const auto seen = std::find_if(refused_.begin(), refused_.end(), [&](const edge_pair& pair) {
      return pair.self == &self && pair.world == &world;
    });
    if (seen == refused_.end()) {
      refused_.push_back({&self, &world});
      return passage.last_clear(lattice_, v);
    }
    if (!gave_up_ && !seen->joined) {
      seen->joined = true;
      gave_up_ = !joined_.join(v, passage.clear_cells(), joint_cell_limit);
    }
    vec found;
    if (gave_up_) return passage.last_clear(lattice_, v);
    // Not reached without a move: the zero move passes nothing.
    return joined_.last(v, found) ? found : vec{0, 0};
  }

 private:
  struct edge_pair {
    const edge* self;
    const edge* world;
    bool joined = false;
  };
  const move_lattice& lattice_;
  std::vector<edge_pair> refused_;
  joint_cells joined_;  // the moves that the pairs that refused again let through
  bool gave_up_ = false;
};

// Lowers v until no edge of self, moved by it, passes `world`; whether it did. After each
// lowering the pairs are checked again from the first, as the earlier ones were checked
// against the longer move.
bool lower_for(const move_search& search, lowering& lowering, vec& v, const edge& world) {
  bool lowered = false;
  while (!is_zero(v)) {
    const edge* self = refusing_edge(search, world, v);
    if (self == nullptr) break;
    v = lowering.lower(*self, world, faces(world, search.m), v);
    lowered = true;
  }
  return lowered;
}

// How many whole-unit moves back are tried one by one: rounding usually oversteps by a unit
// or two.
constexpr int steps_back = 4;

// The longest whole-unit move along m at or below `start` that no pair refuses: `start` itself
// when none does, else the first of the next few moves back that none does. Past those, the
// world edges are taken round and round, each lowering the move to the longest one below that
// its pairs let through, until a whole round lowers nothing. Every move skipped is refused by
// some pair, so the move found is the longest clear one; each lowering costs a search whose
// cost grows with the square of the logarithm of m's length, never a step per unit of it.
vec clear_move(const move_search& search, vec start) {
  vec v = start;
  for (int tried = 0; tried < steps_back; ++tried) {
    if (is_zero(v) || !refused(search, v)) return v;
    v = search.lattice.previous(v);
  }
  lowering lowering(search.lattice);
  const std::size_t count = search.sets.world_count();
  for (std::size_t i = 0, clear = 0; clear < count; i = (i + 1) % count) {
    clear = lower_for(search, lowering, v, search.sets.world(i)) ? 1 : clear + 1;
  }
  return v;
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
  const contact_stop stop = stop_of(self, world, m);
  if (stop.code < 0) return {m, -1};
  // Rounding to whole units moves the edge sideways too, which can carry it into a sloped world
  // edge or past a parallel one.
  edge_sets sets(&self, 1, 1, wide(m));
  sets.add_world(&world);
  const move_search search{sets, wide(m), move_lattice(m)};
  return {narrow(clear_move(search, search.lattice.rounded(stop.distance, stop.along))),
          stop.code};
}

std::pair<bool, boost::rational<std::int32_t>> intersect_edges(const edge& self, const edge& world,
                                                               point m) {
  const contact c = find_contact(self, world, m);
  if (!c.hit) return {false, boost::rational<std::int32_t>()};
  // The quotient's denominator is never 0 (the two ends lie on opposite sides).
  wide_int numerator = wrapping_sum(wrapping_product(c.base, c.denominator), c.numerator);
  wide_int denominator = c.denominator;
  const wide_int divisor = gcd(absolute(numerator), absolute(denominator));
  numerator /= divisor;
  denominator /= divisor;
  if (denominator < 0) {
    numerator = wrapping_product(numerator, -1);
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
  const move_search search{sets, full, move_lattice(m)};
  const vec start = shortest.code < 0 ? search.lattice.whole()
                                      : search.lattice.rounded(shortest.distance, shortest.along);
  const vec clear = clear_move(search, start);
  result.move = narrow(clear);
  // A shorter move is no contact's rounded move: none of them ends there.
  if (clear != start) {
    result.self_mask = 0;
    result.world_mask = 0;
  }
  return result;
}

bool compare_slide_directions(point a, point b, point m) {
  const vec ra = reduced(wide(a)), rb = reduced(wide(b)), rm = reduced(wide(m));
  const wide_int da = dot(rm, ra);
  const wide_int db = dot(rm, rb);
  const auto side = [](wide_int along, vec other) {
    return wrapping_product(wrapping_product(sign(along) * along, along), dot(other, other));
  };
  return side(da, rb) < side(db, ra);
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
