#include "util/edge_passage.hpp"

#include <algorithm>
#include <iterator>

namespace tolvane {

namespace {

using vec = lattice_vec;

vec operator-(vec a, vec b) { return {a.x - b.x, a.y - b.y}; }
wide_int dot(vec a, vec b) { return a.x * b.x + a.y * b.y; }
wide_int cross(vec a, vec b) { return a.x * b.y - a.y * b.x; }
int sign(wide_int v) { return (v > 0) - (v < 0); }
bool is_zero(vec v) { return v.x == 0 && v.y == 0; }

vec start_of(const edge& e) { return {e.x0, e.y0}; }
vec end_of(const edge& e) { return {e.x1, e.y1}; }

// The forms of a fixed vector against the move v: dot(axis, v) + offset and the cross products
// cross(p, v), cross(v, p).
linear_form along(vec axis, wide_int offset) { return {axis.x, axis.y, offset}; }
linear_form turning_from(vec p) { return {-p.y, p.x, 0}; }
linear_form turning_to(vec p) { return {p.y, -p.x, 0}; }

// form > 0, as a form that is >= 0.
linear_form positive(linear_form form) {
  form.offset -= 1;
  return form;
}

// form < 0, as a form that is >= 0.
linear_form negative(linear_form form) { return {-form.x, -form.y, -form.offset - 1}; }

// The moves world faces: those against its normal.
linear_form faced_by(const edge& world) {
  const vec direction = end_of(world) - start_of(world);
  return negative(along({direction.y, -direction.x}, 0));
}

// Whether the edges cross at a point inside both; touching does not count.
bool cross_properly(const edge& p, const edge& q) {
  const vec a = start_of(p), b = end_of(p), c = start_of(q), d = end_of(q);
  return sign(cross(b - a, c - a)) * sign(cross(b - a, d - a)) < 0 &&
         sign(cross(d - c, a - c)) * sign(cross(d - c, b - c)) < 0;
}

// The moves at which self (a to b) lies on world (c to d): the corners of the parallelogram.
struct corners {
  vec at[4];
  corners(const edge& self, const edge& world) {
    const vec a = start_of(self), b = end_of(self), c = start_of(world), d = end_of(world);
    at[0] = c - a;
    at[1] = c - b;
    at[2] = d - b;
    at[3] = d - a;
  }
};

}  // namespace

edge_passage::edge_passage(const edge& self, const edge& world, bool world_faces_m) {
  const vec self_direction = end_of(self) - start_of(self);
  const vec world_direction = end_of(world) - start_of(world);
  if (cross(self_direction, world_direction) == 0) {
    set_parallel(self, world, world_faces_m);
  } else if (!cross_properly(self, world)) {
    set_crossing(self, world);
  }
  if (kind_ == kind::convex && !world_faces_m) add_side(faced_by(world));
}

// Parallel edges meet along a segment of moves on one line. From off that line, the path
// passes it when it ends beyond the line and crosses it between the segment's ends. From on
// it, self lies along world: running opposite ways the two face each other, and leaving the
// line at all takes self through world; running the same way self lies behind world, and
// meeting end to end it has nothing to pass through.
void edge_passage::set_parallel(const edge& self, const edge& world, bool world_faces_m) {
  const vec self_direction = end_of(self) - start_of(self);
  const vec world_direction = end_of(world) - start_of(world);
  const vec line = is_zero(self_direction) ? world_direction : self_direction;
  if (is_zero(line)) return;
  const corners c(self, world);
  const auto [first, last] =
      std::minmax_element(std::begin(c.at), std::end(c.at),
                          [&](vec p, vec q) { return dot(p, line) < dot(q, line); });
  const vec span = *last - *first;
  if (is_zero(span)) return;
  // cross(span, v - first): which side of the segment's line v lies on.
  const linear_form side_of_line{-span.y, span.x, -cross(span, *first)};
  const int start_side = sign(side_of_line({0, 0}));
  if (start_side == 0) {
    const bool overlap = dot(*first, line) < 0 && dot(*last, line) > 0;
    if (!overlap || dot(self_direction, world_direction) >= 0) return;
    if (world_faces_m) {
      kind_ = kind::off_line;
      line_ = side_of_line;
    } else {
      // Of the moves off the line, those world faces: the constructor adds that side.
      kind_ = kind::convex;
    }
    return;
  }
  const int turn = sign(cross(*first, *last));
  if (turn == 0) return;
  kind_ = kind::convex;
  add_side(start_side > 0 ? negative(side_of_line) : positive(side_of_line));
  // Between the segment's ends: v turns from first the way last does, and on to last.
  const linear_form from_first = turning_from(*first), to_last = turning_to(*last);
  add_side(turn > 0 ? positive(from_first) : negative(from_first));
  add_side(turn > 0 ? positive(to_last) : negative(to_last));
}

// Edges that are not parallel meet across a parallelogram, the intersection of two strips
// along their directions. The origin, where self lies, is outside it (the pair does not cross
// where it lies), so at least one strip leaves the origin on one side: the path must end beyond
// that side. It must also run between the two rays from the origin that graze the
// parallelogram; beyond the near side that is the path's last test.
void edge_passage::set_crossing(const edge& self, const edge& world) {
  const corners c(self, world);
  const vec self_direction = end_of(self) - start_of(self);
  const vec world_direction = end_of(world) - start_of(world);
  vec away{0, 0};  // points from the origin into the parallelogram's half of the plane
  for (const vec direction : {self_direction, world_direction}) {
    const vec axis{-direction.y, direction.x};
    wide_int low = dot(c.at[0], axis), high = low;
    for (const vec corner : c.at) {
      low = std::min(low, dot(corner, axis));
      high = std::max(high, dot(corner, axis));
    }
    if (low >= 0) {
      add_side(positive(along(axis, -low)));
      away = axis;
    } else if (high <= 0) {
      add_side(positive(along({-axis.x, -axis.y}, high)));
      away = {-axis.x, -axis.y};
    }
  }
  if (is_zero(away)) {
    side_count_ = 0;
    return;
  }
  // The corners' directions lie in the half-plane `away` points into; ordered by angle from
  // `start`, its edge, the first and last are the grazing rays.
  const vec start{away.y, -away.x};
  const auto earlier = [&](vec p, vec q) {
    const wide_int turn = cross(p, q);
    if (turn != 0) return turn > 0;
    return dot(p, q) < 0 && dot(start, p) > 0;  // opposite ways along the half-plane's edge
  };
  const vec* first = nullptr;
  const vec* last = nullptr;
  for (const vec& corner : c.at) {
    if (is_zero(corner)) continue;  // self touches world there: it grazes nothing
    if (first == nullptr || earlier(corner, *first)) first = &corner;
    if (last == nullptr || earlier(*last, corner)) last = &corner;
  }
  if (first == nullptr) {
    side_count_ = 0;
    return;
  }
  kind_ = kind::convex;
  add_side(positive(turning_from(*first)));
  add_side(positive(turning_to(*last)));
}

bool edge_passage::passes(lattice_vec v) const {
  switch (kind_) {
    case kind::none:
      return false;
    case kind::off_line:
      return line_(v) != 0;
    case kind::convex:
      break;
  }
  for (int i = 0; i < side_count_; ++i) {
    if (sides_[i](v) < 0) return false;
  }
  return true;
}

lattice_vec edge_passage::last_clear(const move_lattice& lattice, lattice_vec v) const {
  if (!passes(v)) return v;
  lattice_vec best{0, 0}, found;
  if (kind_ == kind::off_line) {
    if (lattice.last_where_zero(v, line_, found)) best = found;
    return best;
  }
  // A move is clear when it lies outside any one side: the longest such over the sides.
  const auto length = [](lattice_vec p) { return (p.x < 0 ? -p.x : p.x) + (p.y < 0 ? -p.y : p.y); };
  for (int i = 0; i < side_count_; ++i) {
    if (lattice.last_where_nonnegative(v, negative(sides_[i]), found) &&
        length(found) > length(best)) {
      best = found;
    }
  }
  return best;
}

}  // namespace tolvane
