// Names as the host platform takes them.
#pragma once

#include <string>

namespace tolvane::fs {

// The platform takes names as C strings: one holding a NUL byte would reach it cut short, as
// another name. Such a name names no file at all.
inline bool names_no_host_file(const std::string& name) {
  return name.find('\0') != std::string::npos;
}

}  // namespace tolvane::fs
