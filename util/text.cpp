#include "util/text.hpp"

#include <utf8.h>

#include <cstdint>
#include <iterator>
#include <vector>

#include "util/log.hpp"

namespace tolvane {

namespace {

bool starts_with(const std::string& text, const char* prefix, std::size_t size) {
  return text.size() >= size && text.compare(0, size, prefix, size) == 0;
}

// The units after the two-byte mark; an odd last byte is not a unit and is dropped.
std::string utf16_to_utf8(const std::string& raw, bool big_endian) {
  std::vector<std::uint16_t> units;
  units.reserve(raw.size() / 2);
  for (std::size_t i = 2; i + 1 < raw.size(); i += 2) {
    const auto first = static_cast<unsigned char>(raw[i]);
    const auto second = static_cast<unsigned char>(raw[i + 1]);
    units.push_back(
        static_cast<std::uint16_t>(big_endian ? (first << 8) | second : (second << 8) | first));
  }
  std::string text;
  utf8::utf16to8(units.begin(), units.end(), std::back_inserter(text));
  return text;
}

// CR LF and lone CR both become LF.
std::string unify_line_ends(const std::string& text) {
  std::string result;
  result.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '\r') {
      result.push_back(text[i]);
    } else if (i + 1 == text.size() || text[i + 1] != '\n') {
      result.push_back('\n');
    }
  }
  return result;
}

}  // namespace

std::string decode_text(const std::string& raw) {
  std::string result = raw;
  if (starts_with(result, "\xEF\xBB\xBF", 3)) {
    result.erase(0, 3);
  } else if (starts_with(result, "\xFE\xFF", 2)) {
    result = utf16_to_utf8(result, true);
  } else if (starts_with(result, "\xFF\xFE", 2)) {
    result = utf16_to_utf8(result, false);
  }
  // Damaged text is reported but kept: a reader would rather see a few wrong characters
  // than lose the file.
  if (utf8::find_invalid(result.begin(), result.end()) != result.end())
    log_error("Invalid utf8: %s", result);
  return unify_line_ends(result);
}

std::string utf32_to_utf8(const std::u32string& text) {
  std::string result;
  result.reserve(text.size());
  for (const char32_t unit : text)
    utf8::append(static_cast<std::uint32_t>(unit), std::back_inserter(result));
  return result;
}

std::u32string utf8_to_utf32(const std::string& text) {
  std::u32string result;
  auto it = text.begin();
  while (it != text.end()) result.push_back(static_cast<char32_t>(utf8::next(it, text.end())));
  return result;
}

}  // namespace tolvane
