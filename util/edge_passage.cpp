#include "util/edge_passage.hpp"

#include <algorithm>
#include <cstdint>
#include <iterator>

namespace tolvane {

namespace {

// The work is done in the integer type T: 64 bits where every coordinate is small enough for
// the products to fit, which is several times faster, else 128.
template <typename T>
int sign(T v) {
  return (v > 0) - (v < 0);
}

template <typename T>
int_vector<T> start_of(const edge& e) {
  return {e.x0, e.y0};
}
template <typename T>
int_vector<T> end_of(const edge& e) {
  return {e.x1, e.y1};
}

// The forms of a fixed vector against the move v: dot(axis, v) + offset and the cross products
// cross(p, v), cross(v, p).
template <typename T>
int_form<T> along(int_vector<T> axis, T offset) {
  return {axis.x, axis.y, offset};
}
template <typename T>
int_form<T> turning_from(int_vector<T> p) {
  return {-p.y, p.x, 0};
}
template <typename T>
int_form<T> turning_to(int_vector<T> p) {
  return {p.y, -p.x, 0};
}

// form > 0, as a form that is >= 0.
template <typename T>
int_form<T> positive(int_form<T> form) {
  form.offset -= 1;
  return form;
}

// form < 0, as a form that is >= 0.
template <typename T>
int_form<T> negative(int_form<T> form) {
  return {-form.x, -form.y, -form.offset - 1};
}

// The moves world faces: those against its normal.
template <typename T>
int_form<T> faced_by(const edge& world) {
  const int_vector<T> direction = end_of<T>(world) - start_of<T>(world);
  return negative(along<T>({direction.y, -direction.x}, 0));
}


// The moves at which self (a to b) lies on world (c to d): the corners of the parallelogram.
template <typename T>
struct corners {
  int_vector<T> at[4];
  corners(const edge& self, const edge& world) {
    const int_vector<T> a = start_of<T>(self), b = end_of<T>(self);
    const int_vector<T> c = start_of<T>(world), d = end_of<T>(world);
    at[0] = c - a;
    at[1] = c - b;
    at[2] = d - b;
    at[3] = d - a;
  }
};

using kind = edge_passage::kind;

// Parallel edges meet along a segment of moves on one line. From off that line, the path
// passes it when it ends beyond the line and crosses it between the segment's ends. From on
// it, self lies along world: running opposite ways the two face each other, and leaving the
// line at all takes self through world; running the same way self lies behind world, and
// meeting end to end it has nothing to pass through.
template <typename T, typename Sides>
kind parallel_passage(const edge& self, const edge& world, bool world_faces_m, int_form<T>& line,
                      Sides& sides) {
  using vec = int_vector<T>;
  const vec self_direction = end_of<T>(self) - start_of<T>(self);
  const vec world_direction = end_of<T>(world) - start_of<T>(world);
  const vec along_line = is_zero(self_direction) ? world_direction : self_direction;
  if (is_zero(along_line)) return kind::none;
  const corners<T> c(self, world);
  const auto [first, last] =
      std::minmax_element(std::begin(c.at), std::end(c.at),
                          [&](vec p, vec q) { return dot(p, along_line) < dot(q, along_line); });
  const vec span = *last - *first;
  if (is_zero(span)) return kind::none;
  // cross(span, v - first): which side of the segment's line v lies on.
  const int_form<T> side_of_line{-span.y, span.x, -cross(span, *first)};
  const int start_side = sign(side_of_line({0, 0}));
  if (start_side == 0) {
    const bool overlap = dot(*first, along_line) < 0 && dot(*last, along_line) > 0;
    if (!overlap || dot(self_direction, world_direction) >= 0) return kind::none;
    if (world_faces_m) {
      line = side_of_line;
      return kind::off_line;
    }
    // Of the moves off the line, those world faces.
    sides(faced_by<T>(world));
    return kind::convex;
  }
  const int turn = sign(cross(*first, *last));
  if (turn == 0) return kind::none;
  if (!world_faces_m && !sides(faced_by<T>(world))) return kind::convex;
  if (!sides(start_side > 0 ? negative(side_of_line) : positive(side_of_line))) {
    return kind::convex;
  }
  // Between the segment's ends: v turns from first the way last does, and on to last.
  const int_form<T> from_first = turning_from(*first), to_last = turning_to(*last);
  if (!sides(turn > 0 ? positive(from_first) : negative(from_first))) return kind::convex;
  sides(turn > 0 ? positive(to_last) : negative(to_last));
  return kind::convex;
}

// Edges that are not parallel meet across a parallelogram, the intersection of two strips
// along their directions. The origin, where self lies, is outside it (the pair does not cross
// where it lies; the origin lies inside both strips only then), so at least one strip leaves
// the origin on one side: the path must end beyond that side. It must also run between the two rays from the origin that graze the
// parallelogram; beyond the near side that is the path's last test.
template <typename T, typename Sides>
kind crossing_passage(const edge& self, const edge& world, bool world_faces_m, Sides& sides) {
  using vec = int_vector<T>;
  if (!world_faces_m && !sides(faced_by<T>(world))) return kind::convex;
  const corners<T> c(self, world);
  const vec self_direction = end_of<T>(self) - start_of<T>(self);
  const vec world_direction = end_of<T>(world) - start_of<T>(world);
  vec away{0, 0};  // points from the origin into the parallelogram's half of the plane
  for (const vec direction : {self_direction, world_direction}) {
    const vec axis{-direction.y, direction.x};
    T low = dot(c.at[0], axis), high = low;
    for (const vec corner : c.at) {
      low = std::min(low, dot(corner, axis));
      high = std::max(high, dot(corner, axis));
    }
    if (low >= 0) {
      away = axis;
      if (!sides(positive(along(axis, -low)))) return kind::convex;
    } else if (high <= 0) {
      away = {-axis.x, -axis.y};
      if (!sides(positive(along(away, high)))) return kind::convex;
    }
  }
  // Inside both strips is inside the parallelogram: the pair crosses where it lies.
  if (is_zero(away)) return kind::none;
  // The corners' directions lie in the half-plane `away` points into; ordered by angle from
  // `start`, its edge, the first and last are the grazing rays.
  const vec start{away.y, -away.x};
  const auto earlier = [&](vec p, vec q) {
    const T turn = cross(p, q);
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
  if (first == nullptr) return kind::none;
  if (sides(positive(turning_from(*first)))) sides(positive(turning_to(*last)));
  return kind::convex;
}

// The passage of self into world, its sides handed to `sides` one by one until it returns
// false.
template <typename T, typename Sides>
kind build_passage(const edge& self, const edge& world, bool world_faces_m, int_form<T>& line,
                   Sides&& sides) {
  using vec = int_vector<T>;
  const vec self_direction = end_of<T>(self) - start_of<T>(self);
  const vec world_direction = end_of<T>(world) - start_of<T>(world);
  if (cross(self_direction, world_direction) == 0) {
    return parallel_passage<T>(self, world, world_faces_m, line, sides);
  }
  return crossing_passage<T>(self, world, world_faces_m, sides);
}

}  // namespace

edge_passage::edge_passage(const edge& self, const edge& world, bool world_faces_m) {
  kind_ = build_passage<wide_int>(self, world, world_faces_m, line_,
                                  [&](const linear_form& side) {
                                    sides_[side_count_++] = side;
                                    return true;
                                  });
}

namespace {

// Whether v passes, in the integer type T, each side tested as it is found.
template <typename T>
bool passes_in(const edge& self, const edge& world, bool world_faces_m, int_vector<T> v) {
  bool outside = false;
  int_form<T> line{0, 0, 0};
  const kind found =
      build_passage<T>(self, world, world_faces_m, line, [&](const int_form<T>& side) {
        outside = side(v) < 0;
        return !outside;
      });
  switch (found) {
    case kind::none:
      return false;
    case kind::off_line:
      return line(v) != 0;
    case kind::convex:
      break;
  }
  return !outside;
}

}  // namespace

bool edge_passage::passes(const edge& self, const edge& world, bool world_faces_m,
                          lattice_vec v) {
  // Below 2^28 every difference stays below 2^29 and every product and sum the sides form
  // below 2^61.
  constexpr std::int64_t limit = std::int64_t{1} << 28;
  const auto small = [](wide_int part) { return part > -limit && part < limit; };
  const bool fits = small(v.x) && small(v.y) && small(self.x0) && small(self.y0) &&
                    small(self.x1) && small(self.y1) && small(world.x0) && small(world.y0) &&
                    small(world.x1) && small(world.y1);
  if (!fits) return passes_in<wide_int>(self, world, world_faces_m, {v.x, v.y});
  return passes_in<std::int64_t>(self, world, world_faces_m,
                                 {static_cast<std::int64_t>(v.x), static_cast<std::int64_t>(v.y)});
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

std::vector<convex_cell> edge_passage::clear_cells() const {
  switch (kind_) {
    case kind::none:
      return {convex_cell()};
    case kind::off_line:
      return {convex_cell{line_, {-line_.x, -line_.y, -line_.offset}}};
    case kind::convex:
      break;
  }
  std::vector<convex_cell> cells;
  convex_cell inside;
  for (int i = 0; i < side_count_; ++i) {
    convex_cell cell = inside;
    cell.push_back(negative(sides_[i]));
    cells.push_back(std::move(cell));
    inside.push_back(sides_[i]);
  }
  return cells;
}

}  // namespace tolvane
