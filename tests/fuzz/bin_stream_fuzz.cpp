// Typed reads of bin_istream over arbitrary bytes. The input's first byte is the length of a
// script of reads that follows it (one byte per read, its value modulo the number of kinds);
// the rest of the input is the stream. Each complete read must re-write through bin_ostream
// to exactly the bytes it took; a read cut off by the end of the input must leave the stream
// failed with what the input still held, and a string count beyond the input must not make
// the reader allocate what it claims. Seeds: tools/make_util_fuzz_seeds.sh.
#include <boost/exception/get_error_info.hpp>
#include <cstdint>
#include <sstream>
#include <string>

#include "tests/fuzz/support/fuzz_check.hpp"
#include "util/bin_istream.hpp"
#include "util/bin_ostream.hpp"
#include "util/exception.hpp"

namespace {

constexpr std::size_t max_input = 64 * 1024;
// A string read may run ahead of the bytes it has by one step of its own before it sees the
// input end; anything near the claimed count would be far beyond this.
constexpr std::size_t string_slack = 2 * 64 * 1024;

enum class kind {
  u8, i8, character, boolean, u16, i16, i32, i32_unsigned, u32, u32_signed, size, string, count
};

// The bytes a complete read of the kind takes, or 0 for the variable-length string.
std::size_t width_of(kind k) {
  switch (k) {
    case kind::u8:
    case kind::i8:
    case kind::character:
    case kind::boolean:
      return 1;
    case kind::u16:
    case kind::i16:
      return 2;
    case kind::string:
      return 0;
    default:
      return 4;
  }
}

// Little-endian value of the bytes at data[at], those past the end counting as 0.
std::uint32_t little_endian(const std::string& data, std::size_t at, std::size_t width) {
  std::uint32_t value = 0;
  for (std::size_t i = width; i > 0; --i) {
    const std::size_t index = at + i - 1;
    const auto byte = index < data.size() ? static_cast<unsigned char>(data[index]) : 0u;
    value = value << 8 | byte;
  }
  return value;
}

int reported_position(const tolvane::bin_istream& in) {
  try {
    in.fail("probe");
  } catch (const tolvane::parse_error& e) {
    const int* position = boost::get_error_info<tolvane::stream_pos>(e);
    const std::string* description = boost::get_error_info<tolvane::error_description>(e);
    FUZZ_CHECK(position != nullptr && description != nullptr && *description == "probe");
    return *position;
  }
  FUZZ_CHECK(!"fail() returned");
  return 0;
}

// Reads one value of the kind and writes it back; returns the raw value for the checks of a
// read cut short (the string's bytes are left in text).
std::uint64_t read_and_rewrite(kind k, tolvane::bin_istream& in, tolvane::bin_ostream& out,
                               std::string& text) {
  switch (k) {
    case kind::u8: {
      std::uint8_t v = 0;
      in.read_u8(v);
      out.write_u8(v);
      return v;
    }
    case kind::i8: {
      std::int8_t v = 0;
      in.read_u8(v);
      out.write_u8(v);
      return static_cast<std::uint8_t>(v);
    }
    case kind::character: {
      char v = 0;
      in.read_u8(v);
      out.write_u8(v);
      return static_cast<unsigned char>(v);
    }
    case kind::boolean: {
      bool v = false;
      in.read_bool(v);
      // A bool keeps only whether its byte was 0; the re-written byte says just that.
      out.write_u8(std::uint8_t{v});
      return v;
    }
    case kind::u16: {
      std::uint16_t v = 0;
      in.read_u16(v);
      out.write_i16(v);
      return v;
    }
    case kind::i16: {
      std::int16_t v = 0;
      in.read_u16(v);
      out.write_i16(v);
      return static_cast<std::uint16_t>(v);
    }
    case kind::i32: {
      std::int32_t v = 0;
      in.read_i32(v);
      out.write_i32(v);
      return static_cast<std::uint32_t>(v);
    }
    case kind::i32_unsigned: {
      std::uint32_t v = 0;
      in.read_i32(v);
      out.write_i32(v);
      return v;
    }
    case kind::u32: {
      std::uint32_t v = 0;
      in.read_u32(v);
      out.write_i32(v);
      return v;
    }
    case kind::u32_signed: {
      std::int32_t v = 0;
      in.read_u32(v);
      out.write_i32(v);
      return static_cast<std::uint32_t>(v);
    }
    case kind::size: {
      std::uint64_t v = 0;
      in.read_size(v);
      FUZZ_CHECK(v <= 0xFFFFFFFFu);
      out.write_i32(static_cast<std::uint32_t>(v));
      return v;
    }
    case kind::string:
    case kind::count:
      break;
  }
  text = "stale";  // every string read must replace what the destination held
  in.read_string(text);
  out.write_string(text);
  return text.size();
}

// The bytes a complete read took, as the writer gives them back.
std::string expected_bytes(kind k, const std::string& data, std::size_t at, std::size_t width) {
  if (k != kind::boolean) return data.substr(at, width);
  return std::string(1, data[at] != 0 ? '\1' : '\0');
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* bytes, std::size_t size) {
  if (size == 0 || size > max_input) return 0;
  const std::size_t script_size = std::min<std::size_t>(bytes[0], size - 1);
  const std::string script(reinterpret_cast<const char*>(bytes) + 1, script_size);
  const std::string data(reinterpret_cast<const char*>(bytes) + 1 + script_size,
                         size - 1 - script_size);

  std::istringstream stream(data);
  tolvane::bin_istream in(stream);
  std::size_t at = 0;
  for (const char op : script) {
    const auto k = static_cast<kind>(static_cast<unsigned char>(op) % int(kind::count));
    std::ostringstream written;
    tolvane::bin_ostream out(written);
    std::string text;
    const std::uint64_t value = read_and_rewrite(k, in, out, text);
    const std::size_t left = data.size() - at;

    std::size_t width = width_of(k);
    if (k == kind::string) {
      const std::uint32_t count = little_endian(data, at, 4);
      width = left < 4 ? 4 : 4 + std::size_t{count};
    }
    if (width <= left) {
      FUZZ_CHECK(stream.good());
      FUZZ_CHECK(written.str() == expected_bytes(k, data, at, width));
      at += width;
      FUZZ_CHECK(reported_position(in) == static_cast<int>(at));
      continue;
    }

    // Cut short: the stream has failed, and says so through the position it reports.
    FUZZ_CHECK(stream.fail());
    FUZZ_CHECK(reported_position(in) == -1);
    if (k == kind::string) {
      FUZZ_CHECK(text == (left > 4 ? data.substr(at + 4) : std::string()));
      FUZZ_CHECK(text.capacity() <= left + string_slack);
    } else if (width == 1) {
      FUZZ_CHECK(value == (k == kind::boolean ? 1u : 0xFFu));
    } else {
      FUZZ_CHECK(value == little_endian(data, at, width));
    }
    break;
  }
  return 0;
}
