// Decoding of text files and conversions between UTF-8 and one-code-point-per-unit text.
//
// decode_text turns the raw bytes of a text file into UTF-8 with line feeds only: a UTF-8
// byte-order mark is dropped, UTF-16 with either byte-order mark is converted, CR LF and
// lone CR become LF. Text that is not valid UTF-8 is logged at the error level and kept as
// it is, so a damaged file still reads. Errors of the UTF-8 library (an unpaired surrogate,
// an invalid code point, ill-formed UTF-8 in the conversions) pass through unchanged. All
// functions are stateless and thread-safe.
#pragma once

#include <string>

namespace tolvane {

std::string decode_text(const std::string& raw);

// Each unit must be a code point (at most 0x10FFFF, not a surrogate); otherwise
// utf8::invalid_code_point.
std::string utf32_to_utf8(const std::u32string& text);
// utf8::invalid_utf8 (or not_enough_room for a sequence cut off by the end) for ill-formed text.
std::u32string utf8_to_utf32(const std::string& text);

}  // namespace tolvane
