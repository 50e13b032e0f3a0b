// Whole k at which a linear form of k and floor(a * k / b) is not negative: the moves of one
// family of a move lattice on the right side of a line, or inside a convex cell of lines. The
// k are counted by sums of floors taken with Euclid's steps, and the last one below a bound is
// found by halving over counts, so the work grows with the square of the logarithm of the
// numbers, not with how many k there are. Exact for the forms move_lattice is exact for.
#pragma once

#include <algorithm>
#include <utility>
#include <vector>

#include "util/move_lattice.hpp"
#include "util/wide_division.hpp"

namespace tolvane {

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
  stretches split(wide_int first, wide_int last) const;

  // How many k from first to last have f(k) >= 0.
  wide_int count(wide_int first, wide_int last) const;
  // The same within the "between" stretch, where each k adds 1 or 0 to a sum of two floors.
  wide_int count_between(wide_int first, wide_int last) const;

 private:
  wide_int count_linear(wide_int first, wide_int last) const;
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
  std::vector<stretch> stretches(wide_int first, wide_int last) const;
  // How many k from first to last, inside one stretch, hold.
  static wide_int count(const stretch& part, wide_int first, wide_int last);
  wide_int count(wide_int first, wide_int last) const;

 private:
  std::vector<floor_line> lines_;
};

// The largest k from first to top where holds(k), found by counts: count(from, to) says how
// many k between from and to hold. -1 when none does.
template <typename Holds, typename Count>
wide_int last_holding(wide_int first, wide_int top, Holds holds, Count count) {
  // The answer is usually among the first few k from the top.
  constexpr int tried_first = 8;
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

// The largest k from 0 to top where `line` holds, or inside `cell`; -1 when there is none.
wide_int last_holding(const floor_line& line, wide_int top);
wide_int last_holding(const floor_cell& cell, wide_int top);

}  // namespace tolvane
