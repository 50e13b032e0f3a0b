#include "util/fs/backup.hpp"

#include <boost/filesystem/operations.hpp>

namespace tolvane::fs {

namespace bfs = boost::filesystem;

void hard_link(const bfs::path& from, const bfs::path& to, boost::system::error_code& code) {
  bfs::create_hard_link(from, to, code);
}

void keep_backup(const bfs::path& target, const bfs::path& backup, link_function link) {
  if (bfs::is_directory(bfs::symlink_status(target))) {
    throw bfs::filesystem_error("Cannot back up a folder", target, backup,
                                make_error_code(boost::system::errc::is_a_directory));
  }
  // A link never replaces an existing name, so the previous save's backup goes first. A stop
  // right here leaves no backup, but the file itself is untouched.
  bfs::remove(backup);
  boost::system::error_code code;
  link(target, backup, code);
  if (!code) return;
  // File systems without hard links, or a file with too many: a copy keeps the content as well.
  bfs::copy_file(target, backup, code);
  if (!code) return;
  boost::system::error_code ignored;
  bfs::remove(backup, ignored);
  throw bfs::filesystem_error("boost::filesystem::copy_file", target, backup, code);
}

}  // namespace tolvane::fs
