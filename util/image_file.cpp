#include "util/image_file.hpp"

#include <algorithm>
#include <array>
#include <sstream>

#include "util/bin_ostream.hpp"
#include "util/log.hpp"

namespace tolvane {

namespace {

const char bitmap_magic[] = "Kestrove bitmap";
constexpr std::size_t bitmap_magic_size = 15;
constexpr std::uint32_t bitmap_size_limit = 131071;
constexpr std::uint64_t bitmap_header_size = 28;

// Reads exhausted the input: report where it ended (a failed stream would report -1).
[[noreturn]] void fail_truncated(std::istream& stream, const bin_istream& in,
                                 const std::string& message) {
  stream.clear();
  in.fail(message);
}

// Reads count bytes, growing the buffer only as fast as the input delivers them, so a
// damaged size cannot make it allocate far more than the input holds.
bool read_bytes(std::istream& stream, std::uint64_t count, std::string& bytes) {
  constexpr std::uint64_t chunk_size = 1 << 20;
  bytes.clear();
  while (count > 0) {
    const std::size_t chunk = static_cast<std::size_t>(std::min(count, chunk_size));
    const std::size_t old_size = bytes.size();
    bytes.resize(old_size + chunk);
    stream.read(&bytes[old_size], static_cast<std::streamsize>(chunk));
    if (static_cast<std::size_t>(stream.gcount()) < chunk) return false;
    count -= chunk;
  }
  return true;
}

// Bit 15 marks a see-through pixel (top byte is transparency, not opacity); the rest is 5
// bits each of red, green and blue, stretched to 0-255.
std::uint32_t e5p_pixel(std::uint32_t value) {
  if (value & 0x8000) return 0xFF000000;
  const auto scale = [](std::uint32_t c) { return (c & 0x1F) * 255 / 31; };
  return scale(value >> 10) << 16 | scale(value >> 5) << 8 | scale(value);
}

// A format's magic text and the zero byte after it; anything else is not that format.
void expect_magic(bin_istream& in, const std::string& magic, const std::string& message) {
  std::string found(magic.size(), '\0');
  for (char& c : found) in.read_u8(c);
  if (found != magic) in.fail(message);
  std::uint8_t terminator = 0;
  in.read_u8(terminator);
  if (terminator != 0) in.fail(message);
}

// The rest of a whole-file read must be empty; the error names the first extra byte.
void expect_end(std::istream& stream, const bin_istream& in, const std::string& message) {
  if (stream.peek() != std::char_traits<char>::eof()) in.fail(message);
}

// One colour channel of a BMP pixel, described by its mask.
struct bmp_channel {
  explicit bmp_channel(std::uint32_t mask_bits)
      : mask(mask_bits),
        shift(mask_bits == 0 ? 0 : __builtin_ctz(mask_bits)),
        maximum(mask_bits >> shift) {}

  // 64-bit products: masks of any width, bit 31 included, scale without overflow.
  std::uint32_t value(std::uint32_t raw) const {
    if (mask == 0) return 0;
    return static_cast<std::uint32_t>(std::uint64_t((raw & mask) >> shift) * 255 / maximum);
  }

  std::uint32_t mask;
  int shift;
  std::uint32_t maximum;
};

std::uint32_t bmp_bytes_per_pixel(std::uint32_t bits_per_pixel) {
  switch (bits_per_pixel) {
    case 8:
      return 1;
    case 15:
    case 16:
      return 2;
    case 24:
      return 3;
    case 32:
      return 4;
    default:
      return 0;  // unsupported depths read nothing and stay black
  }
}

// Bits one pixel takes in the file: 15-bit pixels are stored in 16, and every depth takes at
// least 1, so that no header can claim pixels that need no bytes.
std::uint64_t bmp_stored_bits(std::uint16_t bits_per_pixel) {
  if (bits_per_pixel == 15) return 16;
  return std::max<std::uint64_t>(bits_per_pixel, 1);
}

// Rows are padded to whole 32-bit words.
std::uint64_t bmp_row_stride(std::int64_t width, std::uint16_t bits_per_pixel) {
  return (std::uint64_t(width) * bmp_stored_bits(bits_per_pixel) + 31) / 32 * 4;
}

// The bytes the pixel data needs, of which the last row's padding may be missing. The size
// has passed image_element_count, so width and width x rows are below 2^31 and, with at
// most 2^16 bits a pixel, every product here stays below 2^48.
std::uint64_t bmp_pixel_area(std::int64_t width, std::int64_t rows, std::uint16_t bits_per_pixel) {
  if (rows == 0) return 0;
  const std::uint64_t last_row = (std::uint64_t(width) * bmp_stored_bits(bits_per_pixel) + 7) / 8;
  return bmp_row_stride(width, bits_per_pixel) * std::uint64_t(rows - 1) + last_row;
}

// What a BMP file says about itself before its palette: the file header and either the
// old 12-byte core header or the longer info header, whose extra fields are zero for core.
struct bmp_header {
  std::uint32_t data_offset = 0;
  std::uint32_t header_size = 0;
  bool core = false;
  std::int64_t width = 0;
  std::int64_t height = 0;
  std::uint16_t bits_per_pixel = 0;
  std::uint32_t compression = 0;
  std::uint32_t colours_used = 0;
};

bmp_header read_bmp_header(bin_istream& in) {
  char marker[2];
  in.read_u8(marker[0]);
  in.read_u8(marker[1]);
  if (marker[0] != 'B' || marker[1] != 'M') in.fail("Missing bmp file marker.");

  bmp_header header;
  std::uint32_t ignored = 0;
  in.read_u32(ignored);  // file size
  in.read_u32(ignored);  // reserved
  in.read_u32(header.data_offset);
  in.read_u32(header.header_size);
  header.core = header.header_size == 12;
  // The two headers differ in the width of the size fields and in the fields after the
  // depth, which only the info header has.
  if (header.core) {
    std::uint16_t w = 0;
    std::uint16_t h = 0;
    in.read_u16(w);
    in.read_u16(h);
    header.width = w;
    header.height = h;
  } else {
    std::int32_t w = 0;
    std::int32_t h = 0;
    in.read_i32(w);
    in.read_i32(h);
    header.width = w;
    header.height = h;
  }
  std::uint16_t planes = 0;
  in.read_u16(planes);
  in.read_u16(header.bits_per_pixel);
  if (header.core) return header;
  in.read_u32(header.compression);
  for (int i = 0; i < 3; ++i) in.read_u32(ignored);  // image size, resolutions
  in.read_u32(header.colours_used);
  in.read_u32(ignored);  // important colours
  return header;
}

// Red, green and blue. Uncompressed files with the pixels right after the headers use the
// fixed layouts; everything else of 15, 16 or 32 bits stores its masks.
std::array<bmp_channel, 3> read_bmp_channels(bin_istream& in, const bmp_header& header) {
  std::uint32_t masks[3] = {0xFF0000, 0x00FF00, 0x0000FF};
  const std::uint16_t bits = header.bits_per_pixel;
  const bool packed_data =
      std::uint64_t(header.data_offset) == std::uint64_t(header.header_size) + 14;
  if (header.compression == 0 && packed_data) {
    if (bits == 15 || bits == 16) {
      masks[0] = 0x7C00;
      masks[1] = 0x03E0;
      masks[2] = 0x001F;
    }
  } else if (bits == 15 || bits == 16 || bits == 32) {
    for (std::uint32_t& mask : masks) in.read_u32(mask);
  }
  return {bmp_channel(masks[0]), bmp_channel(masks[1]), bmp_channel(masks[2])};
}

// An index byte reaches 256 entries at most; entries the file does not have are black.
using bmp_palette = std::array<std::uint32_t, 256>;

// The palette follows the whole header, of which only the first 40 bytes are read, and the
// masks, which lie after a 40-byte header but inside the longer ones.
void seek_bmp_palette(std::istream& stream, const bmp_header& header) {
  const std::streamoff header_end = 14 + std::streamoff(header.header_size);
  if (stream && stream.tellg() < header_end) stream.seekg(header_end);
}

bmp_palette read_bmp_palette(bin_istream& in, const bmp_header& header) {
  const std::uint16_t bits = header.bits_per_pixel;
  const std::uint64_t entry_count =
      header.colours_used != 0 ? header.colours_used : (bits <= 8 ? 1u << bits : 0u);
  bmp_palette palette = {};
  if (entry_count == 0) return palette;
  seek_bmp_palette(in.stream(), header);
  for (std::uint64_t i = 0; i < std::min<std::uint64_t>(entry_count, 256); ++i) {
    if (header.core) {
      std::uint8_t bgr[3];
      for (std::uint8_t& b : bgr) in.read_u8(b);
      palette[i] = bgr[0] + bgr[1] * 256u + bgr[2] * 65536u;
    } else {
      std::uint32_t entry = 0;
      in.read_u32(entry);
      palette[i] = entry & 0xFFFFFF;
    }
  }
  return palette;
}

std::uint32_t le_bytes(const std::string& data, std::uint64_t at, std::uint32_t count) {
  std::uint32_t value = 0;
  for (std::uint32_t i = count; i > 0; --i) {
    value = value << 8 | static_cast<unsigned char>(data[static_cast<std::size_t>(at + i - 1)]);
  }
  return value;
}

}  // namespace

const std::unordered_map<std::string, std::pair<image_save_function, image_load_function>>&
image_format_table() {
  static const std::unordered_map<std::string, std::pair<image_save_function, image_load_function>>
      table = {
          {"bmp", {write_bmp, static_cast<image32 (*)(const std::string&)>(read_bmp)}},
          {"bitmap", {write_bitmap, read_bitmap}},
          {"e5p", {nullptr, static_cast<image32 (*)(const std::string&)>(read_e5p)}},
      };
  return table;
}

image32 load_image(const std::string& data, const std::string& extension) {
  const auto& table = image_format_table();
  const auto found = table.find(extension);
  if (found != table.end() && found->second.second) return found->second.second(data);
  log_format(2, "Unrecognized image file extension: '%s'.", extension);
  return read_bitmap(data);
}

std::string save_image(const image32& picture, const std::string& extension) {
  const auto& table = image_format_table();
  const auto found = table.find(extension);
  if (found != table.end() && found->second.first) return found->second.first(picture);
  log_format(2, "Unrecognized image file extension: '%s'.", extension);
  return write_bitmap(picture);
}

bool is_image_extension(const std::string& extension) {
  return image_format_table().count(extension) != 0;
}

image32 read_e5p(bin_istream& in) {
  std::istream& stream = in.stream();
  expect_magic(in, "e5p", "Not an e5p image file.");
  std::int32_t reserved[2];
  in.read_i32(reserved[0]);
  in.read_i32(reserved[1]);
  if (reserved[0] != 0 || reserved[1] != 0) in.fail("Invalid e5p header.");
  std::uint8_t size[4];
  for (std::uint8_t& b : size) in.read_u8(b);
  if (!stream) fail_truncated(stream, in, "Truncated e5p file.");
  // The only big-endian numbers in the file.
  const std::int32_t width = size[0] * 256 + size[1];
  const std::int32_t height = size[2] * 256 + size[3];
  const std::int32_t count = image_element_count(width, height);

  std::string bytes;
  if (!read_bytes(stream, std::uint64_t(count) * 2, bytes)) {
    fail_truncated(stream, in, "Truncated e5p file.");
  }
  image32 picture(point{width, height});
  for (std::size_t i = 0; i < picture.pixels.size(); ++i) {
    picture.pixels[i] = e5p_pixel(le_bytes(bytes, i * 2, 2));
  }
  return picture;
}

image32 read_e5p(const std::string& data) {
  std::istringstream stream(data);
  bin_istream in(stream);
  image32 picture = read_e5p(in);
  expect_end(stream, in, "Extra data past end of e5p file.");
  return picture;
}

image32 read_bitmap(const std::string& data) {
  std::istringstream stream(data);
  bin_istream in(stream);
  expect_magic(in, std::string(bitmap_magic, bitmap_magic_size), "Not a kestrove bitmap.");
  std::int32_t version = 0;
  in.read_i32(version);
  if (version != 0) in.fail("Unsupported bitmap version.");
  std::uint32_t width = 0;
  std::uint32_t height = 0;
  in.read_u32(width);
  in.read_u32(height);
  if (!stream) fail_truncated(stream, in, "Truncated bitmap.");
  if (width > bitmap_size_limit || height > bitmap_size_limit) {
    in.fail("Unreasonably large bitmap.");
  }
  const std::int32_t count = image_element_count(width, height);
  const std::uint64_t pixel_bytes = std::uint64_t(count) * 4;
  if (data.size() - bitmap_header_size < pixel_bytes) in.fail("Truncated bitmap.");

  image32 picture(point{std::int32_t(width), std::int32_t(height)});
  for (std::uint32_t& pixel : picture.pixels) in.read_u32(pixel);
  expect_end(stream, in, "Extra data past end of bitmap.");
  return picture;
}

std::string write_bitmap(const image32& picture) {
  std::ostringstream stream;
  bin_ostream out(stream);
  stream.write(bitmap_magic, bitmap_magic_size);
  out.write_u8(std::uint8_t{0});
  out.write_i32(std::int32_t{0});
  out.write_i32(static_cast<std::uint32_t>(picture.width()));
  out.write_i32(static_cast<std::uint32_t>(picture.height()));
  for (const std::uint32_t pixel : picture.pixels) out.write_i32(pixel);
  return stream.str();
}

image32 read_bmp(const std::string& data) {
  std::istringstream stream(data);
  bin_istream in(stream);
  const bmp_header header = read_bmp_header(in);
  if (header.compression != 0 && header.compression != 3) {
    in.fail("Compressed BMP files not supported.");
  }
  const std::array<bmp_channel, 3> channels = read_bmp_channels(in, header);
  const bmp_channel& red = channels[0];
  const bmp_channel& green = channels[1];
  const bmp_channel& blue = channels[2];
  const bmp_palette palette = read_bmp_palette(in, header);
  if (!stream) fail_truncated(stream, in, "Truncated bmp file.");

  const std::int64_t width = header.width;
  const std::int64_t height = header.height;
  const std::int64_t rows = height < 0 ? -height : height;
  image_element_count(width, rows);
  // Depths that are not decoded still take their room in the file, so they are checked too.
  const std::uint64_t row_bytes = bmp_row_stride(width, header.bits_per_pixel);
  if (std::uint64_t(header.data_offset) + bmp_pixel_area(width, rows, header.bits_per_pixel) >
      data.size()) {
    in.fail("Truncated bmp file.");
  }

  image32 picture(point{std::int32_t(width), std::int32_t(rows)});
  const std::uint64_t pixel_size = bmp_bytes_per_pixel(header.bits_per_pixel);
  if (pixel_size == 0 || picture.pixels.empty()) return picture;
  for (std::int64_t i = 0; i < rows; ++i) {
    const std::int32_t y = std::int32_t(height > 0 ? rows - 1 - i : i);
    std::uint64_t at = header.data_offset + std::uint64_t(i) * row_bytes;
    for (std::int32_t x = 0; x < width; ++x, at += pixel_size) {
      std::uint32_t raw = le_bytes(data, at, std::uint32_t(pixel_size));
      if (pixel_size == 1) raw = palette[raw];
      picture.at(x, y) = red.value(raw) << 16 | green.value(raw) << 8 | blue.value(raw);
    }
  }
  return picture;
}

std::string write_bmp(const image32&) { return std::string(); }

}  // namespace tolvane
