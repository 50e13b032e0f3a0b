/*
 * Tests image storage and the three image operations. Construction lays pixels out row by row from
 * the box's corner, with an offset so that at(x, y) reads pixels[offset + x * step + y * stride].
 * Sizes are checked for negative and overflowing counts. blend_image lays one image over another
 * only where they overlap, colorize_image maps an 8-bit image between two colours, and
 * downscale_image averages blocks. Each test builds small images with known values and compares
 * every resulting pixel.
 */
#include "util/image.hpp"

#include <gtest/gtest.h>

#include <stdexcept>
#include <vector>

#include "util/exception.hpp"

namespace {

using tolvane::box;
using tolvane::image32;
using tolvane::image8;
using tolvane::point;

TEST(Image, ConstructorsLayOutRowsFromTheBoxCorner) {
  const image32 blank(point{3, 2});
  EXPECT_EQ(blank.box, (box{0, 0, 3, 2}));
  EXPECT_EQ(blank.pixels, std::vector<std::uint32_t>(6, 0));
  EXPECT_EQ(blank.step, 1);
  EXPECT_EQ(blank.stride, 3);
  EXPECT_EQ(blank.offset, 0);

  image8 moved(box{10, 20, 14, 23}, 7);
  EXPECT_EQ(moved.pixels, std::vector<std::uint8_t>(12, 7));
  EXPECT_EQ(moved.stride, 4);
  // The offset cancels the corner: at (10, 20) it gives -(10 + 80) + 10 + 80 = 0, the first
  // element.
  EXPECT_EQ(moved.offset, -(10 + 20 * 4));
  moved.at(11, 21) = 99;
  // (11, 21) is one column and one row past the corner.
  EXPECT_EQ(moved.pixels[1 + 4], 99);
  // Traced: -90 + 11 * 1 + 21 * 4 = 5, the same element as 1 + 4.
  EXPECT_EQ(moved.pixels[moved.offset + 11 * moved.step + 21 * moved.stride], 99);

  const image8 copy = moved;
  EXPECT_EQ(copy.box, moved.box);
  EXPECT_EQ(copy.pixels, moved.pixels);
  EXPECT_EQ(copy.offset, moved.offset);

  // A zero width makes no pixels and does not throw.
  EXPECT_TRUE(image32(point{0, 5}).pixels.empty());
}

TEST(Image, RefusesNegativeAndOversizedCounts) {
  struct size_case {
    box area;
    bool fits;
  };
  // A width or height below zero, an element count reaching 2^31, or a width that overflows an int
  // must throw std::length_error; 65535 by 1 is the one case that fits.
  const std::vector<size_case> cases = {
      {{0, 0, -1, 5}, false},          {{0, 0, 5, -1}, false},
      {{0, 0, -2, -2}, false},         {{0, 0, 65536, 32768}, false},  // exactly 2^31
      {{0, 0, 131071, 131071}, false}, {{-2000000000, 0, 2000000000, 1}, false},
      {{0, 0, 65535, 1}, true},
  };
  for (const auto& c : cases) {
    if (c.fits) {
      EXPECT_NO_THROW(image8(c.area, 0));
    } else {
      EXPECT_THROW(image8(c.area, 0), std::length_error) << c.area.x1 << "x" << c.area.y1;
    }
  }
}

TEST(Image, BlendIsPremultipliedSourceOver) {
  struct blend_case {
    std::uint32_t destination;
    std::uint32_t source;
    std::uint32_t expected;
  };
  // In these cases the top byte acts as transparency, 0 opaque and 0xFF clear, and each colour is
  // the source plus the destination scaled by the source's transparency. Traced for the first
  // case: 0x40 + 0x80 * 128 / 255 = 64 + 64 = 0x80.
  const std::vector<blend_case> cases = {
      {0x00808080, 0x80404040, 0x00808080},
      {0x00123456, 0xFF000000, 0x00123456},  // fully transparent source
      {0x00123456, 0x00ABCDEF, 0x00ABCDEF},  // opaque source replaces
      {0xFF000000, 0x80404040, 0x80404040},  // onto nothing
      {0x80404040, 0x80404040, 0x41606060},  // half over half: T = 128 - 127 * 128 / 255
  };
  for (const auto& c : cases) {
    image32 destination(box{0, 0, 1, 1}, c.destination);
    const image32 source(box{0, 0, 1, 1}, c.source);
    tolvane::blend_image(destination, source, point{0, 0});
    EXPECT_EQ(destination.pixels[0], c.expected) << std::hex << c.destination << " " << c.source;
  }
}

TEST(Image, BlendTouchesOnlyTheOverlap) {
  image32 destination(box{0, 0, 4, 3}, 0x00111111);
  image32 source(box{5, 5, 8, 7}, 0x00AAAAAA);
  source.at(5, 5) = 0x00000001;
  // The source's corner (5, 5) lands on (2, 1); it covers x 2..4 and y 1..2 of which
  // x 2..3 lie in the destination.
  tolvane::blend_image(destination, source, point{-3, -4});
  const std::uint32_t o = 0x00111111, s = 0x00AAAAAA;
  EXPECT_EQ(destination.pixels, (std::vector<std::uint32_t>{o, o, o, o,  //
                                                            o, o, 1, s,  //
                                                            o, o, s, s}));
  // No overlap at all, even with offsets that would wrap 32-bit coordinates.
  const image32 before = destination;
  // Placed wholly to the right, and at offsets whose sum with the source box overflows 32 bits,
  // the source must leave every pixel unchanged.
  tolvane::blend_image(destination, source, point{100, 0});
  tolvane::blend_image(destination, source, point{INT32_MAX, INT32_MIN});
  EXPECT_EQ(destination.pixels, before.pixels);
}

TEST(Image, ColorizeInterpolatesColourAndOpacity) {
  struct colour_case {
    std::uint32_t a;
    std::uint32_t b;
    std::uint8_t v;
    std::uint32_t expected;
  };
  // Each channel, the top byte included, moves from a to b by v / 255. From 0x00FF0000 to
  // 0x000000FF at 100, red becomes 255 - 100 = 0x9B and blue 100 = 0x64. From 0xFF000000 to
  // 0x00FF0000 at 128, the top byte becomes 255 - 128 = 0x7F and red 0x80.
  const std::vector<colour_case> cases = {
      {0x00000000, 0x00FFFFFF, 0, 0x00000000},   {0x00000000, 0x00FFFFFF, 77, 0x004D4D4D},
      {0x00000000, 0x00FFFFFF, 255, 0x00FFFFFF}, {0xFF000000, 0x00FF0000, 128, 0x7F800000},
      {0x00102030, 0xFF000000, 0, 0x00102030},   {0x00102030, 0xFF000000, 255, 0xFF000000},
      {0x00FF0000, 0x000000FF, 100, 0x009B0064},
  };
  for (const auto& c : cases) {
    const image8 map(box{0, 0, 1, 1}, c.v);
    EXPECT_EQ(tolvane::colorize_image(map, c.a, c.b).pixels[0], c.expected)
        << std::hex << c.a << " " << c.b << " " << int(c.v);
  }
  image8 map(box{3, 4, 6, 5}, 0);
  map.at(4, 4) = 255;
  const image32 result = tolvane::colorize_image(map, 0x00000000, 0x00FFFFFF);
  EXPECT_EQ(result.box, map.box);
  // The result keeps the map's box, and the single 255 lands at its second element.
  EXPECT_EQ(result.pixels, (std::vector<std::uint32_t>{0, 0x00FFFFFF, 0}));
}

TEST(Image, DownscaleAveragesWholeBlocks) {
  image32 source(point{5, 3});
  for (int y = 0; y < 3; ++y) {
    for (int x = 0; x < 5; ++x) {
      const std::uint32_t v = std::uint32_t(10 * y + x);
      source.at(x, y) = v << 24 | (v * 2) << 16 | (v * 3) << 8 | 255;
    }
  }
  const image32 half = tolvane::downscale_image(source, 2);
  // Each side of the output is the source side divided by the factor, rounded down: 5 / 2 = 2 and
  // 3 / 2 = 1, so the last column and row are dropped.
  EXPECT_EQ(half.box, (box{0, 0, 2, 1}));
  // Blocks {0,1,10,11} and {2,3,12,13}: averages 5.5 and 7.5 round down.
  EXPECT_EQ(half.pixels, (std::vector<std::uint32_t>{0x050B10FF, 0x070F16FF}));

  const image32 one(box{0, 0, 1, 1}, 0x12345678);
  const image32 quarter = tolvane::downscale_image(one, 4);
  // A factor larger than the image still yields one pixel.
  EXPECT_EQ(quarter.box, (box{0, 0, 1, 1}));
  EXPECT_EQ(quarter.pixels[0], 0x12345678u);

  // A block never runs wider than the image: 7 x 2 by 3 uses blocks of 3 x 2.
  image8 map(point{7, 2});
  for (int i = 0; i < 14; ++i) map.pixels[i] = std::uint8_t(i * 10);
  const image8 small = tolvane::downscale_image(map, 3);
  EXPECT_EQ(small.box, (box{0, 0, 2, 1}));
  // Traced: the first block holds 0, 10, 20, 70, 80, 90, average 45; the second holds 30, 40, 50,
  // 100, 110, 120, average 75.
  EXPECT_EQ(small.pixels, (std::vector<std::uint8_t>{45, 75}));

  const image8 same = tolvane::downscale_image(map, 1);
  EXPECT_EQ(same.pixels, map.pixels);
}

TEST(Image, DownscaleEdgeSizes) {
  // An image whose box does not start at the origin is read from its first element.
  image8 moved(box{-4, 7, -2, 9}, 0);
  moved.pixels = {10, 20, 30, 40};
  // The result's box starts at the origin whatever the source box: 10, 20, 30 and 40 average 25.
  const image8 one = tolvane::downscale_image(moved, 2);
  EXPECT_EQ(one.box, (box{0, 0, 1, 1}));
  EXPECT_EQ(one.pixels[0], 25);

  // Nothing to average: the image comes back as it is.
  for (const box area : {box{0, 0, 0, 0}, box{0, 0, 0, 5}, box{0, 0, 5, 0}}) {
    const image8 empty(area, 0);
    EXPECT_EQ(tolvane::downscale_image(empty, 3).box, area);
  }
  // A factor below 1 throws tolvane::error for either pixel type.
  EXPECT_THROW(tolvane::downscale_image(moved, 0), tolvane::error);
  EXPECT_THROW(tolvane::downscale_image(image32(point{2, 2}), -1), tolvane::error);
}

}  // namespace
