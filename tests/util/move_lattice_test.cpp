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

// A form drawn at random: any slope, or nearly across m, where the rounding of each move decides
// which side it lies on.
linear_form draw_form(draws& random, point m) {
  // Scaled up at times, as edges far from the origin give large coefficients and offsets.
  const wide_int scale = wide_int{1} << (random(0, 3) == 0 ? random(1, 30) : 0);
  if (random(0, 1) == 0) {
    return {random(-20, 20) * scale, random(-20, 20) * scale, random(-600, 600) * scale};
  }
  return {(-wide_int{m.y} + random(-2, 2)) * scale, (wide_int{m.x} + random(-2, 2)) * scale,
          random(-300, 300) * scale};
}

// Cells from several entries at once: the longest move at or below v that lies in a cell of
// every entry, against a walk back that tests each move against every cell.
TEST(MoveLattice, LongestMoveInACellOfEveryEntryMatchesAWalkBack) {
  draws random(0xA4093822299F31D0u);
  int found_any = 0;
  for (int i = 0; i < 6000; ++i) {
    const point m{random(-120, 120), random(-120, 120)};
    const std::vector<point> moves = whole_moves(m);
    const move_lattice lattice(m);
    std::vector<std::vector<tolvane::convex_cell>> choices(random(1, 3));
    for (auto& cells : choices) {
      cells.resize(random(1, 3));
      for (auto& cell : cells) {
        cell.resize(random(0, 3));
        for (auto& form : cell) form = draw_form(random, m);
      }
    }
    const auto inside_all = [&](lattice_vec v) {
      return std::all_of(choices.begin(), choices.end(), [&](const auto& cells) {
        return std::any_of(cells.begin(), cells.end(), [&](const tolvane::convex_cell& cell) {
          return std::all_of(cell.begin(), cell.end(),
                             [&](const linear_form& form) { return form(v) >= 0; });
        });
      });
    };
    const int from = random(0, static_cast<int>(moves.size()) - 1);
    const int expected = walk_back(moves, from, inside_all);
    lattice_vec found;
    // Joined one entry at a time, each at a move no longer than the last, as a search that
    // lowers its move does: the cells kept from longer moves must still give the answer.
    tolvane::joint_cells joint(lattice);
    int place = static_cast<int>(moves.size()) - 1;
    for (const auto& cells : choices) {
      place = random(from, place);
      ASSERT_TRUE(joint.join(as_lattice(moves[place]), cells, 1000));
    }
    ASSERT_EQ(joint.last(as_lattice(moves[from]), found), expected >= 0) << "draw " << i;
    if (expected >= 0) {
      ASSERT_EQ(found, as_lattice(moves[expected])) << "draw " << i << ", joined in turn";
    }
    const auto result = lattice.last_in_every(as_lattice(moves[from]), choices, 1000, found);
    ASSERT_EQ(result == move_lattice::search::found, expected >= 0) << "draw " << i;
    if (expected < 0) continue;
    ASSERT_EQ(found, as_lattice(moves[expected]))
        << "draw " << i << " m (" << m.x << "," << m.y << ") from (" << moves[from].x << ","
        << moves[from].y << ") expected (" << moves[expected].x << "," << moves[expected].y
        << ")";
    ++found_any;
  }
  EXPECT_GT(found_any, 2000);
}

// A move that must lie on a line and on the near side of a second line nearly parallel to it:
// the moves between are refused in turn by one and the other, yet the search does not step
// over them.
TEST(MoveLattice, ABandAlongALongMove) {
  const point m{499999, 499998};
  const move_lattice lattice(m);
  const linear_form above{-wide_int{m.y}, m.x, 0}, below{m.y, -wide_int{m.x}, 0};
  const linear_form before_end{-1, 0, 300001};  // x <= 300001
  lattice_vec found;
  // On the line only the zero move and m lie.
  ASSERT_EQ(lattice.last_in_every({m.x, m.y}, {{{above}}, {{below}}}, 64, found),
            move_lattice::search::found);
  EXPECT_EQ(found, (lattice_vec{m.x, m.y}));
  ASSERT_EQ(lattice.last_in_every(lattice.previous({m.x, m.y}), {{{above}}, {{below}}}, 64, found),
            move_lattice::search::found);
  EXPECT_EQ(found, (lattice_vec{0, 0}));
  // Below the line and short of x = 300001: the move there that rounds y down.
  ASSERT_EQ(lattice.last_in_every({m.x, m.y}, {{{below}}, {{before_end}}}, 64, found),
            move_lattice::search::found);
  EXPECT_EQ(found, (lattice_vec{300001, 300000}));
  // Above or below the line, each way split in two at x = 300001: four cells hold moves, more
  // than a limit of three allows.
  const linear_form past_end{1, 0, -300002};
  const std::vector<tolvane::convex_cell> split = {{above, before_end}, {above, past_end},
                                                   {below, before_end}, {below, past_end}};
  EXPECT_EQ(lattice.last_in_every({m.x, m.y}, {split}, 3, found),
            move_lattice::search::too_many_cells);
  ASSERT_EQ(lattice.last_in_every({m.x, m.y}, {split}, 4, found), move_lattice::search::found);
  EXPECT_EQ(found, (lattice_vec{m.x, m.y}));
}

}  // namespace
