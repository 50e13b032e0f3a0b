#include "util/fs/create_folders.hpp"

#include <limits.h>
#include <sys/stat.h>

#include <boost/filesystem/exception.hpp>
#include <boost/filesystem/operations.hpp>
#include <cerrno>

#include "util/fs/host_name.hpp"

namespace tolvane::fs {

namespace bfs = boost::filesystem;

namespace {
// The name errors carry, as the file-system library's own call that this one stands in for.
constexpr const char* operation = "boost::filesystem::create_directories";

[[noreturn]] void fail(const bfs::path& name, int error) {
  throw bfs::filesystem_error(operation, name,
                              boost::system::error_code(error, boost::system::system_category()));
}
}  // namespace

void create_folders(const bfs::path& folder) {
  if (names_no_host_file(folder.native())) fail(folder, EINVAL);
  // Every save calls this, and its folder is nearly always there already: one look then.
  struct stat info {};
  if (::stat(folder.c_str(), &info) == 0) {
    if (S_ISDIR(info.st_mode)) return;
  } else if (errno != ENOENT && errno != ENOTDIR) {
    // A look that fails for another reason than a missing part (a name too long, a link loop, a
    // folder that may not be searched) fails the call before anything is made.
    fail(folder, errno);
  }
  // A part too long for any folder is refused before the parts above it are made. The root is
  // no part: "//name" is "/name" to the kernel.
  for (const bfs::path& part : folder.relative_path()) {
    if (part.native().size() > NAME_MAX) fail(folder, ENAMETOOLONG);
  }
  // Part by part, from the top: the file-system library's own create_directories refuses the
  // names ".", "./" and ".." themselves, and with them every save into the working directory.
  // Once a part has been made, the parts below it are new too, and need no look first.
  boost::system::error_code ignored;
  bool making = false;
  bfs::path made;
  for (const bfs::path& part : folder) {
    made /= part;
    if (!making && bfs::is_directory(made, ignored)) continue;
    if (::mkdir(made.c_str(), 0777) == 0) {
      making = true;
      continue;
    }
    const int error = errno;
    // Another process may have made it since the look above, or the part is "." or "..".
    if (error == EEXIST && bfs::is_directory(made, ignored)) continue;
    fail(made, error);
  }
}

}  // namespace tolvane::fs
