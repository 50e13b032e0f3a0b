#include "util/collision.hpp"

#include <algorithm>
#include <cstdint>
#include <iterator>

#include "util/log.hpp"

namespace tolvane {

namespace {

// 128-bit arithmetic: differences of 32-bit coordinates, their dot products and the
// products of two dot products stay exact for every coordinate the callers use.
using wide_int = __int128;

struct vec {
  wide_int x;
  wide_int y;
};

vec operator-(vec a, vec b) { return {a.x - b.x, a.y - b.y}; }
bool operator==(vec a, vec b) { return a.x == b.x && a.y == b.y; }
wide_int dot(vec a, vec b) { return a.x * b.x + a.y * b.y; }
wide_int cross(vec a, vec b) { return a.x * b.y - a.y * b.x; }
vec wide(point p) { return {p.x, p.y}; }
point narrow(vec v) { return {static_cast<std::int32_t>(v.x), static_cast<std::int32_t>(v.y)}; }

wide_int absolute(wide_int v) { return v < 0 ? -v : v; }

wide_int gcd(wide_int a, wide_int b) {
  while (b != 0) {
    const wide_int r = a % b;
    a = b;
    b = r;
  }
  return a;
}

vec reduced(vec v) {
  const wide_int divisor = gcd(absolute(v.x), absolute(v.y));
  if (divisor == 0) return v;
  return {v.x / divisor, v.y / divisor};
}

wide_int floor_div(wide_int a, wide_int b) {
  const wide_int q = a / b;
  return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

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
  if (m.x == 0 && m.y == 0) return result;
  const vec a{self.x0, self.y0}, b{self.x1, self.y1};
  const vec c{world.x0, world.y0}, d{world.x1, world.y1};
  const vec direction = b - a;
  const vec normal = reduced({direction.y, -direction.x});
  const vec across = reduced({-m.y, m.x});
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

// Whether self, moved by v, goes into or through world on the way. The moves at which the two
// edges touch form the parallelogram world - self, or a segment when they are parallel: the
// path from 0 to v passes the world edge when it meets the inside of that set, or crosses the
// segment. Ending on its border, touching, stays allowed; so does sliding along it.
bool path_enters(const edge& self, const edge& world, vec v) {
  const vec a{self.x0, self.y0}, b{self.x1, self.y1};
  const vec c{world.x0, world.y0}, d{world.x1, world.y1};
  const vec self_direction = b - a, world_direction = d - c;
  const vec corners[4] = {c - a, c - b, d - b, d - a};
  if (cross(self_direction, world_direction) == 0) {
    const vec line = self_direction == vec{0, 0} ? world_direction : self_direction;
    const auto along = [&](vec p) { return dot(p, line); };
    const auto [first, last] = std::minmax_element(
        std::begin(corners), std::end(corners), [&](vec p, vec q) { return along(p) < along(q); });
    const auto side = [](vec from, vec to, vec p) {
      const wide_int turn = cross(to - from, p - from);
      return (turn > 0) - (turn < 0);
    };
    const vec origin{0, 0};
    return side(*first, *last, origin) * side(*first, *last, v) < 0 &&
           side(origin, v, *first) * side(origin, v, *last) < 0;
  }
  // Separating axes: the normals of the parallelogram's sides and of the path.
  const vec axes[3] = {
      {-self_direction.y, self_direction.x}, {-world_direction.y, world_direction.x}, {-v.y, v.x}};
  for (const vec axis : axes) {
    if (axis == vec{0, 0}) continue;
    wide_int low = dot(corners[0], axis), high = low;
    for (const vec corner : corners) {
      low = std::min(low, dot(corner, axis));
      high = std::max(high, dot(corner, axis));
    }
    const wide_int path_end = dot(v, axis);
    if (std::max<wide_int>(0, path_end) <= low || std::min<wide_int>(0, path_end) >= high) {
      return false;
    }
  }
  return true;
}

// The move that a contact allows: m scaled by distance / along (along > 0), each part rounded
// toward zero so that it never goes further along m than the exact move.
struct rounded_move {
  vec move;
  wide_int along;     // m's dot product with the contact's normal
  std::int32_t code;  // the contact's code, -1 for none

  rounded_move(vec m, wide_int distance, wide_int along_, std::int32_t code_)
      : move{m.x * distance / along_, m.y * distance / along_}, along(along_), code(code_) {}
};

// Rounding to whole units moves an edge sideways too, which can carry it into a sloped world
// edge or past a parallel one: shorter moves are tried, one distance step at a time, until
// `enters` no longer holds. Distances that give the same whole-unit move are skipped.
template <typename Enters>
rounded_move shorten_while(vec m, rounded_move allowed, Enters enters) {
  while (!(allowed.move == vec{0, 0}) && enters(allowed.move)) {
    wide_int previous = -1;
    for (const auto& [part, move_part] :
         {std::pair{allowed.move.x, m.x}, std::pair{allowed.move.y, m.y}}) {
      if (part == 0) continue;
      previous = std::max(previous, (absolute(part) * allowed.along - 1) / absolute(move_part));
    }
    allowed = rounded_move(m, previous, allowed.along, allowed.code);
  }
  return allowed;
}

bool faces(const edge& world, vec m) {
  return dot(m, {wide_int{world.y1} - world.y0, wide_int{world.x0} - world.x1}) < 0;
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

// The move self may make against world, with the contact that limits it; code -1 and m
// itself when the move reaches no contact.
rounded_move contact_move(const edge& self, const edge& world, point move) {
  const contact c = find_contact(self, world, move);
  const vec m = wide(move);
  const rounded_move unlimited(m, 1, 1, -1);
  if (!c.hit) return unlimited;
  // Rounded down: the contact may fall short of the exact distance but never pass it.
  const wide_int distance = c.base + floor_div(c.numerator, c.denominator);
  if (distance < 0 || distance >= c.move_along_normal) return unlimited;
  return shorten_while(m, rounded_move(m, distance, c.move_along_normal, c.code),
                       [&](vec v) { return path_enters(self, world, v); });
}

// Whether moving by v carries an edge of self that leads the move m into a world edge that
// faces m. These are the pairs that can block m at all.
bool enters_any(const edge* self, std::size_t self_count, const edge* world,
                std::size_t world_count, vec m, vec v) {
  for (std::size_t i = 0; i < world_count; ++i) {
    if (!faces(world[i], m)) continue;
    for (std::size_t j = 0; j < self_count; ++j) {
      const edge& e = self[j];
      const vec normal{wide_int{e.y1} - e.y0, wide_int{e.x0} - e.x1};
      if (dot(m, normal) > 0 && path_enters(e, world[i], v)) return true;
    }
  }
  return false;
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
  const rounded_move allowed = contact_move(self, world, m);
  if (allowed.code < 0) return {m, -1};
  return {narrow(allowed.move), allowed.code};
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
  result.move = m;
  const vec full = wide(m);
  rounded_move best(full, 1, 1, -1);
  for (std::size_t i = 0; i < world_count; ++i) {
    if (!faces(world[i], full)) continue;
    for (std::size_t j = 0; j < self_count; ++j) {
      const rounded_move v = contact_move(self[j], world[i], m);
      if (v.move == full) continue;
      const wide_int length = dot(v.move, v.move);
      const wide_int best_length = dot(best.move, best.move);
      if (length > best_length) continue;
      if (length < best_length) {
        best = v;
        result.self_mask = 0;
        result.world_mask = 0;
      }
      if (j < 64) result.self_mask |= std::uint64_t{1} << j;
      if (i < 64) result.world_mask |= std::uint64_t{1} << i;
    }
  }
  if (best.code < 0) return result;
  // The rounded move keeps its own edge clear of the world, but its sideways part can still
  // push a neighbouring edge, one that only grazed a world edge along m, into it.
  best = shorten_while(
      full, best, [&](vec v) { return enters_any(self, self_count, world, world_count, full, v); });
  result.move = narrow(best.move);
  return result;
}

bool compare_slide_directions(point a, point b, point m) {
  const vec ra = reduced(wide(a)), rb = reduced(wide(b)), rm = reduced(wide(m));
  const wide_int da = dot(rm, ra);
  const wide_int db = dot(rm, rb);
  const auto sign = [](wide_int v) { return v < 0 ? -1 : (v > 0 ? 1 : 0); };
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
