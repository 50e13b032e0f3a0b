#include "util/move_lattice.hpp"

#include <algorithm>
#include <utility>

namespace tolvane {

namespace {

using uwide = unsigned __int128;

// The quotient rounded down. Most quotients fit 64 bits, where division is many times faster
// than in 128.
wide_int floor_div(wide_int a, wide_int b) {
  const auto fits = [](wide_int v) { return v > INT64_MIN && v <= INT64_MAX; };
  const wide_int q = fits(a) && fits(b) ? wide_int{static_cast<std::int64_t>(a) /
                                                    static_cast<std::int64_t>(b)}
                                        : a / b;
  return (q * b != a && ((a < 0) != (b < 0))) ? q - 1 : q;
}

wide_int ceil_div(wide_int a, wide_int b) { return -floor_div(-a, b); }

// The sum of floor((a * i + b) / m) for i from 0 to n - 1, all four not negative and m > 0:
// each round takes the whole quotients out and swaps the roles of a and m, as Euclid's
// algorithm does, so the rounds grow with the logarithm of m. Unsigned, so that inputs beyond
// the documented range give a wrong sum rather than undefined behaviour.
uwide floor_sum(uwide n, uwide m, uwide a, uwide b) {
  uwide sum = 0;
  while (true) {
    if (a >= m) {
      sum += (n * (n - 1) / 2) * (a / m);
      a %= m;
    }
    if (b >= m) {
      sum += n * (b / m);
      b %= m;
    }
    // Once every number fits 31 bits the rest runs in 64-bit arithmetic, many times faster.
    constexpr uwide small = uwide{1} << 31;
    if (n < small && m < small && a < small && b < small) break;
    const uwide top = a * n + b;
    if (top < m) return sum;
    n = top / m;
    b = top % m;
    std::swap(m, a);
  }
  auto n64 = static_cast<std::uint64_t>(n), m64 = static_cast<std::uint64_t>(m);
  auto a64 = static_cast<std::uint64_t>(a), b64 = static_cast<std::uint64_t>(b);
  while (true) {
    if (a64 >= m64) {
      sum += uwide{n64 * (n64 - 1) / 2} * (a64 / m64);
      a64 %= m64;
    }
    if (b64 >= m64) {
      sum += uwide{n64} * (b64 / m64);
      b64 %= m64;
    }
    const std::uint64_t top = a64 * n64 + b64;
    if (top < m64) return sum;
    n64 = top / m64;
    b64 = top % m64;
    std::swap(m64, a64);
  }
}

// The sum of floor((a * k + b) / m) for k from first to last, m > 0, any signs otherwise.
wide_int floor_sum_between(wide_int first, wide_int last, wide_int m, wide_int a, wide_int b) {
  if (last < first) return 0;
  const wide_int n = last - first + 1;
  const wide_int start = a * first + b;
  const wide_int a_whole = floor_div(a, m), b_whole = floor_div(start, m);
  const auto rest = static_cast<wide_int>(
      floor_sum(static_cast<uwide>(n), static_cast<uwide>(m), static_cast<uwide>(a - a_whole * m),
                static_cast<uwide>(start - b_whole * m)));
  return a_whole * (n * (n - 1) / 2) + b_whole * n + rest;
}

// f(k) = p * k + q * floor(a * k / b) + s for whole k >= 0, with a >= 0 and b > 0: a linear
// form's value at the k-th move of one of the lattice's two families of moves.
struct floor_line {
  wide_int p, q, a, b, s;

  bool holds(wide_int k) const { return p * k + q * floor_div(a * k, b) + s >= 0; }

  // The k from first to last split by what decides f(k) >= 0 (for q != 0): where a * k / b
  // stands further than a unit from the line f = 0, every k holds ("all") or none does;
  // between, the floor of a * k / b lies on the line or a unit off it.
  struct stretches {
    wide_int all_first, all_last, between_first, between_last;
  };
  stretches split(wide_int first, wide_int last) const {
    // lambda * k against bounds decides where f(k) >= 0 for every k, for none, or depends on
    // the floor.
    const wide_int lambda = p * b + q * a;
    const wide_int all_from = q > 0 ? q * b - b * s : -b * s;
    const wide_int some_from = q > 0 ? -b * s : q * b - b * s + 1;
    const auto [all_first, all_last] = solutions(lambda, all_from, first, last);
    const auto [some_first, some_last] = solutions(lambda, some_from, first, last);
    // The "between" stretch is the part of the "some" stretch outside the "all" one; the two
    // share one end, as the "all" stretch lies inside the "some" one.
    stretches result{all_first, all_last, some_first, some_last};
    if (all_first <= all_last) {
      if (all_first == some_first) {
        result.between_first = all_last + 1;
      } else {
        result.between_last = all_first - 1;
      }
    }
    return result;
  }

  // How many k from first to last have f(k) >= 0.
  wide_int count(wide_int first, wide_int last) const {
    if (last < first) return 0;
    if (q == 0) return count_linear(first, last);
    const stretches parts = split(first, last);
    const wide_int all =
        parts.all_last >= parts.all_first ? parts.all_last - parts.all_first + 1 : 0;
    return all + count_between(parts.between_first, parts.between_last);
  }

  // Between, f(k) >= 0 holds exactly when floor(a k / b) equals the nearest whole value on
  // the right side of the line, so each k adds 1 or 0 to a sum of two floors.
  wide_int count_between(wide_int first, wide_int last) const {
    if (last < first) return 0;
    const wide_int n = last - first + 1;
    const wide_int steps = floor_sum_between(first, last, b, a, 0);
    if (q > 0) return steps + floor_sum_between(first, last, q, p, s) + n;
    return floor_sum_between(first, last, -q, p, s) - steps + n;
  }

 private:
  wide_int count_linear(wide_int first, wide_int last) const {
    if (p == 0) return s >= 0 ? last - first + 1 : 0;
    if (p > 0) first = std::max(first, ceil_div(-s, p));
    if (p < 0) last = std::min(last, floor_div(s, -p));
    return last >= first ? last - first + 1 : 0;
  }

  // The k from first to last with lambda * k >= bound, a stretch (empty when first > last).
  static std::pair<wide_int, wide_int> solutions(wide_int lambda, wide_int bound, wide_int first,
                                                 wide_int last) {
    if (lambda == 0) return bound <= 0 ? std::pair{first, last} : std::pair{last + 1, last};
    if (lambda > 0) return {std::max(first, ceil_div(bound, lambda)), last};
    return {first, std::min(last, floor_div(bound, lambda))};
  }
};

// The k where every one of several floor lines (of one family: the same a and b) holds: the
// family's moves inside a convex cell. Each floor line with q > 0 bounds floor(a k / b) from
// below, one with q < 0 from above, one with q = 0 bounds k. Between the places where two of
// the bounding lines cross, one lower and one upper bound are the tightest, and the count is
// the k above that lower bound less those above that upper bound.
class floor_cell {
 public:
  // A stretch of k in which no two bounds cross, with its tightest bounds (null for none).
  struct stretch {
    wide_int first, last;
    const floor_line* lower;
    const floor_line* upper;
  };

  void add(const floor_line& line) { lines_.push_back(line); }
  void remove_last() { lines_.pop_back(); }

  bool holds(wide_int k) const {
    return std::all_of(lines_.begin(), lines_.end(),
                       [&](const floor_line& line) { return line.holds(k); });
  }

  // The k from first to last that the bounds on k alone leave, cut where two bounds cross.
  std::vector<stretch> stretches(wide_int first, wide_int last) const {
    std::vector<const floor_line*> bounds;
    for (const floor_line& line : lines_) {
      if (line.q != 0) {
        bounds.push_back(&line);
        continue;
      }
      if (line.p > 0) first = std::max(first, ceil_div(-line.s, line.p));
      if (line.p < 0) last = std::min(last, floor_div(line.s, -line.p));
      if (line.p == 0 && line.s < 0) return {};
    }
    if (last < first) return {};
    bounds = tightest_somewhere(bounds, first, last);
    std::vector<wide_int> ends;  // the last k of each stretch but the final one
    for (std::size_t i = 0; i < bounds.size(); ++i) {
      for (std::size_t j = i + 1; j < bounds.size(); ++j) {
        const floor_line &u = *bounds[i], &w = *bounds[j];
        const wide_int divisor = w.p * u.q - u.p * w.q;
        if (divisor == 0) continue;
        const wide_int end = floor_div(u.s * w.q - w.s * u.q, divisor);
        if (end >= first && end < last) ends.push_back(end);
      }
    }
    std::sort(ends.begin(), ends.end());
    ends.erase(std::unique(ends.begin(), ends.end()), ends.end());
    ends.push_back(last);
    std::vector<stretch> result;
    wide_int from = first;
    for (const wide_int to : ends) {
      result.push_back(tightest(bounds, from, to));
      from = to + 1;
    }
    return result;
  }

  // How many k from first to last, inside one stretch, hold.
  static wide_int count(const stretch& part, wide_int first, wide_int last) {
    if (last < first) return 0;
    const floor_line* lower = part.lower;
    const floor_line* upper = part.upper;
    const wide_int size = last - first + 1;
    if (upper == nullptr) return lower == nullptr ? size : lower->count(first, last);
    if (lower == nullptr) return upper->count(first, last);
    // Where the upper bound lies below the lower one no k holds; that can end or start the
    // stretch only at a k where the two meet.
    const bool open_at_first = compare(*upper, *lower, first) >= 0;
    const bool open_at_last = compare(*upper, *lower, last) >= 0;
    if (open_at_first && open_at_last) {
      return lower->count(first, last) - (size - upper->count(first, last));
    }
    wide_int total = 0;
    if (open_at_first) total += lower->holds(first) && upper->holds(first);
    if (open_at_last && last != first) total += lower->holds(last) && upper->holds(last);
    return total;
  }

  wide_int count(wide_int first, wide_int last) const {
    wide_int total = 0;
    for (const stretch& part : stretches(first, last)) total += count(part, part.first, part.last);
    return total;
  }

 private:
  // The sign of line u's bound minus line w's at k: (-s - p k) / q for each.
  static int compare(const floor_line& u, const floor_line& w, wide_int k) {
    const wide_int difference = (-u.s - u.p * k) * w.q - (-w.s - w.p * k) * u.q;
    const int sign = (difference > 0) - (difference < 0);
    return (u.q > 0) == (w.q > 0) ? sign : -sign;
  }

  // u's bound minus w's, at `first` unless they meet there, then at `last`.
  static int compare_over(const floor_line& u, const floor_line& w, wide_int first,
                          wide_int last) {
    const int at_first = compare(u, w, first);
    return at_first != 0 ? at_first : compare(u, w, last);
  }

  // The bounds that are the tightest of their kind somewhere from first to last. A bound that
  // another of its kind is as tight as at both ends is no tighter anywhere between, as both are
  // straight lines; of equal ones the first stays. Most bounds of a cell go, and with them the
  // crossings that would cut it into stretches.
  static std::vector<const floor_line*> tightest_somewhere(
      const std::vector<const floor_line*>& bounds, wide_int first, wide_int last) {
    std::vector<const floor_line*> kept;
    for (std::size_t i = 0; i < bounds.size(); ++i) {
      const floor_line& u = *bounds[i];
      const int tighter = u.q > 0 ? 1 : -1;  // lower bounds are tighter higher up
      const bool covered = std::any_of(bounds.begin(), bounds.end(), [&](const floor_line* w) {
        if (w == &u || (w->q > 0) != (u.q > 0)) return false;
        const int at_first = compare(*w, u, first) * tighter;
        const int at_last = compare(*w, u, last) * tighter;
        if (at_first < 0 || at_last < 0) return false;
        return at_first > 0 || at_last > 0 || w < &u;
      });
      if (!covered) kept.push_back(&u);
    }
    return kept;
  }

  // The stretch from first to last, where no two bounds cross strictly inside.
  static stretch tightest(const std::vector<const floor_line*>& bounds, wide_int first,
                          wide_int last) {
    stretch result{first, last, nullptr, nullptr};
    for (const floor_line* line : bounds) {
      if (line->q > 0 &&
          (result.lower == nullptr || compare_over(*line, *result.lower, first, last) > 0)) {
        result.lower = line;
      }
      if (line->q < 0 &&
          (result.upper == nullptr || compare_over(*line, *result.upper, first, last) < 0)) {
        result.upper = line;
      }
    }
    return result;
  }

  std::vector<floor_line> lines_;
};

// How many k are tried one by one, from the top, before the search by counts: the answer is
// usually among the first few.
constexpr int tried_first = 8;

// The largest k from first to top where holds(k), found by counts: count(from, to) says how
// many k between from and to hold. -1 when none does.
template <typename Holds, typename Count>
wide_int last_holding(wide_int first, wide_int top, Holds holds, Count count) {
  const wide_int tried_down_to = std::max<wide_int>(first, top - tried_first + 1);
  for (wide_int k = top; k >= tried_down_to; --k) {
    if (holds(k)) return k;
  }
  const wide_int last = tried_down_to - 1;
  if (last < first) return -1;
  // Counts from first to each k, so that count(k, last) = total - before(k).
  const wide_int total = count(first, last);
  if (total == 0) return -1;
  wide_int low = first, high = last;  // the answer lies between them
  while (low < high) {
    const wide_int middle = low + (high - low + 1) / 2;
    if (total - count(first, middle - 1) > 0) {
      low = middle;
    } else {
      high = middle - 1;
    }
  }
  return low;
}

// The largest k from 0 to top where `line` holds, -1 when none does: the top of the stretch
// where every k holds, or a k found by counts in the stretch above it where the floor decides.
wide_int last_holding(const floor_line& line, wide_int top) {
  const auto holds = [&](wide_int k) { return line.holds(k); };
  if (line.q == 0) {
    return last_holding(0, top, holds,
                        [&](wide_int first, wide_int last) { return line.count(first, last); });
  }
  const floor_line::stretches parts = line.split(0, top);
  wide_int best = parts.all_last >= parts.all_first ? parts.all_last : -1;
  if (parts.between_first <= parts.between_last && parts.between_last > best) {
    best = std::max(best, last_holding(parts.between_first, parts.between_last, holds,
                                       [&](wide_int first, wide_int last) {
                                         return line.count_between(first, last);
                                       }));
  }
  return best;
}

// The largest k from 0 to top inside `cell`, -1 when none is: the highest stretch that holds
// any k is searched by counts, with its own two bounds.
wide_int last_holding(const floor_cell& cell, wide_int top) {
  const std::vector<floor_cell::stretch> parts = cell.stretches(0, top);
  for (auto part = parts.rbegin(); part != parts.rend(); ++part) {
    const wide_int k = last_holding(
        part->first, part->last, [&](wide_int place) { return cell.holds(place); },
        [&](wide_int first, wide_int last) { return floor_cell::count(*part, first, last); });
    if (k >= 0) return k;
  }
  return -1;
}

// A cell of one family, with how many of the family's moves up to the top it holds.
struct counted_cell {
  floor_cell cell;
  wide_int count;
};

}  // namespace

move_lattice::move_lattice(point m) {
  const wide_int x = m.x, y = m.y;
  sign_x_ = x < 0 ? -1 : 1;
  sign_y_ = y < 0 ? -1 : 1;
  const wide_int size_x = x * sign_x_, size_y = y * sign_y_;
  swapped_ = size_y > size_x;
  long_ = std::max(size_x, size_y);
  short_ = std::min(size_x, size_y);
}

lattice_vec move_lattice::to_frame(lattice_vec v) const {
  const wide_int x = v.x * sign_x_, y = v.y * sign_y_;
  return swapped_ ? lattice_vec{y, x} : lattice_vec{x, y};
}

lattice_vec move_lattice::from_frame(lattice_vec v) const {
  if (swapped_) std::swap(v.x, v.y);
  return {v.x * sign_x_, v.y * sign_y_};
}

linear_form move_lattice::form_in_frame(const linear_form& form) const {
  const wide_int x = form.x * sign_x_, y = form.y * sign_y_;
  return swapped_ ? linear_form{y, x, form.offset} : linear_form{x, y, form.offset};
}

lattice_vec move_lattice::rounded(wide_int distance, wide_int along) const {
  return from_frame({distance * long_ / along, distance * short_ / along});
}

lattice_vec move_lattice::whole() const { return from_frame({long_, short_}); }

lattice_vec move_lattice::previous(lattice_vec v) const {
  const lattice_vec at = to_frame(v);
  // The last move of each family strictly below v: each family's move at v's own x (or y) when
  // that is lower than v, else the one before.
  lattice_vec best{0, 0};
  if (at.x > 0) {
    const wide_int i = floor_div(at.x * short_, long_) < at.y ? at.x : at.x - 1;
    best = {i, floor_div(i * short_, long_)};
  }
  if (short_ > 0 && at.y > 0) {
    const wide_int j = floor_div(at.y * long_, short_) < at.x ? at.y : at.y - 1;
    const lattice_vec other{floor_div(j * long_, short_), j};
    if (other.x > best.x || (other.x == best.x && other.y > best.y)) best = other;
  }
  return from_frame(best);
}

template <typename Last>
bool move_lattice::last_where(lattice_vec v, const linear_form& form, Last last,
                              lattice_vec& found) const {
  const lattice_vec at = to_frame(v);
  const linear_form f = form_in_frame(form);
  bool any = false;
  lattice_vec best;
  const auto consider = [&](lattice_vec candidate) {
    if (!any || candidate.x > best.x || (candidate.x == best.x && candidate.y > best.y)) {
      best = candidate;
    }
    any = true;
  };
  if (long_ == 0) {
    if (last(floor_line{0, 0, 0, 1, f.offset}, 0) == 0) consider({0, 0});
  } else {
    // The moves (i, floor(i * short / long)) for i up to v's x ...
    const wide_int i = last(floor_line{f.x, f.y, short_, long_, f.offset}, at.x);
    if (i >= 0) consider({i, floor_div(i * short_, long_)});
    // ... and (floor(j * long / short), j) for j up to v's y.
    if (short_ > 0) {
      const wide_int j = last(floor_line{f.y, f.x, long_, short_, f.offset}, at.y);
      if (j >= 0) consider({floor_div(j * long_, short_), j});
    }
  }
  if (any) found = from_frame(best);
  return any;
}

bool move_lattice::last_where_nonnegative(lattice_vec v, const linear_form& form,
                                          lattice_vec& found) const {
  return last_where(
      v, form, [](const floor_line& line, wide_int top) { return last_holding(line, top); },
      found);
}

bool move_lattice::last_where_zero(lattice_vec v, const linear_form& form,
                                   lattice_vec& found) const {
  // Zero is at least 0 and not at least 1.
  return last_where(
      v, form,
      [](const floor_line& line, wide_int top) {
        floor_line above = line;
        above.s -= 1;
        return last_holding(
            0, top, [&](wide_int k) { return line.holds(k) && !above.holds(k); },
            [&](wide_int first, wide_int last) {
              return line.count(first, last) - above.count(first, last);
            });
      },
      found);
}

move_lattice::search move_lattice::last_in_every(
    lattice_vec v, const std::vector<std::vector<convex_cell>>& choices, std::size_t cell_limit,
    lattice_vec& found) const {
  joint_cells joint(*this);
  for (const std::vector<convex_cell>& entry : choices) {
    if (!joint.join(v, entry, cell_limit)) return search::too_many_cells;
  }
  return joint.last(v, found) ? search::found : search::none;
}

// One family of moves, by k up to `top`: the moves (k, floor(k * short / long)), or
// (floor(k * long / short), k). An m of (0, 0) has one family holding the zero move alone.
struct joint_cells::family {
  bool by_x;
  std::vector<counted_cell> cells;
};

joint_cells::joint_cells(const move_lattice& lattice) : lattice_(lattice) {
  for (const bool by_x : {true, false}) {
    if (!by_x && lattice.short_ == 0) continue;
    families_.push_back(std::make_unique<family>(family{by_x, {{floor_cell(), 0}}}));
  }
}

joint_cells::~joint_cells() = default;

bool joint_cells::join(lattice_vec v, const std::vector<convex_cell>& entry,
                       std::size_t cell_limit) {
  const lattice_vec at = lattice_.to_frame(v);
  const move_lattice& lattice = lattice_;
  for (const std::unique_ptr<family>& each : families_) {
    const bool by_x = each->by_x;
    const wide_int top = by_x ? at.x : at.y;
    const auto family_line = [&](const linear_form& form) {
      const linear_form f = lattice.form_in_frame(form);
      // With m = (0, 0) the zero move alone: floor(0 * k / 1) is 0.
      if (lattice.long_ == 0) return floor_line{f.x, f.y, 0, 1, f.offset};
      return by_x ? floor_line{f.x, f.y, lattice.short_, lattice.long_, f.offset}
                  : floor_line{f.y, f.x, lattice.long_, lattice.short_, f.offset};
    };
    std::vector<counted_cell> next;
    for (counted_cell& start : each->cells) {
      // Counted anew, as v may have shrunk since the last entry; a cell that held no move
      // then holds none now, and a form that every move of a cell met still does.
      start.count = start.cell.count(0, top);
      if (start.count == 0) continue;
      for (const convex_cell& piece : entry) {
        counted_cell cell = start;
        for (const linear_form& form : piece) {
          cell.cell.add(family_line(form));
          const wide_int count = cell.cell.count(0, top);
          // A form every move of the cell meets narrows nothing.
          if (count == cell.count) cell.cell.remove_last();
          cell.count = count;
          if (count == 0) break;
        }
        if (cell.count > 0) next.push_back(std::move(cell));
      }
    }
    if (next.size() > cell_limit) return false;
    each->cells = std::move(next);
  }
  return true;
}

bool joint_cells::last(lattice_vec v, lattice_vec& found) const {
  const lattice_vec at = lattice_.to_frame(v);
  const move_lattice& lattice = lattice_;
  bool any = false;
  lattice_vec best{0, 0};
  for (const std::unique_ptr<family>& each : families_) {
    const bool by_x = each->by_x;
    const wide_int top = lattice.long_ == 0 ? 0 : by_x ? at.x : at.y;
    for (const counted_cell& cell : each->cells) {
      const wide_int k = last_holding(cell.cell, top);
      if (k < 0) continue;
      const lattice_vec move =
          lattice.long_ == 0 ? lattice_vec{0, 0}
          : by_x             ? lattice_vec{k, floor_div(k * lattice.short_, lattice.long_)}
                             : lattice_vec{floor_div(k * lattice.long_, lattice.short_), k};
      if (!any || move.x > best.x || (move.x == best.x && move.y > best.y)) best = move;
      any = true;
    }
  }
  if (any) found = lattice.from_frame(best);
  return any;
}

}  // namespace tolvane
