#include "util/fs/backup.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <boost/filesystem/operations.hpp>
#include <cerrno>
#include <string>

#include "util/fs/file_permissions.hpp"
#include "util/fs/sticky_folder.hpp"

namespace tolvane::fs {

namespace bfs = boost::filesystem;

namespace {

// Another saver would have to replace the file between every look at it and its copy; the bound
// only keeps a loop from going on for ever.
constexpr int max_attempts = 8;

boost::system::error_code last_error() {
  return boost::system::error_code(errno, boost::system::system_category());
}

// An open file, closed with the object.
class open_file {
 public:
  explicit open_file(int descriptor) : descriptor(descriptor) {}
  open_file(const open_file&) = delete;
  open_file& operator=(const open_file&) = delete;
  ~open_file() {
    if (descriptor >= 0) ::close(descriptor);
  }
  const int descriptor;
};

// The name under /proc of the open file `descriptor`: opening or linking it reaches that very
// file, also once its own name holds another file or none.
std::string descriptor_name(int descriptor) {
  return "/proc/self/fd/" + std::to_string(descriptor);
}

// Opens `name` without waiting on another process: the owner of a lease on the file is asked to
// let go first, and one who ignores that holds the open up for the kernel's lease-break time
// (45 s by default), and with it every save queued behind this one. Such a file gets no copy.
// The descriptor reads as usual once open. Returns -1 with errno set on failure.
int open_at_once(const char* name, int flags) {
  const int descriptor = ::open(name, flags | O_NONBLOCK);
  if (descriptor < 0) return -1;
  const int status_flags = ::fcntl(descriptor, F_GETFL);
  if (status_flags == -1 || ::fcntl(descriptor, F_SETFL, status_flags & ~O_NONBLOCK) != 0) {
    const int error = errno;
    ::close(descriptor);
    errno = error;
    return -1;
  }
  return descriptor;
}

// The error of an open that failed. A file held under a lease is busy: the try-again code is kept
// for a name that holds another file by now, which another attempt may still back up.
boost::system::error_code open_error() {
  if (errno == EWOULDBLOCK) return make_error_code(boost::system::errc::device_or_resource_busy);
  return last_error();
}

// Opens for reading the regular file `entry` (open without access, as O_PATH gives), which
// `name` named when it was opened. Returns -1 with `code` set on failure.
int open_for_reading(int entry, const struct stat& info, const bfs::path& name,
                     boost::system::error_code& code) {
  // A named pipe or a device would wait for a writer, or act on being opened.
  if (!S_ISREG(info.st_mode)) {
    code = make_error_code(boost::system::errc::operation_not_supported);
    return -1;
  }
  int descriptor = open_at_once(descriptor_name(entry).c_str(), O_RDONLY | O_NOCTTY | O_CLOEXEC);
  if (descriptor >= 0) return descriptor;
  // Without /proc, by name, as long as the name still holds that file.
  if (errno != EWOULDBLOCK) {
    descriptor = open_at_once(name.c_str(), O_RDONLY | O_NOFOLLOW | O_NOCTTY | O_CLOEXEC);
  }
  if (descriptor < 0) {
    code = open_error();
    return -1;
  }
  struct stat opened;
  if (::fstat(descriptor, &opened) != 0) {
    code = last_error();
  } else if (opened.st_dev != info.st_dev || opened.st_ino != info.st_ino) {
    code = make_error_code(boost::system::errc::resource_unavailable_try_again);
  }
  if (!code) return descriptor;
  ::close(descriptor);
  return -1;
}

// A copy under a name of its own beside the backup, whole on disk, or nothing at all. Returns
// the name used (the last one tried on failure).
bfs::path copy_beside(int entry, const struct stat& info, const bfs::path& target,
                      const bfs::path& backup, copy_function copy,
                      boost::system::error_code& code) {
  code.clear();
  // Permissions and bytes come from one open file: read by name, they could belong to two
  // versions of it, and a secret version would be kept at a public version's mode.
  const open_file source(open_for_reading(entry, info, target, code));
  if (code) return backup;
  file_permissions permissions;
  if (!read_permissions(source.descriptor, permissions)) {
    code = last_error();
    return backup;
  }
  // Made private at first: a private file never becomes readable to others through its
  // backup, not even while the copy is being written.
  unique_file file = open_replacement_file(permissions, backup, code);
  if (code) return file.path();
  copy(source.descriptor, file, code);
  if (!code && !(file.sync() && file.close())) code = last_error();
  if (code) {
    boost::system::error_code ignored;
    bfs::remove(file.path(), ignored);
  }
  return file.path();
}

// Tells one file from every other: a name whose device and inode are unchanged still names it.
struct file_identity {
  dev_t device = 0;
  ino_t inode = 0;
  bool exists = false;
  bool operator==(const file_identity& other) const {
    return exists && other.exists && device == other.device && inode == other.inode;
  }
};

file_identity identify(const bfs::path& name) {
  struct stat info;
  if (::lstat(name.c_str(), &info) != 0) return file_identity{};
  return file_identity{info.st_dev, info.st_ino, true};
}

// Makes a link or a copy of what `target` names, under a name of its own beside `backup`, and
// returns that name (the last one tried, with `code` set, on failure). Throws where there is
// nothing to keep: no such file, a folder, or a link that cannot be linked.
bfs::path link_or_copy_beside(const bfs::path& target, const bfs::path& backup, link_function link,
                              copy_function copy, boost::system::error_code& code) {
  // Everything below acts on the file opened here, whatever takes its name meanwhile (another
  // saver's rename): an owner looked up by name could be another file's than the one linked.
  const open_file entry(::open(target.c_str(), O_PATH | O_NOFOLLOW | O_CLOEXEC));
  struct stat info;
  if (entry.descriptor < 0 || ::fstat(entry.descriptor, &info) != 0) {
    throw bfs::filesystem_error("Cannot back up the file", target, backup, last_error());
  }
  if (S_ISDIR(info.st_mode)) {
    throw bfs::filesystem_error("Cannot back up a folder", target, backup,
                                make_error_code(boost::system::errc::is_a_directory));
  }
  bfs::path made = backup;
  // A hard link belongs to the owner of the file it links. One that this process could not take
  // out of the folder again would stay beside the backup whenever the rename over it fails or
  // changes nothing: a copy, which is ours, is made instead.
  if (may_remove_entry(backup.parent_path(), info.st_uid)) {
    made = create_with_unique_name(
        backup,
        [&](const bfs::path& name, boost::system::error_code& link_code) {
          link(entry.descriptor, name, link_code);
        },
        code);
    if (!code) return made;
  } else {
    code = make_error_code(boost::system::errc::operation_not_permitted);
  }
  // A copy of what a link names would put that file's bytes in the link's folder, where nothing
  // hides them as the file's own folder may. A save leaves that file as it is, so its content
  // is not lost without a backup.
  if (S_ISLNK(info.st_mode))
    throw bfs::filesystem_error("Cannot link the link", target, made, code);
  // File systems without hard links, a file with too many, or one whose name went to another
  // file since it was opened: a copy keeps the content as well.
  return copy_beside(entry.descriptor, info, target, backup, copy, code);
}

}  // namespace

void hard_link(int source, const bfs::path& to, boost::system::error_code& code) {
  // A process that may act on any file's descriptor links it directly.
  if (::linkat(source, "", AT_FDCWD, to.c_str(), AT_EMPTY_PATH) == 0) return;
  if (errno != EEXIST) {
    // Others link it through its name under /proc, which is followed to the open file itself:
    // a link opened with O_PATH | O_NOFOLLOW is linked itself, never the file it names.
    if (::linkat(AT_FDCWD, descriptor_name(source).c_str(), AT_FDCWD, to.c_str(),
                 AT_SYMLINK_FOLLOW) == 0) {
      return;
    }
  }
  code = last_error();
}

void copy_contents(int source, unique_file& to, boost::system::error_code& code) {
  char chunk[65536];
  for (;;) {
    const ssize_t got = ::read(source, chunk, sizeof chunk);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0 || !to.write(chunk, static_cast<std::size_t>(got))) {
      code = last_error();
      return;
    }
    if (got == 0) return;
  }
}

void keep_backup(const bfs::path& target, const bfs::path& backup, link_function link,
                 copy_function copy) {
  boost::system::error_code code;
  bfs::path made = link_or_copy_beside(target, backup, link, copy, code);
  // Without /proc a file is copied only while its name still holds it: once another saver has
  // renamed a file over it, that file is kept instead, looked at and opened anew.
  for (int attempt = 1;
       code == boost::system::errc::resource_unavailable_try_again && attempt < max_attempts;
       ++attempt) {
    made = link_or_copy_beside(target, backup, link, copy, code);
  }
  if (code) throw bfs::filesystem_error("Cannot link or copy the file", target, made, code);

  // The name is ours alone while it exists (made exclusively), so what it names now is what
  // we made.
  const file_identity made_file = identify(made);
  // The one step that replaces the older backup, with a whole file.
  bfs::rename(made, backup, code);
  if (code) {
    boost::system::error_code ignored;
    bfs::remove(made, ignored);
    throw bfs::filesystem_error("boost::filesystem::rename", made, backup, code);
  }
  // A rename between two links of one file does nothing and keeps both names: the older backup
  // already was a link to the target (a save stopped after its backup, or another saver that
  // linked it in before our rename). Our name must go then, but never a file someone else made
  // under it since.
  if (identify(made) == made_file) ::unlink(made.c_str());
}

}  // namespace tolvane::fs
