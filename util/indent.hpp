// Indentation of multi-line text, for nesting one report inside another.
#pragma once

#include <string>

namespace tolvane {

// Puts n spaces (n >= 0) in front of every line of text. A final line feed does not open a
// new line, so it gets no spaces after it; an empty text gives the spaces alone.
std::string indent(const std::string& text, int n);

}  // namespace tolvane
