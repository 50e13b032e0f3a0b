/*
 * Hands out rectangles by cutting free rectangles apart, and takes them back by adding them to the
 * free list unmerged.
 */
#include "util/rect_packer.hpp"

namespace tolvane {

namespace {

std::int64_t area(const box& r) {
  // Widened to 64 bits, so products of 32-bit sides cannot overflow.
  return (std::int64_t{r.x1} - r.x0) * (std::int64_t{r.y1} - r.y0);
}

}  // namespace

rect_packer::rect_packer(point size)
    : total_area(std::int64_t{size.x} * size.y),
      free_area(total_area),
      free_rects{box{0, 0, size.x, size.y}} {}

box rect_packer::allocate(point size) {
  const std::int32_t w = size.x;
  const std::int32_t h = size.y;
  if (w <= 0 || h <= 0) return box{};
  // Best fit: more sides matching the request first, then the smaller area; among equals
  // the later rectangle, which is the more recently split one.
  std::size_t best = free_rects.size();
  int best_sides = -1;
  std::int64_t best_area = 0;
  for (std::size_t i = 0; i < free_rects.size(); ++i) {
    const box& r = free_rects[i];
    const std::int64_t width = std::int64_t{r.x1} - r.x0;
    const std::int64_t height = std::int64_t{r.y1} - r.y0;
    if (width < w || height < h) continue;
    const int sides = (width == w) + (height == h);
    const std::int64_t candidate_area = area(r);
    // Using <= means a tie goes to the later entry.
    if (sides > best_sides || (sides == best_sides && candidate_area <= best_area)) {
      best = i;
      best_sides = sides;
      best_area = candidate_area;
    }
  }
  if (best == free_rects.size()) return box{};

  box r = free_rects[best];
  free_rects.erase(free_rects.begin() + static_cast<std::ptrdiff_t>(best));
  // The right strip keeps the full height. The bottom strip then only spans the chosen width. For
  // example, a free 100x50 with a 30x20 request leaves 70x50 on the right and 30x30 below.
  if (r.x1 - r.x0 > w) {
    free_rects.push_back(box{r.x0 + w, r.y0, r.x1, r.y1});
    r.x1 = r.x0 + w;
  }
  if (r.y1 - r.y0 > h) {
    free_rects.push_back(box{r.x0, r.y0 + h, r.x1, r.y1});
    r.y1 = r.y0 + h;
  }
  free_area -= std::int64_t{w} * h;
  return r;
}

void rect_packer::release(const box& r) {
  // No merging with neighbours and no check against overlap with free rectangles.
  free_area += area(r);
  free_rects.push_back(r);
}

}  // namespace tolvane
