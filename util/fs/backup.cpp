#include "util/fs/backup.hpp"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <boost/filesystem/operations.hpp>
#include <cerrno>

namespace tolvane::fs {

namespace bfs = boost::filesystem;

namespace {

boost::system::error_code last_error() {
  return boost::system::error_code(errno, boost::system::system_category());
}

// A copy under a name of its own beside the backup, whole on disk, or nothing at all. Returns
// the name used (the last one tried on failure).
bfs::path copy_beside(const bfs::path& target, const bfs::path& backup, copy_function copy,
                      boost::system::error_code& code) {
  // Made private at first and given the target's permissions: a private file never becomes
  // readable to others through its backup, not even while the copy is being written.
  unique_file file = open_replacement_file(target, backup, code);
  if (code) return file.path();
  copy(target, file, code);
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

}  // namespace

void hard_link(const bfs::path& from, const bfs::path& to, boost::system::error_code& code) {
  bfs::create_hard_link(from, to, code);
}

void copy_contents(const bfs::path& from, unique_file& to, boost::system::error_code& code) {
  const int source = ::open(from.c_str(), O_RDONLY | O_CLOEXEC);
  if (source < 0) {
    code = last_error();
    return;
  }
  char chunk[65536];
  for (;;) {
    const ssize_t got = ::read(source, chunk, sizeof chunk);
    if (got < 0 && errno == EINTR) continue;
    if (got < 0 || !to.write(chunk, static_cast<std::size_t>(got))) {
      code = last_error();
      break;
    }
    if (got == 0) break;
  }
  ::close(source);
}

void keep_backup(const bfs::path& target, const bfs::path& backup, link_function link,
                 copy_function copy) {
  if (bfs::is_directory(bfs::symlink_status(target))) {
    throw bfs::filesystem_error("Cannot back up a folder", target, backup,
                                make_error_code(boost::system::errc::is_a_directory));
  }
  boost::system::error_code code;
  bfs::path made = create_with_unique_name(
      backup,
      [&](const bfs::path& name, boost::system::error_code& link_code) {
        link(target, name, link_code);
      },
      code);
  // File systems without hard links, or a file with too many: a copy keeps the content as well.
  if (code) made = copy_beside(target, backup, copy, code);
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
