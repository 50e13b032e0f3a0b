#include "util/fs/file_permissions.hpp"

#include <sys/stat.h>
#include <sys/xattr.h>
#include <unistd.h>

#include <cerrno>

namespace tolvane::fs {

namespace {

constexpr const char* access_acl_name = "system.posix_acl_access";

// A file changed beside every read of its permissions is given up on: the caller keeps the new
// file private then.
constexpr int max_reads = 8;

// Whether two looks at a name saw one file with the same permissions: any change of its owner,
// group, mode or access list changes its change time.
bool unchanged(const struct stat& before, const struct stat& after) {
  return before.st_dev == after.st_dev && before.st_ino == after.st_ino &&
         before.st_ctim.tv_sec == after.st_ctim.tv_sec &&
         before.st_ctim.tv_nsec == after.st_ctim.tv_nsec;
}

void keep_stat(const struct stat& info, file_permissions& out) {
  out.owner = info.st_uid;
  out.group = info.st_gid;
  out.mode = info.st_mode;
}

// Reads the access list through `get` (a getxattr over a name or a descriptor). A file system
// without lists, or a file without one, gives an empty list.
template <typename Get>
bool read_acl(Get get, std::string& out) {
  out.clear();
  for (;;) {
    const ssize_t size = get(nullptr, 0);
    if (size < 0) return errno == ENODATA || errno == ENOTSUP;
    out.resize(static_cast<std::size_t>(size));
    const ssize_t got = get(out.data(), out.size());
    if (got >= 0) {
      out.resize(static_cast<std::size_t>(got));
      return true;
    }
    // The list grew between the two calls: ask again.
    if (errno != ERANGE) return false;
  }
}

// The three bits a class of users (owner, group, others) gets.
struct class_bits {
  mode_t owner, group, other;
};

// Who may read the new file: anyone who moves from one class to another (the old owner, when
// the owner changes; the old group's members and the new group's, when the group changes) gets
// what both classes allowed on the old file, at most.
class_bits narrowed(mode_t mode, bool owner_kept, bool group_kept) {
  class_bits bits{(mode >> 6) & 7, (mode >> 3) & 7, mode & 7};
  if (!group_kept) bits.group = bits.other = bits.group & bits.other;
  if (!owner_kept) {
    bits.group &= bits.owner;
    bits.other &= bits.owner;
  }
  return bits;
}

}  // namespace

bool read_permissions(const boost::filesystem::path& name, file_permissions& out) {
  // The mode and the list are read in two steps: they must come from one file, unchanged in
  // between, or a list could be joined to the bits of another version of the file.
  for (int attempt = 0; attempt < max_reads; ++attempt) {
    struct stat before, after;
    if (::lstat(name.c_str(), &before) != 0) return false;
    keep_stat(before, out);
    out.access_acl.clear();
    if (S_ISLNK(before.st_mode)) return true;
    const bool read = read_acl(
        [&](char* data, std::size_t size) {
          return ::lgetxattr(name.c_str(), access_acl_name, data, size);
        },
        out.access_acl);
    if (!read || ::lstat(name.c_str(), &after) != 0) return false;
    if (unchanged(before, after)) return true;
  }
  errno = EAGAIN;
  return false;
}

bool read_permissions(int descriptor, file_permissions& out) {
  struct stat info;
  if (::fstat(descriptor, &info) != 0) return false;
  keep_stat(info, out);
  return read_acl(
      [&](char* data, std::size_t size) {
        return ::fgetxattr(descriptor, access_acl_name, data, size);
      },
      out.access_acl);
}

void take_permissions(int descriptor, const file_permissions& replaced) {
  struct stat made;
  if (::fstat(descriptor, &made) != 0) return;
  // Whoever may (the super-user) hands the file back to its owner, who would otherwise be
  // locked out of it; others keep the group where they belong to it.
  bool owner_kept = made.st_uid == replaced.owner;
  bool group_kept = made.st_gid == replaced.group;
  if (!owner_kept && ::fchown(descriptor, replaced.owner, replaced.group) == 0) {
    owner_kept = group_kept = true;
  } else if (!group_kept) {
    group_kept = ::fchown(descriptor, static_cast<uid_t>(-1), replaced.group) == 0;
  }
  const class_bits bits = narrowed(replaced.mode, owner_kept, group_kept);
  if (!replaced.access_acl.empty()) {
    // The list names the owner and group by their place, not by name: it means the same only
    // on a file with the same owner and group. It sets the mode's bits itself, in one step, so
    // the file never has the bits without the list. Elsewhere the owner alone keeps access.
    const bool copied = owner_kept && group_kept &&
                        ::fsetxattr(descriptor, access_acl_name, replaced.access_acl.data(),
                                    replaced.access_acl.size(), 0) == 0;
    if (!copied) ::fchmod(descriptor, bits.owner << 6);
    return;
  }
  // A list the new file took from its folder's default would give its named users what the
  // group bits allow once set: the replaced file had none, so neither has the new one. Where it
  // cannot go, the file stays private.
  if (::fremovexattr(descriptor, access_acl_name) != 0 && errno != ENODATA && errno != ENOTSUP) {
    return;
  }
  ::fchmod(descriptor, (bits.owner << 6) | (bits.group << 3) | bits.other);
}

}  // namespace tolvane::fs
