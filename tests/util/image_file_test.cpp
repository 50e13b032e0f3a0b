/*
 * Tests the tolvane image readers and writers: the e5p format, the library's own bitmap format,
 * BMP files and the extension table that picks a loader or saver. Small helpers build files byte
 * by byte: le32 and le16 write little-endian words, e5p_header writes a 16-byte e5p header, and
 * bmp_file writes a BMP with a 40-byte or longer info header. failure_of runs a reader, catches
 * its parse_error and returns the attached description and stream position, so the error tables
 * can compare both. The BmpFromImageMagick tests turn generated PPM pictures into BMPs through
 * ImageMagick's convert via tool_pipe, and skip themselves when convert is missing.
 */
#include "util/image_file.hpp"

#include <gtest/gtest.h>

#include <algorithm>
#include <boost/exception/get_error_info.hpp>
#include <cstdlib>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "tests/util/tool_pipe.hpp"
#include "util/bin_istream.hpp"
#include "util/exception.hpp"
#include "util/log.hpp"

namespace {

using tolvane::image32;
using tolvane::point;

// A logger that keeps every (level, line) pair written to it; the extension tests expect a live
// instance to receive the warnings logged while it exists.
class capture_sink : public tolvane::logger {
 public:
  void write(int level, const std::string& line) override { lines.emplace_back(level, line); }
  std::vector<std::pair<int, std::string>> lines;
};

// Lowest byte first, so le32(0x100) gives the bytes 00 01 00 00.
std::string le32(std::uint32_t v) { return {char(v), char(v >> 8), char(v >> 16), char(v >> 24)}; }
// Only the low two bytes are kept, even though a 32-bit value is taken.
std::string le16(std::uint32_t v) { return {char(v), char(v >> 8)}; }

// Four magic bytes including a NUL, two 32-bit words that must be zero, then width and height as
// 16-bit big-endian values, 16 bytes in all; values above 65535 lose their high bits.
std::string e5p_header(int width, int height) {
  return std::string("e5p\0", 4) + le32(0) + le32(0) +
         std::string{char(width >> 8), char(width), char(height >> 8), char(height)};
}

// position is -2 when no stream_pos was attached or nothing was thrown, which keeps it apart from
// the -1 that some readers report.
struct failure {
  std::string description;
  int position;
};

// The description and byte position of the parse_error a reader throws.
template <typename Read>
failure failure_of(Read read) {
  try {
    read();
  } catch (const tolvane::parse_error& e) {
    // get_error_info returns a null pointer when the exception carries no value of that tag.
    const int* position = boost::get_error_info<tolvane::stream_pos>(e);
    return {*boost::get_error_info<tolvane::error_description>(e), position ? *position : -2};
  }
  // The reader returned normally; this description makes the failed expectation say so.
  return {"no failure", -2};
}

// Each pixel is a little-endian 16-bit value. With bit 15 set it reads as 0xFF000000 whatever the
// other bits are; otherwise it is 5-5-5 RGB. The expected values match channel*255/31 rounded
// down: 16 gives 131 (0x83), and 1 gives 8.
TEST(ImageFile, E5pPixels) {
  struct pixel_case {
    std::uint16_t raw;
    std::uint32_t expected;
  };
  const std::vector<pixel_case> cases = {
      {0x8000, 0xFF000000}, {0xFFFF, 0xFF000000}, {0x7FFF, 0x00FFFFFF}, {0x4210, 0x00838383},
      {0x0000, 0x00000000}, {0x7C00, 0x00FF0000}, {0x03E0, 0x0000FF00}, {0x0001, 0x00000008}};
  // One row, as wide as the table of cases.
  std::string file = e5p_header(static_cast<int>(cases.size()), 1);
  for (const auto& c : cases) file += le16(c.raw);
  const image32 picture = tolvane::read_e5p(file);
  // A box is left, top, right, bottom, so this one is one pixel row as wide as the table.
  ASSERT_EQ(picture.box, (tolvane::box{0, 0, int(cases.size()), 1}));
  for (std::size_t i = 0; i < cases.size(); ++i) {
    EXPECT_EQ(picture.pixels[i], cases[i].expected) << std::hex << cases[i].raw;
  }
}

// The stream form reads exactly one image and no more, so two images in a row can be read one
// after the other and the bytes that follow stay in the stream.
TEST(ImageFile, E5pStreamFormLeavesTheStreamAfterTheImage) {
  std::string two = e5p_header(2, 1) + le16(0x7FFF) + le16(0x8000);
  two += e5p_header(1, 2) + le16(0x001F) + le16(0x03E0) + "tail";
  std::istringstream stream(two);
  tolvane::bin_istream in(stream);
  const image32 first = tolvane::read_e5p(in);
  EXPECT_EQ(first.pixels, (std::vector<std::uint32_t>{0x00FFFFFF, 0xFF000000}));
  const image32 second = tolvane::read_e5p(in);
  EXPECT_EQ(second.box, (tolvane::box{0, 0, 1, 2}));
  EXPECT_EQ(second.pixels, (std::vector<std::uint32_t>{0x000000FF, 0x0000FF00}));
  std::string rest;
  // Reads the word that follows the second image, which shows the reader consumed nothing past it.
  stream >> rest;
  EXPECT_EQ(rest, "tail");
}

TEST(ImageFile, E5pStreamFormReportsPixelsTheStreamDoesNotHold) {
  // Two images, the second cut short: the first reads, the second fails where input ends.
  const std::string file = e5p_header(1, 1) + le16(0x7FFF) + e5p_header(2, 2) + le16(0);
  std::istringstream stream(file);
  tolvane::bin_istream in(stream);
  EXPECT_EQ(tolvane::read_e5p(in).pixels, (std::vector<std::uint32_t>{0x00FFFFFF}));
  const failure f = failure_of([&] { tolvane::read_e5p(in); });
  EXPECT_EQ(f.description, "Truncated e5p file.");
  // 16 + 2 + 16 + 2 = 36 bytes, the whole input, since the second image needs 8 pixel bytes and
  // has only 2.
  EXPECT_EQ(f.position, int(file.size()));
}

TEST(ImageFile, E5pEmptyImageIsTheHeaderAlone) {
  // With zero width or zero height no pixel bytes are needed, so the header alone is a whole file.
  EXPECT_TRUE(tolvane::read_e5p(e5p_header(0, 0)).pixels.empty());
  EXPECT_TRUE(tolvane::read_e5p(e5p_header(0, 300)).pixels.empty());
}

TEST(ImageFile, E5pErrors) {
  struct error_case {
    std::string file;
    std::string description;
    int position;
  };
  const std::string header = e5p_header(2, 2);
  // Extra data is reported where the image ends: 16 bytes for an empty image, 16 + 2*2*2 = 24 for
  // a 2 x 2 one. Both bad header words are reported at 12. A header cut at 14 bytes fails at 14; 7
  // of the 8 pixel bytes fail at 23; 46000 x 46000 with 100 pixel bytes fails at 16 + 100 = 116.
  const std::vector<error_case> cases = {
      {e5p_header(0, 0) + "x", "Extra data past end of e5p file.", 16},
      {header + std::string(8, '\0') + "xy", "Extra data past end of e5p file.", 24},
      {"E5p" + header.substr(3), "Not an e5p image file.", 3},
      {"e5p\1" + header.substr(4), "Not an e5p image file.", 4},
      {"e5", "Not an e5p image file.", -1},
      {header.substr(0, 4) + le32(1) + header.substr(8), "Invalid e5p header.", 12},
      {header.substr(0, 8) + le32(0x100) + header.substr(12), "Invalid e5p header.", 12},
      // A header cut short, or pixels the file does not hold, are reported where the
      // data ends, before any pixel memory is taken.
      {header.substr(0, 14), "Truncated e5p file.", 14},
      {header + std::string(7, '\0'), "Truncated e5p file.", 23},
      {e5p_header(46000, 46000) + std::string(100, '\0'), "Truncated e5p file.", 116},
  };
  for (const auto& c : cases) {
    const failure f = failure_of([&] { tolvane::read_e5p(c.file); });
    EXPECT_EQ(f.description, c.description) << c.file.size();
    EXPECT_EQ(f.position, c.position) << c.description;
  }
  // 65535 x 65535 pixels are more than any image holds.
  EXPECT_THROW(tolvane::read_e5p(e5p_header(65535, 65535)), std::length_error);
}

TEST(ImageFile, BitmapRoundTripsWithItsBoxAtTheOrigin) {
  // Box {-3, 5, 0, 7} is 3 wide and 2 high and not at the origin, so the test can check that the
  // written file drops the offset.
  image32 picture(tolvane::box{-3, 5, 0, 7}, 0);
  for (std::size_t i = 0; i < picture.pixels.size(); ++i) {
    // Multiplying by i + 1 makes values that differ in all four bytes, and the XOR sets the top
    // bit, so the top byte has to survive the round trip too.
    picture.pixels[i] = 0x01020304u * std::uint32_t(i + 1) ^ 0x80000000u;
  }
  const std::string file = tolvane::write_bitmap(picture);
  // A 28-byte header (16-byte magic, version 0, width 3, height 2) and then 3 * 2 pixels of 4
  // bytes each.
  ASSERT_EQ(file.size(), 28u + 4 * 6);
  EXPECT_EQ(file.substr(0, 28), std::string("Kestrove bitmap\0", 16) + le32(0) + le32(3) + le32(2));
  EXPECT_EQ(file.substr(28, 4), le32(picture.pixels[0]));
  const image32 back = tolvane::read_bitmap(file);
  EXPECT_EQ(back.box, (tolvane::box{0, 0, 3, 2}));
  EXPECT_EQ(back.pixels, picture.pixels);

  // An empty image also writes and reads back.
  EXPECT_TRUE(tolvane::read_bitmap(tolvane::write_bitmap(image32())).pixels.empty());
}

TEST(ImageFile, BitmapErrors) {
  const std::string magic("Kestrove bitmap\0", 16);
  const std::string good = magic + le32(0) + le32(1) + le32(1) + le32(0x00ABCDEF);
  struct error_case {
    std::string file;
    std::string description;
    int position;
  };
  // Bad magic is reported at 15 or 16 and an empty file at -1. A bad version is reported at 20,
  // after the version word, and either oversized dimension at 28, after both. Trailing data is
  // reported at 32, after the one pixel. Missing pixel bytes are reported at 28, where the pixels
  // start, and a file that ends inside the height word fails at 26.
  const std::vector<error_case> cases = {
      {"kestrove bitmap" + good.substr(15), "Not a kestrove bitmap.", 15},
      {std::string("Kestrove bitmapX") + good.substr(16), "Not a kestrove bitmap.", 16},
      {"", "Not a kestrove bitmap.", -1},
      {magic + le32(1) + good.substr(20), "Unsupported bitmap version.", 20},
      {magic + le32(0) + le32(131072) + le32(1), "Unreasonably large bitmap.", 28},
      {magic + le32(0) + le32(1) + le32(0xFFFFFFFF), "Unreasonably large bitmap.", 28},
      {good + "!", "Extra data past end of bitmap.", 32},
      {good.substr(0, 31), "Truncated bitmap.", 28},
      {good.substr(0, 26), "Truncated bitmap.", 26},
      {magic + le32(0) + le32(40000) + le32(40000) + "tiny", "Truncated bitmap.", 28},
  };
  for (const auto& c : cases) {
    const failure f = failure_of([&] { tolvane::read_bitmap(c.file); });
    EXPECT_EQ(f.description, c.description) << c.file.size();
    EXPECT_EQ(f.position, c.position) << c.description;
  }
  // 131071 passes the dimension check that rejects 131072, but 131071 x 131071 pixels then throws
  // length_error.
  EXPECT_THROW(tolvane::read_bitmap(magic + le32(0) + le32(131071) + le32(131071)),
               std::length_error);
}

TEST(ImageFile, ExtensionTable) {
  // The match is exact and case-sensitive, with no leading dot.
  EXPECT_TRUE(tolvane::is_image_extension("bmp"));
  EXPECT_TRUE(tolvane::is_image_extension("bitmap"));
  EXPECT_TRUE(tolvane::is_image_extension("e5p"));
  EXPECT_FALSE(tolvane::is_image_extension("BMP"));
  EXPECT_FALSE(tolvane::is_image_extension(".bmp"));
  EXPECT_FALSE(tolvane::is_image_extension(""));

  const image32 picture(tolvane::box{0, 0, 2, 1}, 0x00445566);
  const std::string bitmap = tolvane::write_bitmap(picture);
  struct save_case {
    std::string extension;
    std::string expected;
    bool warns;
  };
  // "bitmap" writes the bitmap format and "bmp" gives an empty result, both without a warning.
  // "e5p" and "png" write the bitmap format and log a warning.
  const std::vector<save_case> saves = {
      {"bitmap", bitmap, false}, {"bmp", "", false}, {"e5p", bitmap, true}, {"png", bitmap, true}};
  for (const auto& c : saves) {
    // A new sink for each case, so each case counts only its own warnings.
    capture_sink sink;
    EXPECT_EQ(tolvane::save_image(picture, c.extension), c.expected) << c.extension;
    if (c.warns) {
      ASSERT_EQ(sink.lines.size(), 1u);
      // Warnings are logged at level 2.
      EXPECT_EQ(sink.lines[0].first, 2);
      EXPECT_NE(
          sink.lines[0].second.find("Unrecognized image file extension: '" + c.extension + "'.\n"),
          std::string::npos);
    } else {
      EXPECT_TRUE(sink.lines.empty()) << c.extension;
    }
  }

  capture_sink sink;
  EXPECT_EQ(tolvane::load_image(bitmap, "bitmap").pixels, picture.pixels);
  EXPECT_EQ(tolvane::load_image(e5p_header(1, 1) + le16(0x7FFF), "e5p").pixels[0], 0x00FFFFFFu);
  EXPECT_TRUE(sink.lines.empty());
  // An unknown extension still loads, here as a bitmap, after one warning.
  EXPECT_EQ(tolvane::load_image(bitmap, "Bitmap").pixels, picture.pixels);
  ASSERT_EQ(sink.lines.size(), 1u);
  EXPECT_NE(sink.lines[0].second.find("Unrecognized image file extension: 'Bitmap'."),
            std::string::npos);
  // The extension chooses the reader, so a BMP-like start gives a parse_error when read as a
  // bitmap.
  EXPECT_THROW(tolvane::load_image("BMxx", "bitmap"), tolvane::parse_error);
}

// ----- BMP -----

// A small picture with distinct colours, as ImageMagick takes it (binary PPM).
struct rgb_picture {
  int width;
  int height;
  std::vector<std::uint32_t> pixels;  // 0x00RRGGBB, rows from the top

  // Binary P6 with a maximum value of 255: a text header, then three bytes for each pixel in red,
  // green, blue order.
  std::string ppm() const {
    std::string file = "P6\n" + std::to_string(width) + " " + std::to_string(height) + "\n255\n";
    for (const std::uint32_t p : pixels) {
      file += {char(p >> 16), char(p >> 8), char(p)};
    }
    return file;
  }
};

// Pixel i gets colour k = i % colours, with each channel a fixed linear function of k taken mod
// 256: k = 0 gives 0x000B03FF and k = 1 gives 0x00305ECA.
rgb_picture sample_picture(int width, int height, int colours) {
  rgb_picture picture{width, height, {}};
  for (int i = 0; i < width * height; ++i) {
    const std::uint32_t k = std::uint32_t(i % colours);
    picture.pixels.push_back(((k * 37 + 11) & 0xFF) << 16 | ((k * 91 + 3) & 0xFF) << 8 |
                             ((255 - k * 53) & 0xFF));
  }
  return picture;
}

// The input goes to convert's standard input; a nonzero status is recorded as a non-fatal failure,
// and the output is returned anyway.
std::string convert(const std::string& input, const std::string& arguments) {
  const tool_pipe::result r = tool_pipe::run("convert " + arguments, input);
  EXPECT_EQ(r.status, 0) << arguments;
  return r.output;
}

// Little-endian 32-bit value starting at byte at.
std::uint32_t u32_at(const std::string& s, std::size_t at) {
  return std::uint32_t(std::uint8_t(s[at])) | std::uint32_t(std::uint8_t(s[at + 1])) << 8 |
         std::uint32_t(std::uint8_t(s[at + 2])) << 16 |
         std::uint32_t(std::uint8_t(s[at + 3])) << 24;
}

// The same BMP stored top-down: negative height, rows in the other order.
std::string top_down(const std::string& bmp) {
  // Pixel data offset, width, height and bit depth at their places in a BMP with an info header of
  // 40 bytes or more.
  const std::uint32_t offset = u32_at(bmp, 10);
  const std::int32_t width = std::int32_t(u32_at(bmp, 18));
  const std::int32_t height = std::int32_t(u32_at(bmp, 22));
  const std::uint32_t bits = std::uint8_t(bmp[28]) | std::uint8_t(bmp[29]) << 8;
  // Rows are padded to 4 bytes: 5 pixels at 24 bits are 15 bytes and take a 16-byte row.
  const std::size_t row = (std::size_t(width) * bits / 8 + 3) / 4 * 4;
  std::string flipped =
      bmp.substr(0, 22) + le32(std::uint32_t(-height)) + bmp.substr(26, offset - 26);
  // Appends the rows last to first, so the picture is the same once the reader honours the
  // negative height.
  for (int i = height - 1; i >= 0; --i) flipped += bmp.substr(offset + i * row, row);
  return flipped;
}

class BmpFromImageMagick : public ::testing::Test {
 protected:
  void SetUp() override {
    // GTEST_SKIP in SetUp stops the test body from running.
    if (!tool_pipe::available("convert")) GTEST_SKIP() << "ImageMagick is not installed";
  }

  static void expect_pixels(const image32& read, const rgb_picture& expected,
                            const std::string& what) {
    // ASSERT stops here on a size mismatch, so the pixel comparison never sees vectors of
    // different lengths.
    ASSERT_EQ(read.box, (tolvane::box{0, 0, expected.width, expected.height})) << what;
    // The expected pixels have a zero top byte, so the reader must give 0 there even for 32-bit
    // files written with alpha.
    EXPECT_EQ(read.pixels, expected.pixels) << what;
  }
};

TEST_F(BmpFromImageMagick, TrueColourLayouts) {
  struct layout_case {
    const char* arguments;
    std::uint32_t header_size;
    std::uint32_t bits;
  };
  // BMP2 has the 12-byte core header, BMP3 the 40-byte one, BMP a 124-byte one whose
  // 32-bit form carries bit-field masks.
  const std::vector<layout_case> layouts = {
      {"ppm:- BMP3:-", 40, 24},
      {"ppm:- BMP2:-", 12, 24},
      {"ppm:- BMP:-", 124, 24},
      {"ppm:- -alpha on BMP:-", 124, 32},
      {"ppm:- -alpha on -define bmp3:alpha=true BMP3:-", 40, 32},
  };
  // Widths 1 to 4 cover every amount of row padding for 24-bit rows.
  for (const point size : {point{1, 4}, point{2, 3}, point{3, 2}, point{5, 3}, point{4, 1}}) {
    const rgb_picture picture = sample_picture(size.x, size.y, 1000);
    for (const auto& layout : layouts) {
      const std::string bmp = convert(picture.ppm(), layout.arguments);
      ASSERT_GE(bmp.size(), 30u);
      const std::string what = std::string(layout.arguments) + " " + std::to_string(size.x);
      // The header size is at offset 14. The bit depth is at 24 in the 12-byte core header, which
      // has 16-bit width and height, and at 28 otherwise. A layout from convert that differs from
      // the table is reported as such instead of as wrong pixels.
      if (u32_at(bmp, 14) != layout.header_size ||
          std::uint8_t(bmp[layout.header_size == 12 ? 24 : 28]) != layout.bits) {
        ADD_FAILURE() << "unexpected layout from " << what;
        continue;
      }
      expect_pixels(tolvane::read_bmp(bmp), picture, what);
      // top_down reads 32-bit width and height fields, so the core-header layout is not flipped.
      if (layout.header_size != 12)
        expect_pixels(tolvane::read_bmp(top_down(bmp)), picture, what + " top-down");
    }
  }
}

TEST_F(BmpFromImageMagick, PalettedImages) {
  // 200 colours take an 8-bit palette, which follows the whole header however long it is.
  const rgb_picture picture = sample_picture(15, 14, 200);
  struct header_case {
    const char* arguments;
    std::uint32_t header_size;
  };
  const std::vector<header_case> headers = {
      {"ppm:- -type palette -compress none BMP3:-", 40},
      {"ppm:- -type palette -compress none -intent undefined BMP:-", 108},
      {"ppm:- -type palette -compress none BMP:-", 124},
  };
  for (const auto& c : headers) {
    const std::string bmp = convert(picture.ppm(), c.arguments);
    ASSERT_GE(bmp.size(), 30u);
    ASSERT_EQ(u32_at(bmp, 14), c.header_size) << c.arguments;
    ASSERT_EQ(std::uint8_t(bmp[28]), 8) << c.arguments;
    expect_pixels(tolvane::read_bmp(bmp), picture, c.arguments);
    expect_pixels(tolvane::read_bmp(top_down(bmp)), picture, std::string(c.arguments) + " top-down");
  }
  // ImageMagick's default for palettes is run-length compressed, which is refused.
  const std::string rle = convert(picture.ppm(), "ppm:- -type palette BMP3:-");
  // The compression field at offset 30 is 1, run-length coding for 8-bit pixels.
  ASSERT_EQ(u32_at(rle, 30), 1u);
  EXPECT_EQ(failure_of([&] { tolvane::read_bmp(rle); }).description,
            "Compressed BMP files not supported.");

  // Below 8 bits nothing is decoded: black, at the right size.
  const rgb_picture few = sample_picture(5, 3, 2);
  const std::string one_bit = convert(few.ppm(), "ppm:- -monochrome BMP3:-");
  ASSERT_EQ(std::uint8_t(one_bit[28]), 1);
  // A 1-bit file reads as all-zero pixels, with the box still 5 x 3.
  const rgb_picture black{5, 3, std::vector<std::uint32_t>(15, 0)};
  expect_pixels(tolvane::read_bmp(one_bit), black, "1-bit");
}

TEST_F(BmpFromImageMagick, SixteenBitBitFields) {
  const rgb_picture picture = sample_picture(5, 3, 1000);
  for (const char* subtype : {"RGB565", "RGB555"}) {
    const std::string bmp =
        convert(picture.ppm(), std::string("ppm:- -define bmp:subtype=") + subtype + " BMP:-");
    ASSERT_EQ(std::uint8_t(bmp[28]), 16);
    // ImageMagick's own reading of the file it wrote; 5- and 6-bit channels scale to 8 bits
    // with rounding there and rounding down here.
    const std::string ppm = convert(bmp, "bmp:- -depth 8 ppm:-");
    // The last 45 bytes are the 15 pixels, whatever the length of the PPM header.
    const std::string expected_bytes = ppm.substr(ppm.size() - 3 * 15);
    const image32 read = tolvane::read_bmp(bmp);
    ASSERT_EQ(read.pixels.size(), 15u);
    for (int i = 0; i < 15; ++i) {
      for (int c = 0; c < 3; ++c) {
        // c = 0, 1, 2 picks red, green, blue at shifts 16, 8, 0.
        const int ours = int((read.pixels[i] >> (16 - 8 * c)) & 0xFF);
        const int theirs = std::uint8_t(expected_bytes[i * 3 + c]);
        EXPECT_NEAR(ours, theirs, 1) << subtype << " pixel " << i << " channel " << c;
      }
    }
  }
}

// A hand-made BMP with the 40-byte info header, or a longer one whose extra fields are 0.
std::string bmp_file(std::int32_t width, std::int32_t height, int bits, std::uint32_t compression,
                     const std::string& between, const std::string& pixels,
                     std::uint32_t colours_used = 0, std::uint32_t header_size = 40) {
  // The pixels follow the 14-byte file header, the info header and whatever lies between: 54 bytes
  // for a 40-byte header with nothing between.
  const std::uint32_t offset = 14 + header_size + std::uint32_t(between.size());
  // The file header: "BM", total size, a reserved zero and the pixel offset. Then the info header:
  // its size, width, height, one plane, bits, compression, four zero or caller-given words
  // (colours used is the fifth), then zeros to header_size.
  return "BM" + le32(offset + std::uint32_t(pixels.size())) + le32(0) + le32(offset) +
         le32(header_size) + le32(std::uint32_t(width)) + le32(std::uint32_t(height)) + le16(1) +
         le16(bits) + le32(compression) + le32(0) + le32(0) + le32(0) + le32(colours_used) +
         le32(0) + std::string(header_size - 40, '\0') + between + pixels;
}

TEST(Bmp, MasksAndPalettes) {
  // One 32-bit pixel 0x11223344 under various masks.
  struct mask_case {
    std::uint32_t compression;
    std::string masks;
    std::uint32_t expected;
  };
  // The pixel's bytes are 44 33 22 11. Without masks the top byte is dropped. A 16-bit mask such
  // as 0xFFFF scales 0x3344 = 13124 to 13124*255/65535 rounded down, 51 = 0x33.
  const std::vector<mask_case> cases = {
      {0, "", 0x00223344},
      {3, le32(0xFF0000) + le32(0xFF00) + le32(0xFF), 0x00223344},
      {3, le32(0xFF) + le32(0xFF00) + le32(0xFF0000), 0x00443322},
      {3, le32(0) + le32(0) + le32(0xF), 0x00000044},  // 4 of 15 scaled to 68
      // A mask with bit 31 set scales without overflow.
      {3, le32(0xFF000000) + le32(0) + le32(0x0000FFFF), 0x00110033},
      // Masks are read with no compression too when something lies before the pixels.
      {0, le32(0xFF) + le32(0) + le32(0), 0x00440000},
  };
  for (const auto& c : cases) {
    const std::string file = bmp_file(1, 1, 32, c.compression, c.masks, le32(0x11223344));
    EXPECT_EQ(tolvane::read_bmp(file).pixels[0], c.expected) << std::hex << c.expected;
  }

  // 8 bits with three palette entries: indexes past the entries the file has are black.
  const std::string palette = le32(0xAA0000FF) + le32(0x0000FF00) + le32(0x00FF0000);
  // Five index bytes padded with "xyz" to an 8-byte row; indexes 3 and 0xFF lie past the three
  // entries given.
  const std::string file = bmp_file(5, 1, 8, 0, palette, std::string("\0\1\2\3\xFF", 5) + "xyz", 3);
  EXPECT_EQ(tolvane::read_bmp(file).pixels,
            (std::vector<std::uint32_t>{0x000000FF, 0x0000FF00, 0x00FF0000, 0, 0}));
  // Longer headers (OS/2's 64 bytes, the 108- and 124-byte Windows ones) put the palette
  // after their last byte.
  for (const std::uint32_t header_size : {64u, 108u, 124u}) {
    const std::string longer =
        bmp_file(3, 1, 8, 0, palette, std::string("\2\0\1\0", 4), 3, header_size);
    EXPECT_EQ(tolvane::read_bmp(longer).pixels,
              (std::vector<std::uint32_t>{0x00FF0000, 0x000000FF, 0x0000FF00}))
        << header_size;
  }
  // A count of colours beyond 256 reads the first 256 entries only.
  std::string big_palette;
  for (int i = 0; i < 256; ++i) big_palette += le32(std::uint32_t(i));
  // The index 0x7F selects entry 127, whose value is 0x7F; "xyz" pads the row to 4 bytes.
  const std::string many = bmp_file(1, 1, 8, 0, big_palette, std::string(1, '\x7F') + "xyz", 70000);
  EXPECT_EQ(tolvane::read_bmp(many).pixels[0], 0x0000007Fu);

  // 16 bits packed right after the header: 5-5-5 by default.
  EXPECT_EQ(tolvane::read_bmp(bmp_file(1, 1, 16, 0, "", le16(0x7C1F) + "xy")).pixels[0],
            0x00FF00FFu);
}

TEST(Bmp, UndecodedDepthsMustHoldTheirPixels) {
  // Depths that are not decoded read as black, but only when the file has room for the
  // pixels its header claims; a short file fails before any image is made.
  struct depth_case {
    int bits;
    std::int32_t width, height;
    std::size_t pixel_bytes;
    bool holds;
  };
  // Rows round the bits up to bytes and then up to 4 bytes, and only the last row may lack
  // padding. 17 pixels at 2 bits are 34 bits, so 5 bytes in an 8-byte row; two rows need 8 + 5 =
  // 13 bytes. 64 bits leaves no padding, so 2 x 2 needs all 32 bytes.
  const std::vector<depth_case> cases = {
      // 5 pixels of 1 bit take a 4-byte row; the last row's padding may be missing.
      {1, 5, 3, 12, true},
      {1, 5, -3, 9, true},
      {1, 5, 3, 8, false},
      {2, 17, 2, 13, true},
      {2, 17, 2, 12, false},
      {4, 9, 2, 13, true},
      {4, 9, 2, 12, false},
      {64, 2, 2, 32, true},
      {64, 2, 2, 31, false},
      // A depth of 0 still takes a bit a pixel.
      {0, 33, 1, 5, true},
      {0, 33, 1, 4, false},
      {0, 46000, 46000, 0, false},
      {30000, 3000, 3000, 100, false},
      // A 62-byte 1-bit file claiming 46000 x 46000, 8.4 GB of pixels.
      {1, 46000, 46000, 0, false},
      {1, 20000, 20000, 0, false},
  };
  for (const auto& c : cases) {
    // 2^bits palette entries of 4 bytes each for depths up to 8, one entry for depth 0, and none
    // above 8.
    const std::string palette = c.bits <= 8 ? std::string(4u << c.bits, '\0') : "";
    const std::string file =
        bmp_file(c.width, c.height, c.bits, 0, palette, std::string(c.pixel_bytes, '\xFF'));
    const std::string what = std::to_string(c.bits) + " bits, " + std::to_string(c.width) +
                             " x " + std::to_string(c.height);
    if (c.holds) {
      const image32 picture = tolvane::read_bmp(file);
      EXPECT_EQ(picture.box, (tolvane::box{0, 0, c.width, std::abs(c.height)})) << what;
      EXPECT_EQ(std::count(picture.pixels.begin(), picture.pixels.end(), 0u),
                std::ptrdiff_t(picture.pixels.size()))
          << what;
    } else {
      const failure f = failure_of([&] { tolvane::read_bmp(file); });
      EXPECT_EQ(f.description, "Truncated bmp file.") << what;
      // Reported where the pixels start: 54 header bytes plus the palette.
      EXPECT_EQ(f.position, int(54 + palette.size())) << what;
    }
  }

  // No rows to read when they are empty, however many the header claims.
  const image32 no_columns = tolvane::read_bmp(bmp_file(0, INT32_MAX, 24, 0, "", ""));
  EXPECT_EQ(no_columns.box, (tolvane::box{0, 0, 0, INT32_MAX}));
  EXPECT_TRUE(no_columns.pixels.empty());
}

TEST(Bmp, Errors) {
  const std::string good = bmp_file(2, 2, 24, 0, "", std::string(16, '\x10'));
  struct error_case {
    std::string file;
    std::string description;
  };
  // Compression 1 and 4 are both refused. The truncations cut off pixel bytes, end inside the info
  // header, fall far short of a large image in either row order, cut an 8-bit file to 60 bytes, or
  // give a pixel offset past the end of the file.
  const std::vector<error_case> cases = {
      {"", "Missing bmp file marker."},
      {"BN" + good.substr(2), "Missing bmp file marker."},
      {bmp_file(2, 2, 24, 1, "", std::string(16, '\0')), "Compressed BMP files not supported."},
      {bmp_file(2, 2, 8, 4, "", std::string(16, '\0')), "Compressed BMP files not supported."},
      // Pixel data, palettes and headers the file does not hold.
      {good.substr(0, good.size() - 3), "Truncated bmp file."},
      {good.substr(0, 40), "Truncated bmp file."},
      {bmp_file(30000, 30000, 32, 0, "", "tiny"), "Truncated bmp file."},
      {bmp_file(30000, -30000, 24, 0, "", "tiny"), "Truncated bmp file."},
      {bmp_file(2, 2, 8, 0, le32(0), std::string(8, '\0')).substr(0, 60), "Truncated bmp file."},
      {"BM" + le32(0) + le32(0) + le32(0xFFFFFFF0) + good.substr(14), "Truncated bmp file."},
  };
  for (const auto& c : cases) {
    const failure f = failure_of([&] { tolvane::read_bmp(c.file); });
    EXPECT_EQ(f.description, c.description) << c.file.size();
  }
  // The last row's padding may be missing.
  EXPECT_EQ(tolvane::read_bmp(good.substr(0, good.size() - 2)).pixels.size(), 4u);
  // A negative width is refused with length_error rather than a parse error.
  EXPECT_THROW(tolvane::read_bmp(bmp_file(-2, 2, 24, 0, "", std::string(16, '\0'))),
               std::length_error);
  // INT32_MIN has no positive counterpart in a 32-bit int, and unlike INT32_MAX rows it throws
  // even with width 0.
  EXPECT_THROW(tolvane::read_bmp(bmp_file(0, INT32_MIN, 24, 0, "", "")), std::length_error);
  EXPECT_TRUE(tolvane::read_bmp(bmp_file(0, 0, 24, 0, "", "")).pixels.empty());
}

}  // namespace
