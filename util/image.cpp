/*
 * Implements the image operations: size checking, premultiplied compositing, two-colour mapping
 * and block downscaling. Compositing and colouring work pixel by pixel through the channel and
 * compose helpers, and both downscale_image overloads share one template that averages each byte
 * of an element on its own.
 */
#include "util/image.hpp"

#include <algorithm>

#include "util/exception.hpp"

namespace tolvane {

// The count must stay below 2^31 to fit an int32: 65536 x 32768 is exactly 2^31 and throws, while
// 65535 x 32768 passes.
std::int32_t image_element_count(std::int64_t width, std::int64_t height) {
  if (width < 0 || height < 0) throw std::length_error("Negative image size.");
  const std::int64_t count = width * height;
  if (width > INT32_MAX || height > INT32_MAX || count >= (std::int64_t{1} << 31)) {
    throw std::length_error("Image too large.");
  }
  return static_cast<std::int32_t>(count);
}

namespace {

std::uint32_t channel(std::uint32_t pixel, int shift) { return (pixel >> shift) & 0xFF; }

// The sums cannot pass 255 for premultiplied pixels; a channel is kept in its own byte
// whatever the input.
std::uint32_t compose(std::uint32_t t, std::uint32_t r, std::uint32_t g, std::uint32_t b) {
  return (t & 0xFF) << 24 | (r & 0xFF) << 16 | (g & 0xFF) << 8 | (b & 0xFF);
}

// The destination's channels are scaled by the source transparency t over 255, and the
// premultiplied source is added. The result's transparency is t minus t times the destination's
// opacity over 255, so t = 255 keeps the destination's transparency and t = 0 gives 0, opaque.
std::uint32_t blend_pixel(std::uint32_t d, std::uint32_t s) {
  const std::uint32_t t = s >> 24;
  const std::uint32_t r = channel(d, 16) * t / 255 + channel(s, 16);
  const std::uint32_t g = channel(d, 8) * t / 255 + channel(s, 8);
  const std::uint32_t b = channel(d, 0) * t / 255 + channel(s, 0);
  const std::uint32_t transparency = t - (255 - (d >> 24)) * t / 255;
  return compose(transparency, r, g, b);
}

template <typename Element>
image<Element> downscale(const image<Element>& source, std::int32_t factor) {
  if (factor < 1) BOOST_THROW_EXCEPTION(error("Downscale factor must be at least 1."));
  const std::int32_t width = source.width();
  const std::int32_t height = source.height();
  // An image without elements has no block to average.
  if (factor == 1 || width == 0 || height == 0) return source;
  // The floor of 1 keeps one result element when the image is narrower than the factor, and bw and
  // bh then shrink the block to the whole image: a 3-wide image at factor 4 averages all 3 columns
  // into one.
  const std::int32_t new_width = std::max(1, width / factor);
  const std::int32_t new_height = std::max(1, height / factor);
  const std::int32_t bw = std::min(factor, width);
  const std::int32_t bh = std::min(factor, height);
  const std::uint64_t count = std::uint64_t(bw) * std::uint64_t(bh);
  image<Element> result(point{new_width, new_height});
  // An image8 sums one byte and an image32 four, each byte in its own sum.
  const int channels = sizeof(Element);
  for (std::int32_t y = 0; y < new_height; ++y) {
    for (std::int32_t x = 0; x < new_width; ++x) {
      std::uint64_t sums[4] = {0, 0, 0, 0};
      for (std::int32_t dy = 0; dy < bh; ++dy) {
        const std::size_t row = std::size_t(y * bh + dy) * std::size_t(source.stride);
        for (std::int32_t dx = 0; dx < bw; ++dx) {
          const std::uint32_t value = source.pixels[row + std::size_t(x * bw + dx)];
          for (int c = 0; c < channels; ++c) sums[c] += (value >> (8 * c)) & 0xFF;
        }
      }
      std::uint32_t average = 0;
      // Each average is below 256, so shifting it back into its byte rebuilds the element without
      // carries.
      for (int c = 0; c < channels; ++c) average |= std::uint32_t(sums[c] / count) << (8 * c);
      result.pixels[std::size_t(y) * std::size_t(new_width) + std::size_t(x)] =
          static_cast<Element>(average);
    }
  }
  return result;
}

}  // namespace

void blend_image(image32& destination, const image32& source, point offset) {
  // Wide arithmetic: a box moved by a large offset must not wrap around.
  const std::int64_t x0 =
      std::max<std::int64_t>(destination.box.x0, std::int64_t{source.box.x0} + offset.x);
  const std::int64_t y0 =
      std::max<std::int64_t>(destination.box.y0, std::int64_t{source.box.y0} + offset.y);
  const std::int64_t x1 =
      std::min<std::int64_t>(destination.box.x1, std::int64_t{source.box.x1} + offset.x);
  const std::int64_t y1 =
      std::min<std::int64_t>(destination.box.y1, std::int64_t{source.box.y1} + offset.y);
  // An empty overlap, as when the source lies wholly off the destination, changes nothing.
  if (x0 >= x1 || y0 >= y1) return;
  for (std::int64_t y = y0; y < y1; ++y) {
    for (std::int64_t x = x0; x < x1; ++x) {
      std::uint32_t& d = destination.at(std::int32_t(x), std::int32_t(y));
      // Subtracting the offset finds the source cell that lands on this destination cell.
      const std::uint32_t s = source.at(std::int32_t(x - offset.x), std::int32_t(y - offset.y));
      d = blend_pixel(d, s);
    }
  }
}

image32 colorize_image(const image8& map, std::uint32_t a, std::uint32_t b) {
  image32 result(map.box, 0);
  // Opacities are mixed, not transparencies, then turned back: v = 128 between opaque a and clear
  // b gives opacity 127*255/255 = 127, so transparency 128.
  const std::uint32_t opacity_a = 255 - (a >> 24);
  const std::uint32_t opacity_b = 255 - (b >> 24);
  for (std::size_t i = 0; i < map.pixels.size(); ++i) {
    const std::uint32_t v = map.pixels[i];
    const auto mix = [v](std::uint32_t from, std::uint32_t to) {
      return ((255 - v) * from + v * to) / 255;
    };
    const std::uint32_t opacity = mix(opacity_a, opacity_b);
    result.pixels[i] =
        compose(255 - opacity, mix(channel(a, 16), channel(b, 16)),
                mix(channel(a, 8), channel(b, 8)), mix(channel(a, 0), channel(b, 0)));
  }
  return result;
}

image32 downscale_image(const image32& source, std::int32_t factor) {
  return downscale(source, factor);
}

image8 downscale_image(const image8& source, std::int32_t factor) {
  return downscale(source, factor);
}

}  // namespace tolvane
