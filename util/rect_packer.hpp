// Places rectangles of given sizes into one larger area and takes them back: guillotine
// splitting with a best-fit choice of free rectangle. Free rectangles are never merged, so
// an area given back can only be reused by requests that fit it alone. Not thread-safe;
// one packer per atlas.
#pragma once

#include <cstdint>
#include <vector>

#include "util/image.hpp"

namespace tolvane {

class rect_packer {
 public:
  explicit rect_packer(point size);

  // The place for a w x h rectangle, or the empty box (0, 0, 0, 0) when no free rectangle
  // fits it (or a size is not positive); then nothing changes.
  box allocate(point size);
  // Hands a rectangle back as a free rectangle of its own.
  void release(const box& r);

  std::int64_t total_area;
  std::int64_t free_area;
  // In list order; the best fit prefers later entries among equals.
  std::vector<box> free_rects;
};

}  // namespace tolvane
