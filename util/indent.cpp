/*
 * Copies the text once, adding the prefix before each line.
 */
#include "util/indent.hpp"

namespace tolvane {

std::string indent(const std::string& text, int n) {
  const std::string prefix(static_cast<std::size_t>(n), ' ');
  std::string result = prefix;
  result.reserve(text.size() + prefix.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    result.push_back(text[i]);
    // With n = 2, "a\nb\n" gives "  a\n  b\n": the final line feed adds nothing.
    if (text[i] == '\n' && i + 1 < text.size()) result += prefix;
  }
  return result;
}

}  // namespace tolvane
