#include "util/fs/unique_file.hpp"

#include <fcntl.h>
#include <sodium.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <string>
#include <utility>

#include "util/fs/file_permissions.hpp"
#include "util/fs/host_name.hpp"

namespace tolvane::fs {

namespace bfs = boost::filesystem;

namespace {

// Savers racing for one stem collide once in billions of names; the bound only stops a create
// function that reports every name as taken.
constexpr int max_attempts = 100;
constexpr int suffix_length = 8;

// Drawn from the system's random source: a generator of our own would repeat itself in a forked
// child, so parent and child would race for the same names.
std::string random_suffix() {
  static const bool random_source_ready = sodium_init() >= 0;
  (void)random_source_ready;
  static const char letters[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
  std::string suffix(suffix_length, ' ');
  for (char& c : suffix) c = letters[randombytes_uniform(sizeof letters - 1)];
  return suffix;
}

boost::system::error_code last_error() {
  return boost::system::error_code(errno, boost::system::system_category());
}

}  // namespace

bfs::path create_with_unique_name(const bfs::path& stem, const create_function& create,
                                  boost::system::error_code& code) {
  if (names_no_host_file(stem.native())) {
    code = make_error_code(boost::system::errc::invalid_argument);
    return stem;
  }
  bfs::path name;
  for (int attempt = 0; attempt < max_attempts; ++attempt) {
    name = stem.native() + "." + random_suffix();
    code.clear();
    create(name, code);
    if (code != boost::system::errc::file_exists) break;
  }
  return name;
}

unique_file::unique_file(unique_file&& other) noexcept
    : name(std::move(other.name)), handle(std::exchange(other.handle, -1)) {}

unique_file::~unique_file() {
  if (handle >= 0) ::close(handle);
}

int unique_file::release() { return std::exchange(handle, -1); }

bool unique_file::write(const char* data, std::size_t size) {
  while (size > 0) {
    const ssize_t written = ::write(handle, data, size);
    if (written < 0 && errno == EINTR) continue;
    if (written <= 0) {
      if (written == 0) errno = EIO;
      return false;
    }
    data += written;
    size -= static_cast<std::size_t>(written);
  }
  return true;
}

bool unique_file::sync() { return ::fsync(handle) == 0; }

bool unique_file::close() {
  // The descriptor is gone after close whatever it reports; closing it again could close
  // another thread's file.
  return ::close(release()) == 0;
}

namespace {

// `mode` is narrowed by the umask, as open() does.
unique_file open_with_mode(const bfs::path& stem, mode_t mode, boost::system::error_code& code) {
  int descriptor = -1;
  const bfs::path name = create_with_unique_name(
      stem,
      [&](const bfs::path& candidate, boost::system::error_code& open_code) {
        descriptor = ::open(candidate.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, mode);
        if (descriptor < 0) open_code = last_error();
      },
      code);
  return unique_file(name, code ? -1 : descriptor);
}

// The mode, before the umask, of a file saved under the name of the link `link`. The file sits
// in the link's folder, where nothing may hide it as the linked thing's folder may hide that
// one: it is the saver's file, made as any new file, only narrowed by the linked thing's bits,
// whatever it is (a file, a pipe, a folder, a device).
mode_t mode_beside_link(const bfs::path& link) {
  struct stat linked;
  if (::stat(link.c_str(), &linked) != 0) {
    // A link to nothing stands for no file; one to a file that cannot be looked at may stand
    // for a private one.
    return errno == ENOENT || errno == ENOTDIR ? 0666 : 0600;
  }
  return linked.st_mode & 0666;
}

// The umask of the calling thread, read without setting it: umask() does both, and a file
// another thread made in between would get the wrong mode. A thread may have a umask of its own
// (after unsharing its file-system attributes), and the process's own entry loses its umask once
// the first thread ends, so the thread's entry is read. Where it cannot be read, the narrowest
// usual one.
mode_t current_umask() {
  for (const std::string& status :
       {std::string("/proc/thread-self/status"),
        "/proc/self/task/" + std::to_string(::syscall(SYS_gettid)) + "/status"}) {
    std::ifstream in(status);
    std::string line;
    while (std::getline(in, line)) {
      if (line.rfind("Umask:", 0) != 0) continue;
      char* end = nullptr;
      const unsigned long mask = std::strtoul(line.c_str() + 6, &end, 8);
      if (end != line.c_str() + 6) return static_cast<mode_t>(mask & 0777);
    }
  }
  return 077;
}

// A new file of exactly `mode`, created private and then given it, as a replacement of a
// regular file is. Created with its mode, it would take the folder's default access list in
// the umask's place, and with it the users that list names.
unique_file open_with_exact_mode(const bfs::path& stem, mode_t mode,
                                 boost::system::error_code& code) {
  unique_file file = open_with_mode(stem, 0600, code);
  struct stat made;
  if (code || ::fstat(file.descriptor(), &made) != 0) return file;
  file_permissions own;
  own.owner = made.st_uid;
  own.group = made.st_gid;
  own.mode = S_IFREG | mode;
  take_permissions(file.descriptor(), own);
  return file;
}

}  // namespace

unique_file open_unique_file(const bfs::path& stem, boost::system::error_code& code) {
  return open_with_mode(stem, 0666, code);
}

unique_file open_replacement_file(const bfs::path& target, const bfs::path& stem,
                                  boost::system::error_code& code) {
  file_permissions replaced;
  if (!read_permissions(target, replaced)) {
    // Nothing there yet: a new file, made as any other. A file that is there but cannot be
    // looked at may be private, and so is the new one.
    if (errno == ENOENT || errno == ENOTDIR) return open_unique_file(stem, code);
    return open_with_exact_mode(stem, 0600 & ~current_umask(), code);
  }
  // A link's name gets the saver's own file, of the mode any new file gets narrowed by what the
  // link names.
  if (S_ISLNK(replaced.mode)) {
    return open_with_exact_mode(stem, mode_beside_link(target) & ~current_umask(), code);
  }
  if (!S_ISREG(replaced.mode)) return open_unique_file(stem, code);
  return open_replacement_file(replaced, stem, code);
}

unique_file open_replacement_file(const file_permissions& replaced, const bfs::path& stem,
                                  boost::system::error_code& code) {
  // Created private: a reader who opened it under a wider mode from the umask would go on
  // reading it once its bits were narrowed to the replaced file's.
  unique_file file = open_with_mode(stem, 0600, code);
  if (!code) take_permissions(file.descriptor(), replaced);
  return file;
}

}  // namespace tolvane::fs
