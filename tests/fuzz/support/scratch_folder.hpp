// The one folder a harness may write to: a fresh temporary folder per process, removed when
// the process ends. Creating it also points HOME and XDG_DATA_HOME there, so code that asks
// the platform for the per-user directory lands inside it and never touches the user's files.
#pragma once

#include <string>

namespace fuzz_support {

// Absolute path of the folder, without a trailing '/'. Created on first use.
const std::string& scratch_folder();

// Removes everything inside the folder, keeping the folder itself.
void clear_scratch_folder();

}  // namespace fuzz_support
