#include "util/floor_lines.hpp"

#include <gtest/gtest.h>

#include <vector>

#include "tests/util/edge_oracle.hpp"

namespace {

using edge_oracle::draws;
using tolvane::floor_cell;
using tolvane::floor_line;
using tolvane::wide_int;

// A line drawn at random; at times nearly parallel to the steps of floor(a k / b), where which
// k hold depends on each floor, and at times scaled up as lines of far edges are.
floor_line draw_line(draws& random, wide_int a, wide_int b) {
  const wide_int scale = wide_int{1} << (random(0, 3) == 0 ? random(1, 30) : 0);
  if (random(0, 1) == 0) {
    return {random(-30, 30) * scale, random(-30, 30) * scale, a, b, random(-900, 900) * scale};
  }
  // q * a / b nearly cancels p: f changes by a unit or so over the whole stretch.
  const wide_int q = random(-3, 3);
  return {(-q * a + random(-2, 2)) * scale, q * b * scale, a, b, random(-3, 3) * b * scale};
}

// Counts and searches against a count of every k.
TEST(FloorLines, CountsAndLastHoldingMatchEveryK) {
  draws random(0x9E3779B97F4A7C15u);
  for (int i = 0; i < 20000; ++i) {
    const wide_int b = random(1, 60), a = random(0, 80);
    const wide_int first = random(0, 50), last = first + random(-1, 120);
    std::vector<floor_line> lines(random(1, 4));
    for (floor_line& line : lines) line = draw_line(random, a, b);
    floor_cell cell;
    for (const floor_line& line : lines) cell.add(line);
    wide_int by_line = 0, in_cell = 0, last_in_cell = -1, last_on_line = -1;
    for (wide_int k = 0; k <= last; ++k) {
      const bool holds = lines[0].holds(k);
      const bool inside = cell.holds(k);
      if (k >= first) {
        by_line += holds;
        in_cell += inside;
      }
      if (holds) last_on_line = k;
      if (inside) last_in_cell = k;
    }
    ASSERT_EQ(lines[0].count(first, last), by_line) << "draw " << i;
    ASSERT_EQ(cell.count(first, last), in_cell) << "draw " << i;
    ASSERT_EQ(tolvane::last_holding(lines[0], last), last_on_line) << "draw " << i;
    ASSERT_EQ(tolvane::last_holding(cell, last), last_in_cell) << "draw " << i;
  }
}

}  // namespace
