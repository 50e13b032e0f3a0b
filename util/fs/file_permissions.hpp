// Who may use a file, and handing that on to the new file that replaces it.
//
// A save writes a new file and renames it over the old one, so the new file must be given the
// old one's permissions, or a private file would become readable by all after one save. The
// saver cannot always give the new file the old owner or group, and a group or owner that
// changes changes who the bits apply to: the bits are then narrowed so that nobody may do with
// the new file what they could not do with the old one. Set-user and set-group bits are never
// handed on: on a copy made by the saver they would run with the saver's rights.
#pragma once

#include <sys/types.h>

#include <boost/filesystem/path.hpp>
#include <string>

namespace tolvane::fs {

struct file_permissions {
  uid_t owner = 0;
  gid_t group = 0;
  mode_t mode = 0;  // the file's mode bits, type included
  // The access control list in the file system's own encoding; empty when the file has none.
  std::string access_acl;
};

// Reads the permissions of the entry `name` itself, a link not followed (a link has no access
// list), or of an open file. On failure returns false with errno set.
bool read_permissions(const boost::filesystem::path& name, file_permissions& out);
bool read_permissions(int descriptor, file_permissions& out);

// Gives the new file `descriptor`, made private (0600) by this process, the permissions of
// `replaced` as far as that widens nobody's access: the same owner and group where this
// process may give them, the read, write and execute bits narrowed for whoever changes class,
// the access list where owner and group are kept and none where the replaced file had none
// (not one taken from the folder's default). Whatever cannot be set leaves the file narrower,
// never wider, and is no error: the save goes on.
void take_permissions(int descriptor, const file_permissions& replaced);

}  // namespace tolvane::fs
