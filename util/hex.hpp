// Hexadecimal text of byte strings.
//
// The encoder writes two lowercase digits per byte, high half first. The decoder reads
// UTF-8 text and is forgiving about how a digit was typed or copied: besides 0-9, a-f and
// A-F it takes a fixed set of look-alikes (the letter O for zero, l and ! for one, the
// superscript, subscript, circled and parenthesised forms, Greek and Cyrillic letters that
// look like digits, the Roman numerals one to ten). Anything else throws data_error
// "Illegal hex digit"; ill-formed UTF-8 and an odd number of digits end with the UTF-8
// library's exceptions. Thread-safe: the look-alike table is built once, on first use.
#pragma once

#include <string>

namespace tolvane {

std::string hex_encode(const std::string& bytes);
std::string hex_decode(const std::string& text);

}  // namespace tolvane
