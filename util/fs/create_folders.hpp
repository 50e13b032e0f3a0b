// Making the folders a file is to be written in.
#pragma once

#include <boost/filesystem/path.hpp>

namespace tolvane::fs {

// Makes `folder` and every folder above it that is missing, as the shell's mkdir -p does: each
// part that is already a folder (following links), "." and ".." among them, is passed over, so a
// name relative to the working directory ("./save.dat", "../save.dat") needs nothing made. An
// empty path is the working directory and makes nothing. Throws
// boost::filesystem::filesystem_error for a part that cannot be made or is no folder (naming that
// part), and for a path holding a NUL byte, too long, or that cannot be looked up for another
// reason than a missing part (naming the whole path: nothing is made then).
void create_folders(const boost::filesystem::path& folder);

}  // namespace tolvane::fs
