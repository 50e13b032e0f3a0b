// The one folder a harness may write to: a fresh temporary folder per process, removed when
// the process ends. Creating it also points HOME and XDG_DATA_HOME there, so code that asks
// the platform for the per-user directory lands inside it and never touches the user's files.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>

namespace fuzz_support {

// Absolute path of the folder, without a trailing '/'. Created on first use.
const std::string& scratch_folder();

// Writes the fuzzed bytes to the file of that name in the folder, for readers that take a
// file; returns the file's path.
std::string write_scratch_file(const std::string& name, const std::uint8_t* data, std::size_t size);

// Removes everything inside the folder, keeping the folder itself.
void clear_scratch_folder();

}  // namespace fuzz_support
