// Keeping the previous content of a file beside it while a new content is saved.
//
// The backup is made without taking the file away from its name: a save stopped at any moment
// (a crash, a kill) must leave the name holding the old content or the new one, whole. The new
// backup is made under a name of its own and renamed over the old backup only once it is whole,
// so a backup that cannot be made leaves the earlier one as it was.
#pragma once

#include <boost/filesystem/path.hpp>
#include <boost/system/error_code.hpp>

#include "util/fs/unique_file.hpp"

namespace tolvane::fs {

// Makes a hard link `to` of the file open as `source` (opened with O_PATH | O_NOFOLLOW, so a
// link is linked itself, not followed); reports failure through `code`, errc::file_exists when
// `to` is taken. A file that has lost its last name can no longer be linked.
using link_function = void (*)(int source, const boost::filesystem::path& to,
                               boost::system::error_code& code);

// Writes what the open file `source` holds, from where it is read next, into the new file `to`,
// which already has the permissions of that same open file; reports failure through `code`.
using copy_function = void (*)(int source, unique_file& to, boost::system::error_code& code);

// Needs /proc where the process may not link any open file (CAP_DAC_READ_SEARCH).
void hard_link(int source, const boost::filesystem::path& to, boost::system::error_code& code);

void copy_contents(int source, unique_file& to, boost::system::error_code& code);

// Makes `backup` hold what `target` holds, replacing an older backup, while `target` keeps its
// name: a hard link, or a copy where the file system has no hard links or where this process could
// not take the link out of the folder again (another user's file in a folder with the sticky bit,
// as the link would belong to that user). A copy takes its permissions from the file it reads,
// opened once, so it is never open to more users than the version of the file whose bytes it holds,
// also while the file is being replaced. A link is kept as a link to the same place, never as a
// copy of the file it names; where it cannot be linked there is no backup. A folder gets no backup.
// What is kept is the file `target` names when the call begins, opened then: whose owner decides
// between link and copy is the file linked, whatever another saver renames over `target` meanwhile.
// Nothing here waits on another process: a file that must be copied while another program holds a
// lease on it, and has not let go, gets no copy (errc::device_or_resource_busy).
// Throws boost::filesystem::filesystem_error when no backup could be made; the older backup is then
// left as it was, and nothing else stays behind. Nothing does either when several savers (threads,
// processes, users of one sticky folder) back up one file at once.
void keep_backup(const boost::filesystem::path& target, const boost::filesystem::path& backup,
                 link_function link = hard_link, copy_function copy = copy_contents);

}  // namespace tolvane::fs
