#include "util/base64.hpp"

#include <array>
#include <cstdint>
#include <cstring>

#include "util/exception.hpp"

namespace tolvane {

namespace {

constexpr char alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+/";
constexpr std::size_t groups_per_line = 16;
constexpr std::size_t line_bytes = 3 * groups_per_line;

// The two characters of every 12-bit value.
struct pairs {
  char chars[4096][2];
};
constexpr pairs make_pair_table() {
  pairs table{};
  for (int v = 0; v < 4096; ++v) {
    table.chars[v][0] = alphabet[v >> 6];
    table.chars[v][1] = alphabet[v & 0x3F];
  }
  return table;
}
constexpr pairs pair_table = make_pair_table();

constexpr std::uint8_t not_a_value = 0xFF;

// Character -> value, for both the standard and the URL-safe alphabet.
constexpr std::array<std::uint8_t, 256> make_value_table() {
  std::array<std::uint8_t, 256> table{};
  for (auto& entry : table) entry = not_a_value;
  for (int i = 0; i < 64; ++i) table[static_cast<unsigned char>(alphabet[i])] = i;
  table['-'] = 62;
  table['_'] = 63;
  return table;
}
constexpr std::array<std::uint8_t, 256> value_table = make_value_table();

std::uint8_t decode_value(char c) {
  const std::uint8_t value = value_table[static_cast<unsigned char>(c)];
  if (value == not_a_value) BOOST_THROW_EXCEPTION(data_error("Illegal base64 character"));
  return value;
}

// Three bytes become four characters, each 12 bits with one look-up; returns the position
// after them.
inline char* encode_group(const unsigned char* group, char* out) {
  const std::uint32_t triple = (std::uint32_t{group[0]} << 16) | (group[1] << 8) | group[2];
  std::memcpy(out, pair_table.chars[triple >> 12], 2);
  std::memcpy(out + 2, pair_table.chars[triple & 0xFFF], 2);
  return out + 4;
}

}  // namespace

std::string base64_encode(const std::string& bytes) {
  const std::size_t size = bytes.size();
  if (size == 0) return std::string();
  const std::size_t groups = (size + 2) / 3;
  const std::size_t lines = (groups + groups_per_line - 1) / groups_per_line;
  std::string text(groups * 4 + lines, '\0');

  const auto* in = reinterpret_cast<const unsigned char*>(bytes.data());
  char* out = &text[0];
  std::size_t i = 0;
  // Whole lines first: 48 bytes make 64 characters and a line feed.
  for (; i + line_bytes <= size; i += line_bytes) {
    for (std::size_t g = 0; g < groups_per_line; ++g) {
      out = encode_group(in + i + 3 * g, out);
    }
    *out++ = '\n';
  }
  if (i == size) return text;

  // The last, shorter line.
  for (; i + 3 <= size; i += 3) {
    out = encode_group(in + i, out);
  }
  if (i < size) {
    const bool two = i + 1 < size;
    const std::uint32_t pair = (std::uint32_t{in[i]} << 8) | (two ? in[i + 1] : 0);
    out[0] = alphabet[pair >> 10];
    out[1] = alphabet[(pair >> 4) & 0x3F];
    out[2] = two ? alphabet[(pair << 2) & 0x3F] : '=';
    out[3] = '=';
    out += 4;
  }
  *out = '\n';
  return text;
}

std::string base64_decode(const std::string& text) {
  const std::size_t size = text.size();
  std::string bytes(size / 4 * 3 + 3, '\0');
  char* out = &bytes[0];
  const char* in = text.data();

  std::uint32_t accumulator = 0;
  int pending_bits = 0;
  std::size_t i = 0;
  while (i < size) {
    // Whole groups of four characters on a byte boundary, the bulk of any real input, go
    // three bytes at a time; everything else takes the character-by-character road below.
    while (pending_bits == 0 && i + 4 <= size) {
      const std::uint8_t a = value_table[static_cast<unsigned char>(in[i])];
      const std::uint8_t b = value_table[static_cast<unsigned char>(in[i + 1])];
      const std::uint8_t c = value_table[static_cast<unsigned char>(in[i + 2])];
      const std::uint8_t d = value_table[static_cast<unsigned char>(in[i + 3])];
      if ((a | b | c | d) >= 64) break;
      const std::uint32_t triple = (a << 18) | (b << 12) | (c << 6) | d;
      out[0] = static_cast<char>(triple >> 16);
      out[1] = static_cast<char>(triple >> 8);
      out[2] = static_cast<char>(triple);
      out += 3;
      i += 4;
    }
    if (i == size) break;

    const char c = in[i++];
    if (c == '\n') continue;
    if (c == '=') {
      // Padding ends the data; only more padding and line feeds may follow it.
      for (; i < size; ++i) {
        if (in[i] != '=' && in[i] != '\n')
          BOOST_THROW_EXCEPTION(data_error("Illegal base64 character"));
      }
      break;
    }
    accumulator = (accumulator << 6) | decode_value(c);
    if (pending_bits < 2) {
      pending_bits += 6;
    } else {
      pending_bits -= 2;
      *out++ = static_cast<char>(accumulator >> pending_bits);
    }
  }
  bytes.resize(static_cast<std::size_t>(out - bytes.data()));
  return bytes;
}

}  // namespace tolvane
