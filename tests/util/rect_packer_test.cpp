/*
 * Checks a rectangle packer that keeps a list of free rectangles and places each request at the
 * top-left corner of the best-fitting one. The chosen rectangle is removed, and what is left of it
 * is appended as two pieces: the part to the right at full height and the part below at the
 * request's width. Empty pieces are dropped. Released rectangles go back on the list as they are,
 * never merged, and free_area follows every allocation and release. A request that fits nowhere,
 * or has a side not above zero, gets an empty box.
 */
#include "util/rect_packer.hpp"

#include <gtest/gtest.h>

#include <vector>

namespace {

using tolvane::box;
using tolvane::point;
using tolvane::rect_packer;

TEST(RectPacker, SplitsRightThenBelow) {
  rect_packer packer(point{100, 100});
  EXPECT_EQ(packer.total_area, 10000);
  EXPECT_EQ(packer.free_area, 10000);
  EXPECT_EQ(packer.free_rects, (std::vector<box>{{0, 0, 100, 100}}));

  EXPECT_EQ(packer.allocate(point{30, 20}), (box{0, 0, 30, 20}));
  // The right piece keeps the full height 0–100; the piece below is only as wide as the request.
  EXPECT_EQ(packer.free_rects, (std::vector<box>{{30, 0, 100, 100}, {0, 20, 30, 100}}));
  EXPECT_EQ(packer.free_area, 9400);

  EXPECT_EQ(packer.allocate(point{70, 20}), (box{30, 0, 100, 20}));
  // The 70-wide request matches the right piece's width exactly, so no right remainder is added,
  // and the piece below goes to the end of the list.
  EXPECT_EQ(packer.free_rects, (std::vector<box>{{0, 20, 30, 100}, {30, 20, 100, 100}}));

  EXPECT_EQ(packer.allocate(point{101, 1}), (box{0, 0, 0, 0}));
  // 9400 − 70 × 20 = 8000; the failed request left free_area and the list unchanged.
  EXPECT_EQ(packer.free_area, 8000);
  EXPECT_EQ(packer.free_rects.size(), 2u);
  EXPECT_EQ(packer.total_area, 10000);
}

TEST(RectPacker, BestFitPrefersMatchingSidesThenSmallAreaThenLater) {
  struct fit_case {
    const char* name;
    std::vector<box> free_rects;
    point request;
    box expected;
  };
  // Ranking: the number of request sides equal to the free rectangle's sides decides first, then
  // the smaller area, then the later position in the list.
  const std::vector<fit_case> cases = {
      {"two matching sides beat a smaller area",
       {{0, 0, 10, 10}, {50, 0, 60, 5}, {0, 50, 9, 55}},
       {9, 5},
       {0, 50, 9, 55}},
      {"one matching side beats none", {{0, 0, 8, 8}, {20, 0, 50, 6}}, {7, 6}, {20, 0, 27, 6}},
      {"smaller area among equal sides",
       {{0, 0, 20, 20}, {30, 0, 40, 40}, {50, 0, 60, 12}},
       {5, 5},
       {50, 0, 55, 5}},
      {"the later one among equals", {{0, 0, 10, 10}, {20, 0, 30, 10}}, {4, 4}, {20, 0, 24, 4}},
      {"nothing fits", {{0, 0, 10, 10}}, {11, 2}, {0, 0, 0, 0}},
      {"an empty list", {}, {1, 1}, {0, 0, 0, 0}},
      {"a size that is not positive", {{0, 0, 10, 10}}, {0, 3}, {0, 0, 0, 0}},
      {"a negative size", {{0, 0, 10, 10}}, {-3, 3}, {0, 0, 0, 0}},
  };
  for (const auto& c : cases) {
    rect_packer packer(point{1000, 1000});
    // The list is set directly so each case controls the candidates.
    packer.free_rects = c.free_rects;
    EXPECT_EQ(packer.allocate(c.request), c.expected) << c.name;
  }
}

TEST(RectPacker, ReleasedRectanglesAreReusedButNeverMerged) {
  rect_packer packer(point{10, 10});
  const box a = packer.allocate(point{5, 10});
  const box b = packer.allocate(point{5, 10});
  EXPECT_EQ(a, (box{0, 0, 5, 10}));
  EXPECT_EQ(b, (box{5, 0, 10, 10}));
  EXPECT_EQ(packer.free_area, 0);
  EXPECT_EQ(packer.allocate(point{1, 1}), (box{0, 0, 0, 0}));

  packer.release(a);
  packer.release(b);
  EXPECT_EQ(packer.free_area, 100);
  // Both halves are free again, but a full-width rectangle fits neither.
  EXPECT_EQ(packer.allocate(point{10, 1}), (box{0, 0, 0, 0}));
  // Both halves fit exactly with equal area, so the later one, b's, is chosen.
  EXPECT_EQ(packer.allocate(point{5, 10}), (box{5, 0, 10, 10}));
  EXPECT_EQ(packer.free_rects, (std::vector<box>{{0, 0, 5, 10}}));
}

TEST(RectPacker, FillsAnAtlasWithoutOverlap) {
  rect_packer packer(point{64, 64});
  std::vector<box> placed;
  for (int i = 0; i < 200; ++i) {
    // Sizes cycle through 1–7 by 1–5, so the packer sees many shapes.
    const box r = packer.allocate(point{1 + i % 7, 1 + (i * 3) % 5});
    if (r == box{}) continue;
    for (const box& other : placed) {
      // With half-open edges, two boxes are apart when one lies wholly left of, right of, above or
      // below the other.
      const bool apart =
          r.x1 <= other.x0 || other.x1 <= r.x0 || r.y1 <= other.y0 || other.y1 <= r.y0;
      ASSERT_TRUE(apart) << i;
    }
    ASSERT_TRUE(r.x0 >= 0 && r.y0 >= 0 && r.x1 <= 64 && r.y1 <= 64);
    placed.push_back(r);
  }
  std::int64_t used = 0;
  for (const box& r : placed) used += std::int64_t(r.x1 - r.x0) * (r.y1 - r.y0);
  // free_area must equal the atlas area minus exactly what was placed.
  EXPECT_EQ(packer.free_area, 64 * 64 - used);
  EXPECT_GT(placed.size(), 100u);
}

}  // namespace
