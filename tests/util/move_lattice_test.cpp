#include "util/move_lattice.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "tests/util/edge_oracle.hpp"

namespace {

using edge_oracle::draws;
using edge_oracle::whole_moves;
using tolvane::lattice_vec;
using tolvane::linear_form;
using tolvane::move_lattice;
using tolvane::point;
using tolvane::wide_int;

lattice_vec as_lattice(point p) { return {p.x, p.y}; }

std::string describe(point m, const linear_form& form, point from) {
  return "m (" + std::to_string(m.x) + "," + std::to_string(m.y) + ") form " +
         std::to_string(static_cast<long long>(form.x)) + "x + " +
         std::to_string(static_cast<long long>(form.y)) + "y + " +
         std::to_string(static_cast<long long>(form.offset)) + " from (" + std::to_string(from.x) +
         "," + std::to_string(from.y) + ")";
}

// The walk back over every whole-unit move from index `from`: the first where `keep` holds.
template <typename Keep>
int walk_back(const std::vector<point>& moves, int from, Keep keep) {
  for (int k = from; k >= 0; --k) {
    if (keep(as_lattice(moves[k]))) return k;
  }
  return -1;
}

// Checks both questions against the walk back, from the move at index `from`.
void expect_matches_walk_back(const move_lattice& lattice, const std::vector<point>& moves,
                              int from, point m, const linear_form& form) {
  const lattice_vec start = as_lattice(moves[from]);
  lattice_vec found;
  const int nonnegative = walk_back(moves, from, [&](lattice_vec v) { return form(v) >= 0; });
  ASSERT_EQ(lattice.last_where_nonnegative(start, form, found), nonnegative >= 0)
      << describe(m, form, moves[from]);
  if (nonnegative >= 0) {
    ASSERT_EQ(found, as_lattice(moves[nonnegative])) << describe(m, form, moves[from]);
  }
  const int zero = walk_back(moves, from, [&](lattice_vec v) { return form(v) == 0; });
  ASSERT_EQ(lattice.last_where_zero(start, form, found), zero >= 0)
      << "zero: " << describe(m, form, moves[from]);
  if (zero >= 0) {
    ASSERT_EQ(found, as_lattice(moves[zero])) << "zero: " << describe(m, form, moves[from]);
  }
}

TEST(MoveLattice, RoundedWholeAndPreviousFollowEveryWholeMove) {
  for (int x = -13; x <= 13; ++x) {
    for (int y = -13; y <= 13; ++y) {
      const point m{x, y};
      const move_lattice lattice(m);
      const std::vector<point> moves = whole_moves(m);
      EXPECT_EQ(lattice.whole(), as_lattice(m));
      for (std::size_t k = 1; k < moves.size(); ++k) {
        ASSERT_EQ(lattice.previous(as_lattice(moves[k])), as_lattice(moves[k - 1]))
            << "m (" << x << "," << y << ") k " << k;
      }
      // m * distance / along for every fraction with a small denominator.
      for (int along = 1; along <= 7; ++along) {
        for (int distance = 0; distance <= along; ++distance) {
          const lattice_vec expected{x * distance / along, y * distance / along};
          ASSERT_EQ(lattice.rounded(distance, along), expected);
        }
      }
    }
  }
}

// Forms of every slope against short moves, many of them nearly parallel to m, where whether
// a move lies on the right side depends on how it was rounded.
TEST(MoveLattice, LongestMoveMeetingAFormMatchesAWalkBack) {
  draws random(0x243F6A8885A308D3u);
  for (int i = 0; i < 20000; ++i) {
    const point m{random(-90, 90), random(-90, 90)};
    const std::vector<point> moves = whole_moves(m);
    const move_lattice lattice(m);
    linear_form form;
    if (random(0, 1) == 0) {
      form = {random(-20, 20), random(-20, 20), random(-400, 400)};
    } else {
      // Across m, turned a little: the form changes by a unit or so along the whole move.
      const int scale = random(1, 4);
      form = {-wide_int{m.y} * scale + random(-2, 2), wide_int{m.x} * scale + random(-2, 2),
              random(-3 * scale * 90, 3 * scale * 90)};
    }
    const int from = random(0, static_cast<int>(moves.size()) - 1);
    expect_matches_walk_back(lattice, moves, from, m, form);
    if (HasFatalFailure()) return;
  }
}

// Moves up to the documented +-500000 against forms nearly parallel to them: the answer can
// lie a long way back, which the lattice must find without walking.
TEST(MoveLattice, LongMovesAgainstNearlyParallelForms) {
  draws random(0x13198A2E03707344u);
  for (int i = 0; i < 24; ++i) {
    const point m{random(-500000, 500000), random(-500000, 500000) / random(1, 2000)};
    const std::vector<point> moves = whole_moves(m);
    const move_lattice lattice(m);
    for (int j = 0; j < 20; ++j) {
      const wide_int wobble = random(-1, 1);
      const linear_form form{-wide_int{m.y} + wobble, wide_int{m.x} + random(-1, 1),
                             random(-1000000, 1000000)};
      const int from = random(0, static_cast<int>(moves.size()) - 1);
      expect_matches_walk_back(lattice, moves, from, m, form);
      if (HasFatalFailure()) return;
    }
  }
}

}  // namespace
