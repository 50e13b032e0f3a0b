// Text decoding and the UTF-8 / UTF-32 conversions over arbitrary bytes. The first byte
// chooses the function. decode_text must leave no CR, keep valid UTF-8 valid with one line
// feed per line end, and read the same text back from its UTF-16 form; the conversions must
// accept exactly the well-formed input and round-trip it. Seeds: tools/make_util_fuzz_seeds.sh.
#include <utf8.h>

#include <algorithm>
#include <cstdint>
#include <iterator>
#include <string>

#include "tests/fuzz/support/fuzz_check.hpp"
#include "util/text.hpp"

namespace {

// decode_text logs the whole of an invalid text, so long inputs only slow the search down.
constexpr std::size_t max_input = 16 * 1024;

bool has_bom(const std::string& raw) {
  return raw.compare(0, 3, "\xEF\xBB\xBF") == 0 || raw.compare(0, 2, "\xFE\xFF") == 0 ||
         raw.compare(0, 2, "\xFF\xFE") == 0;
}

// CR LF, lone CR and LF each end one line.
std::size_t line_ends(const std::string& text) {
  std::size_t count = 0;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\n') ++count;
    if (text[i] == '\r' && (i + 1 == text.size() || text[i + 1] != '\n')) ++count;
  }
  return count;
}

// The text as a UTF-16 file with a byte-order mark.
std::string utf16_file(const std::string& utf8_text, bool big_endian) {
  std::u16string units;
  utf8::utf8to16(utf8_text.begin(), utf8_text.end(), std::back_inserter(units));
  std::string file = big_endian ? "\xFE\xFF" : "\xFF\xFE";
  for (const char16_t unit : units) {
    const char high = static_cast<char>(unit >> 8);
    const char low = static_cast<char>(unit & 0xFF);
    file += big_endian ? high : low;
    file += big_endian ? low : high;
  }
  return file;
}

void check_decode_text(const std::string& raw) {
  std::string text;
  try {
    text = tolvane::decode_text(raw);
  } catch (const utf8::invalid_utf16&) {
    // An unpaired surrogate; only UTF-16 input has any.
    FUZZ_CHECK(raw.compare(0, 2, "\xFE\xFF") == 0 || raw.compare(0, 2, "\xFF\xFE") == 0);
    return;
  }
  FUZZ_CHECK(text.find('\r') == std::string::npos);
  if (has_bom(raw) || !utf8::is_valid(raw.begin(), raw.end())) return;

  FUZZ_CHECK(utf8::is_valid(text.begin(), text.end()));
  FUZZ_CHECK(std::count(text.begin(), text.end(), '\n') == std::ptrdiff_t(line_ends(raw)));
  // A text with a BOM of its own would lose it a second time; a decoded text is final.
  if (text.compare(0, 3, "\xEF\xBB\xBF") == 0) return;
  FUZZ_CHECK(tolvane::decode_text(text) == text);
  FUZZ_CHECK(tolvane::decode_text("\xEF\xBB\xBF" + text) == text);
  FUZZ_CHECK(tolvane::decode_text(utf16_file(text, false)) == text);
  FUZZ_CHECK(tolvane::decode_text(utf16_file(text, true)) == text);
}

void check_utf8_to_utf32(const std::string& text) {
  const bool valid = utf8::is_valid(text.begin(), text.end());
  std::u32string units;
  try {
    units = tolvane::utf8_to_utf32(text);
  } catch (const utf8::exception&) {
    FUZZ_CHECK(!valid);
    return;
  }
  FUZZ_CHECK(valid);
  FUZZ_CHECK(std::ptrdiff_t(units.size()) == utf8::distance(text.begin(), text.end()));
  FUZZ_CHECK(tolvane::utf32_to_utf8(units) == text);
}

// The bytes as 32-bit little-endian units; an incomplete last unit is dropped.
void check_utf32_to_utf8(const std::string& raw) {
  std::u32string units;
  bool all_code_points = true;
  for (std::size_t i = 0; i + 4 <= raw.size(); i += 4) {
    std::uint32_t unit = 0;
    for (int b = 3; b >= 0; --b) unit = unit << 8 | static_cast<unsigned char>(raw[i + b]);
    units.push_back(static_cast<char32_t>(unit));
    all_code_points = all_code_points && unit <= 0x10FFFF && (unit < 0xD800 || unit > 0xDFFF);
  }
  std::string text;
  try {
    text = tolvane::utf32_to_utf8(units);
  } catch (const utf8::invalid_code_point&) {
    FUZZ_CHECK(!all_code_points);
    return;
  }
  FUZZ_CHECK(all_code_points);
  FUZZ_CHECK(utf8::is_valid(text.begin(), text.end()));
  FUZZ_CHECK(tolvane::utf8_to_utf32(text) == units);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0 || size > max_input) return 0;
  const std::string raw(reinterpret_cast<const char*>(data) + 1, size - 1);
  switch (data[0] % 3) {
    case 0:
      check_decode_text(raw);
      break;
    case 1:
      check_utf8_to_utf32(raw);
      break;
    default:
      check_utf32_to_utf8(raw);
      break;
  }
  return 0;
}
