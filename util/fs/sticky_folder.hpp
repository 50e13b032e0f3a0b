// Who may take an entry out of a folder again. In a folder with the sticky bit (as /tmp) only
// the entry's owner, the folder's owner or a process that may act for any owner (the
// super-user) may rename or remove an entry; elsewhere whoever may write the folder may.
#pragma once

#include <sys/types.h>

#include <boost/filesystem/path.hpp>

namespace tolvane::fs {

// Whether this process may rename or remove, from `folder` (the working directory when empty),
// an entry that belongs to `owner`, as far as the sticky bit goes. False also when `folder`
// cannot be looked at.
bool may_remove_entry(const boost::filesystem::path& folder, uid_t owner);

}  // namespace tolvane::fs
