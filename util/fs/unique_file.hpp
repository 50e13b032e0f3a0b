// New files under names of their own beside a given one, for saves that write a new content
// before renaming it over the real name.
//
// A fixed temporary name (NAME.new) is shared by every save of NAME: two saves at once (two
// archives over one folder, two copies of a program) truncate and rename each other's
// half-written file. A name made here is the given stem, a dot and eight random letters and
// digits, and it is created exclusively, another suffix being tried while one is taken, so the
// new file belongs to its creator alone until the creator renames or removes it. A creator
// killed midway leaves its own file behind and no other. Safe on any thread, in any process.
#pragma once

#include <boost/filesystem/path.hpp>
#include <boost/system/error_code.hpp>
#include <cstddef>
#include <functional>
#include <utility>

namespace tolvane::fs {

struct file_permissions;

// Makes something new under `name`, reporting failure through `code`; a name that is taken
// must fail with errc::file_exists and be left as it is.
using create_function =
    std::function<void(const boost::filesystem::path& name, boost::system::error_code& code)>;

// Calls `create` with names `stem`.XXXXXXXX until one is not taken, a bounded number of times.
// Returns the name of the last call, whose outcome `code` holds. A stem holding a NUL byte
// names no host file and is refused without a call.
boost::filesystem::path create_with_unique_name(const boost::filesystem::path& stem,
                                                const create_function& create,
                                                boost::system::error_code& code);

// A file made by open_unique_file, open for writing. The descriptor is closed with the object;
// the file stays. Failed operations leave errno set.
class unique_file {
 public:
  unique_file(boost::filesystem::path name, int handle) : name(std::move(name)), handle(handle) {}
  unique_file(const unique_file&) = delete;
  unique_file& operator=(const unique_file&) = delete;
  unique_file(unique_file&& other) noexcept;
  unique_file& operator=(unique_file&& other) = delete;
  ~unique_file();

  // The name the file was created under, or the last name tried when creation failed.
  const boost::filesystem::path& path() const { return name; }
  bool is_open() const { return handle >= 0; }
  int descriptor() const { return handle; }
  // Hands the descriptor to the caller, who closes it from now on.
  int release();

  // Writes every byte, going on after short writes and interruptions.
  bool write(const char* data, std::size_t size);
  // Pushes what was written to the storage device, so that a rename over the real name can
  // never leave an empty or partial file there after a crash.
  bool sync();
  // A file system may report a failed write only here, so the result counts.
  bool close();

 private:
  boost::filesystem::path name;
  int handle;
};

// Creates and opens for writing the new file `stem`.XXXXXXXX, with mode 0666 less the umask as
// any newly saved file, not inherited by programs this one starts. On failure the result is
// not open and `code` says why.
unique_file open_unique_file(const boost::filesystem::path& stem, boost::system::error_code& code);

// The same for a file that is to be renamed over `target`: when `target` is a regular file, the
// new file is made private and then given its permissions as far as that widens nobody's access
// (see take_permissions); where `target` is there but cannot be looked at, the new file stays
// private, without the folder's default access list; otherwise it is made as any new file. A
// link is replaced by a file of the saver's own: it takes no owner, group or access list from
// what the link names, whose bits (whatever it is) only narrow the mode a new file gets, 0666
// less the saving thread's umask; it stays private where that cannot be looked at. It takes no
// access list from its folder's default either, nor a mode in the umask's place.
unique_file open_replacement_file(const boost::filesystem::path& target,
                                  const boost::filesystem::path& stem,
                                  boost::system::error_code& code);

// The same for a file that is to hold what a file of the permissions `replaced` holds: made
// private, then given them as far as that widens nobody's access.
unique_file open_replacement_file(const file_permissions& replaced,
                                  const boost::filesystem::path& stem,
                                  boost::system::error_code& code);

}  // namespace tolvane::fs
