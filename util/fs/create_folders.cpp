#include "util/fs/create_folders.hpp"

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
}  // namespace

void create_folders(const bfs::path& folder) {
  if (names_no_host_file(folder.native())) {
    throw bfs::filesystem_error(operation, folder,
                                make_error_code(boost::system::errc::invalid_argument));
  }
  // Every save calls this, and its folder is nearly always there already: one look then.
  boost::system::error_code ignored;
  if (bfs::is_directory(folder, ignored)) return;
  // Part by part, from the top: the file-system library's own create_directories refuses a path
  // whose last part is "." or "..", and with it every save into the working directory.
  bfs::path made;
  for (const bfs::path& part : folder) {
    made /= part;
    if (bfs::is_directory(made, ignored)) continue;
    if (::mkdir(made.c_str(), 0777) == 0) continue;
    const int error = errno;
    // Another process may have made it since the look above.
    if (error == EEXIST && bfs::is_directory(made, ignored)) continue;
    throw bfs::filesystem_error(operation, made,
                                boost::system::error_code(error, boost::system::system_category()));
  }
}

}  // namespace tolvane::fs
