// Keeping the previous content of a file beside it while a new content is saved.
//
// The backup is made without taking the file away from its name: a save stopped at any moment
// (a crash, a kill) must leave the name holding the old content or the new one, whole.
#pragma once

#include <boost/filesystem/path.hpp>
#include <boost/system/error_code.hpp>

namespace tolvane::fs {

// Makes a hard link `to` of the file `from`; reports failure through `code`.
using link_function = void (*)(const boost::filesystem::path& from,
                               const boost::filesystem::path& to, boost::system::error_code& code);

void hard_link(const boost::filesystem::path& from, const boost::filesystem::path& to,
               boost::system::error_code& code);

// Makes `backup` hold what `target` holds, replacing an older backup, while `target` keeps its
// name: a hard link, or a copy where the file system has no hard links. A folder gets no
// backup. Throws boost::filesystem::filesystem_error when no backup could be made.
void keep_backup(const boost::filesystem::path& target, const boost::filesystem::path& backup,
                 link_function link = hard_link);

}  // namespace tolvane::fs
