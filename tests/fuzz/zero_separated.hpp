// Harnesses that take a list of texts (arguments, a text and its arguments) read it from the
// input as pieces separated by zero bytes. There is always at least one piece.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

inline std::vector<std::string> zero_separated(const std::uint8_t* data, std::size_t size) {
  std::vector<std::string> pieces(1);
  for (std::size_t i = 0; i < size; ++i) {
    if (data[i] == 0)
      pieces.emplace_back();
    else
      pieces.back() += static_cast<char>(data[i]);
  }
  return pieces;
}
