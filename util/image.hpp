// Pixel images over an integer box, and the operations that combine them.
//
// An image is a value: copies are deep. Its elements are 32-bit pixels 0xTTRRGGBB (T the
// transparency, 0 opaque, 255 fully transparent; colours premultiplied, so no channel
// exceeds the opacity 255 - T) or 8-bit values (maps). The element count must stay below
// 2^31: a constructor asked for more, or for a negative size, throws std::length_error and
// makes no image. Element access is unchecked; callers index inside the box.
#pragma once

#include <cstdint>
#include <stdexcept>
#include <vector>

namespace tolvane {

// A position, an offset or a size (x = width, y = height).
struct point {
  std::int32_t x = 0;
  std::int32_t y = 0;
};

inline bool operator==(const point& a, const point& b) { return a.x == b.x && a.y == b.y; }
inline bool operator!=(const point& a, const point& b) { return !(a == b); }

// The cells x0 <= x < x1, y0 <= y < y1: the upper corner is exclusive.
struct box {
  std::int32_t x0 = 0;
  std::int32_t y0 = 0;
  std::int32_t x1 = 0;
  std::int32_t y1 = 0;
};

inline bool operator==(const box& a, const box& b) {
  return a.x0 == b.x0 && a.y0 == b.y0 && a.x1 == b.x1 && a.y1 == b.y1;
}
inline bool operator!=(const box& a, const box& b) { return !(a == b); }

// The element count of a width x height image; throws std::length_error unless both are
// non-negative and the count is below 2^31. Readers call it before they look at pixel data.
std::int32_t image_element_count(std::int64_t width, std::int64_t height);

template <typename Element>
class image {
 public:
  using element_type = Element;

  image() : image(point{0, 0}) {}
  // Every element 0, box (0, 0, size.x, size.y).
  explicit image(point size) : image(tolvane::box{0, 0, size.x, size.y}, Element{}) {}
  image(const tolvane::box& area, Element fill)
      : box(area),
        pixels(static_cast<std::size_t>(image_element_count(std::int64_t{area.x1} - area.x0,
                                                            std::int64_t{area.y1} - area.y0)),
               fill),
        step(1),
        stride(area.x1 - area.x0),
        // Held modulo 2^32 for boxes far from the origin; element access does not use it.
        offset(
            static_cast<std::int32_t>(-(std::int64_t{area.x0} + std::int64_t{area.y0} * stride))) {}

  std::int32_t width() const { return box.x1 - box.x0; }
  std::int32_t height() const { return box.y1 - box.y0; }

  Element& at(std::int32_t x, std::int32_t y) { return pixels[index(x, y)]; }
  const Element& at(std::int32_t x, std::int32_t y) const { return pixels[index(x, y)]; }

  tolvane::box box;
  // Row by row from (x0, y0).
  std::vector<Element> pixels;
  std::int32_t step;
  std::int32_t stride;
  std::int32_t offset;

 private:
  std::size_t index(std::int32_t x, std::int32_t y) const {
    return static_cast<std::size_t>((std::int64_t{x} - box.x0) * step +
                                    (std::int64_t{y} - box.y0) * stride);
  }
};

using image32 = image<std::uint32_t>;
using image8 = image<std::uint8_t>;

// Draws source onto destination with premultiplied source-over compositing; source pixel
// (sx, sy) lands on (sx + offset.x, sy + offset.y). Only the overlap of the two is touched.
void blend_image(image32& destination, const image32& source, point offset);

// Each map value v (0 to 255) blends colour a (v = 0) into colour b (v = 255), opacity
// included, rounding every channel down.
image32 colorize_image(const image8& map, std::uint32_t a, std::uint32_t b);

// Shrinks by a whole factor, averaging blocks of factor x factor elements (each byte of a
// pixel on its own) and rounding down; the blocks are counted from the first element, and
// columns and rows past the last whole block are dropped. An image with no elements comes
// back as a copy. Throws tolvane::error for a factor below 1.
image32 downscale_image(const image32& source, std::int32_t factor);
image8 downscale_image(const image8& source, std::int32_t factor);

}  // namespace tolvane
