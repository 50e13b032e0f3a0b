// The image readers over arbitrary bytes; the first byte chooses the reader: the e5p file,
// e5p images one after another on a stream, the "Kestrove bitmap" or BMP. A returned image
// must hold width x height pixels from (0, 0), with the pixel values its format can give (a
// BMP image the width and row count its header gives), and must survive a "Kestrove bitmap"
// round trip; a rejected file must be a parse_error with a description (or std::length_error
// for a size the image type cannot hold).
// Seeds: tools/make_util_fuzz_seeds.sh (ImageMagick for BMP, the library's writer for bitmaps).
#include <boost/exception/get_error_info.hpp>
#include <cstdint>
#include <sstream>
#include <stdexcept>
#include <string>

#include "tests/fuzz/support/fuzz_check.hpp"
#include "util/bin_istream.hpp"
#include "util/exception.hpp"
#include "util/image_file.hpp"

namespace {

constexpr std::size_t max_input = 64 * 1024;
constexpr std::size_t bitmap_header_size = 28;
constexpr std::size_t e5p_header_size = 16;

void check_shape(const tolvane::image32& picture) {
  FUZZ_CHECK(picture.box.x0 == 0 && picture.box.y0 == 0);
  FUZZ_CHECK(picture.width() >= 0 && picture.height() >= 0);
  FUZZ_CHECK(picture.pixels.size() == std::size_t(picture.width()) * std::size_t(picture.height()));
  FUZZ_CHECK(picture.stride == picture.width() && picture.step == 1);
}

void check_round_trip(const tolvane::image32& picture) {
  const std::string file = tolvane::write_bitmap(picture);
  FUZZ_CHECK(file.size() == bitmap_header_size + 4 * picture.pixels.size());
  const tolvane::image32 again = tolvane::read_bitmap(file);
  FUZZ_CHECK(again.box == picture.box);
  FUZZ_CHECK(again.pixels == picture.pixels);
}

// A 5-bit channel stretched to 0-255 takes only the values c * 255 / 31.
bool is_e5p_channel(std::uint32_t value) {
  for (std::uint32_t c = 0; c < 32; ++c)
    if (c * 255 / 31 == value) return true;
  return false;
}

void check_e5p_pixels(const tolvane::image32& picture) {
  for (const std::uint32_t pixel : picture.pixels) {
    if (pixel == 0xFF000000) continue;
    FUZZ_CHECK(pixel >> 24 == 0);
    FUZZ_CHECK(is_e5p_channel(pixel >> 16 & 0xFF) && is_e5p_channel(pixel >> 8 & 0xFF) &&
               is_e5p_channel(pixel & 0xFF));
  }
}

// The size a BMP file's header gives, read apart from the reader: after the 14-byte file
// header, the header size, then a 16-bit width and height for the 12-byte core header or
// 32-bit ones for every longer header. A negative height marks rows stored top down.
std::uint32_t little_endian(const std::string& data, std::size_t at, int bytes) {
  std::uint32_t value = 0;
  for (int i = bytes - 1; i >= 0; --i) value = value << 8 | std::uint8_t(data[at + i]);
  return value;
}

void check_bmp_size(const tolvane::image32& picture, const std::string& data) {
  FUZZ_CHECK(data.size() >= 26);
  std::int64_t width = 0;
  std::int64_t rows = 0;
  if (little_endian(data, 14, 4) == 12) {
    width = little_endian(data, 18, 2);
    rows = little_endian(data, 20, 2);
  } else {
    width = std::int32_t(little_endian(data, 18, 4));
    const std::int64_t height = std::int32_t(little_endian(data, 22, 4));
    rows = height < 0 ? -height : height;
  }
  FUZZ_CHECK(picture.width() == width && picture.height() == rows);
}

tolvane::image32 read_one(int reader, const std::string& data) {
  switch (reader) {
    case 0: {
      tolvane::image32 picture = tolvane::read_e5p(data);
      FUZZ_CHECK(data.size() == e5p_header_size + 2 * picture.pixels.size());
      check_e5p_pixels(picture);
      return picture;
    }
    case 1: {
      tolvane::image32 picture = tolvane::read_bitmap(data);
      // The format has one spelling for each image.
      FUZZ_CHECK(tolvane::write_bitmap(picture) == data);
      return picture;
    }
    default: {
      tolvane::image32 picture = tolvane::read_bmp(data);
      check_bmp_size(picture, data);
      for (const std::uint32_t pixel : picture.pixels) FUZZ_CHECK(pixel >> 24 == 0);
      return picture;
    }
  }
}

// e5p images back to back on one stream: each read must stop where its image ends.
void read_e5p_stream(const std::string& data) {
  std::istringstream stream(data);
  tolvane::bin_istream in(stream);
  std::size_t at = 0;
  while (stream.peek() != std::char_traits<char>::eof()) {
    const tolvane::image32 picture = tolvane::read_e5p(in);
    check_shape(picture);
    check_e5p_pixels(picture);
    at += e5p_header_size + 2 * picture.pixels.size();
    FUZZ_CHECK(stream.tellg() == std::streampos(at));
  }
}

bool has_description(const tolvane::parse_error& e) {
  const std::string* description = boost::get_error_info<tolvane::error_description>(e);
  return description != nullptr && !description->empty();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  if (size == 0 || size > max_input) return 0;
  const std::string data(reinterpret_cast<const char*>(bytes) + 1, size - 1);
  const int reader = bytes[0] % 4;
  try {
    if (reader == 3) {
      read_e5p_stream(data);
      return 0;
    }
    const tolvane::image32 picture = read_one(reader, data);
    check_shape(picture);
    check_round_trip(picture);
  } catch (const tolvane::parse_error& e) {
    FUZZ_CHECK(has_description(e));
  } catch (const std::length_error&) {
  }
  return 0;
}
