#include "util/hex.hpp"

#include <utf8.h>

#include <cstdint>
#include <initializer_list>
#include <unordered_map>

#include "util/exception.hpp"

namespace tolvane {

namespace {

using digit_table = std::unordered_map<std::uint32_t, std::uint8_t>;

void enter(digit_table& table, std::uint8_t value, std::initializer_list<std::uint32_t> chars) {
  for (const std::uint32_t c : chars) table.emplace(c, value);
}

digit_table make_digit_table() {
  digit_table table;
  for (std::uint32_t i = 0; i < 10; ++i) {
    const auto value = static_cast<std::uint8_t>(i);
    table.emplace(0x30 + i, value);    // the digit itself
    table.emplace(0x2080 + i, value);  // subscript
    // Superscript one to three sit in Latin-1; U+2071 to U+2073 are not digits.
    if (i < 1 || i > 3) table.emplace(0x2070 + i, value);
    // Roman numerals ONE to TEN (capital and small) count as what they stand for, so the
    // numeral one is 1 and the numeral ten is the digit a.
    table.emplace(0x2160 + i, static_cast<std::uint8_t>(i + 1));
    table.emplace(0x2170 + i, static_cast<std::uint8_t>(i + 1));
  }
  enter(table, 0,
        {0x004F, 0x006F, 0x00D8, 0x00F8, 0x0398, 0x039F, 0x03A6, 0x041E, 0x043E, 0x0424, 0x0444,
         0x04E8, 0x04E9});
  enter(table, 1, {0x00B9, 0x0021, 0x007C, 0x004C, 0x006C, 0x2097, 0x0399, 0x03B9, 0x0406, 0x0456});
  enter(table, 2, {0x00B2});
  enter(table, 3, {0x00B3});
  enter(table, 10,
        {0x0041, 0x0061, 0x24B6, 0x24D0, 0x249C, 0x2090, 0x0391, 0x03B1, 0x0410, 0x0430});
  enter(table, 11,
        {0x0042, 0x0062, 0x24B7, 0x24D1, 0x249D, 0x0392, 0x03B2, 0x0411, 0x0431, 0x0412, 0x0432});
  enter(table, 12, {0x0043, 0x0063, 0x24B8, 0x24D2, 0x249E, 0x0421, 0x03C2, 0x03F2});
  enter(table, 13, {0x0044, 0x0064, 0x24B9, 0x24D3, 0x249F});
  enter(table, 14,
        {0x0045, 0x0065, 0x24BA, 0x24D4, 0x24A0, 0x2091, 0x0395, 0x03B5, 0x0415, 0x0435});
  enter(table, 15, {0x0046, 0x0066, 0x24BB, 0x24D5, 0x24A1});
  return table;
}

std::uint8_t decode_hex_digit(std::uint32_t code_point) {
  static const digit_table table = make_digit_table();
  const auto found = table.find(code_point);
  if (found == table.end()) BOOST_THROW_EXCEPTION(data_error("Illegal hex digit"));
  return found->second;
}

}  // namespace

std::string hex_encode(const std::string& bytes) {
  static constexpr char digits[] = "0123456789abcdef";
  std::string text(bytes.size() * 2, '\0');
  char* out = &text[0];
  for (const char c : bytes) {
    const auto byte = static_cast<unsigned char>(c);
    *out++ = digits[byte >> 4];
    *out++ = digits[byte & 0x0F];
  }
  return text;
}

std::string hex_decode(const std::string& text) {
  std::string bytes;
  auto it = text.begin();
  const auto end = text.end();
  while (it != end) {
    // The high digit is looked up before the low one is decoded, so a bad first digit is
    // reported as such even when the text then breaks off.
    const std::uint8_t high = decode_hex_digit(utf8::next(it, end));
    const std::uint8_t low = decode_hex_digit(utf8::next(it, end));
    bytes.push_back(static_cast<char>((high << 4) | low));
  }
  return bytes;
}

}  // namespace tolvane
