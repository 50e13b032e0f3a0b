#include "util/fs/dir_archive.hpp"

#include <sys/stat.h>

#include <algorithm>
#include <boost/filesystem/operations.hpp>
#include <boost/iostreams/stream_buffer.hpp>
#include <memory>
#include <sstream>

#include "util/exception.hpp"
#include "util/fs/backup.hpp"
#include "util/fs/create_folders.hpp"
#include "util/fs/generic_stream.hpp"
#include "util/fs/host_name.hpp"
#include "util/fs/unique_file.hpp"
#include "util/log.hpp"

namespace tolvane::fs {

namespace bfs = boost::filesystem;

void close_rwops(SDL_RWops* handle) {
  if (handle) SDL_RWclose(handle);
}

std::streamsize sdl_rw_device::read(char* s, std::streamsize n) {
  const std::size_t got = SDL_RWread(handle.get(), s, 1, static_cast<std::size_t>(n));
  return got == 0 ? -1 : static_cast<std::streamsize>(got);
}

std::streamsize sdl_rw_device::write(const char* s, std::streamsize n) {
  return static_cast<std::streamsize>(SDL_RWwrite(handle.get(), s, 1, static_cast<std::size_t>(n)));
}

std::streampos sdl_rw_device::seek(boost::iostreams::stream_offset offset,
                                   std::ios_base::seekdir way) {
  int whence = RW_SEEK_SET;
  if (way == std::ios_base::cur) whence = RW_SEEK_CUR;
  if (way == std::ios_base::end) whence = RW_SEEK_END;
  return boost::iostreams::offset_to_position(SDL_RWseek(handle.get(), offset, whence));
}

bool sdl_rw_device::flush() {
  // The platform layer has no flush of its own; a seek to the current position makes its
  // buffered file write out what it holds.
  return SDL_RWseek(handle.get(), 0, RW_SEEK_CUR) >= 0;
}

namespace {

std::string filesystem_error_text(const bfs::path& from, const bfs::path& to,
                                  const boost::system::error_code& code) {
  return bfs::filesystem_error("boost::filesystem::rename", from, to, code).what();
}

// The new content of a save that could not take its name is kept as NAME.new, which belongs to
// the saves of NAME as NAME.bak does. The rename replaces what an earlier failed save left
// there, so a save that keeps failing keeps one copy, not one per attempt; every live saver
// writes a name of its own, so none of theirs is touched. Returns whether it is kept; when not,
// `code` says why.
bool keep_unsaved(const bfs::path& temporary, const bfs::path& kept,
                  boost::system::error_code& code) {
  bfs::rename(temporary, kept, code);
  return !code;
}

// Removes a save's temporary file unless the save handed it on (renamed it), also when the
// save ends with an exception: only a killed save leaves its temporary file behind.
class temporary_file_guard {
 public:
  explicit temporary_file_guard(const bfs::path& name) : name(name) {}
  temporary_file_guard(const temporary_file_guard&) = delete;
  temporary_file_guard& operator=(const temporary_file_guard&) = delete;
  ~temporary_file_guard() {
    if (!handed_on) {
      boost::system::error_code ignored;
      bfs::remove(name, ignored);
    }
  }
  void hand_on() { handed_on = true; }

 private:
  const bfs::path& name;
  bool handed_on = false;
};

void after_save_step(const char* step, const bfs::path& target) {
  if (detail::save_step_hook) detail::save_step_hook(step, target);
}

}  // namespace

namespace detail {
std::function<void(const char* step, const bfs::path& target)> save_step_hook;
}  // namespace detail

dir_archive::dir_archive(const std::string& root_text) {
  if (root_text == "/") {
    root_is_slash = true;
  } else {
    root = root_text;
  }
}

dir_archive::~dir_archive() { stop_worker_thread(); }

bfs::path dir_archive::full_path(const std::string& name) const {
  if (root_is_slash) return bfs::path("/" + name);
  if (root.empty()) return bfs::path(name);
  if (name.empty()) return root;
  return root / name;
}

bfs::path dir_archive::listing_path(const std::string& dir) const {
  bfs::path directory = full_path(dir);
  if (names_no_host_file(directory.native())) return bfs::path();
  if (directory.empty()) directory = ".";
  if (!bfs::is_directory(bfs::status(directory))) return bfs::path();
  return directory;
}

void dir_archive::read(const std::string& name, std::string& out) {
  generic_stream<std::istream> stream(open_streambuf(name, mode_read));
  if (!stream.rdbuf()) BOOST_THROW_EXCEPTION(file_not_found(name));
  out.clear();
  char chunk[4096];
  while (stream) {
    stream.read(chunk, sizeof chunk);
    out.append(chunk, static_cast<std::size_t>(stream.gcount()));
  }
}

void dir_archive::write(const std::string& name, const std::string& data) {
  {
    std::lock_guard<std::mutex> lock(queue_mutex);
    pending_writes.emplace_back(name, data);
  }
  queue_changed.notify_one();
  start_worker_thread();
}

void dir_archive::start_worker_thread() {
  std::lock_guard<std::mutex> lock(queue_mutex);
  if (worker.joinable()) return;
  stopping = false;
  worker = std::thread([this] { run_worker_thread(); });
}

void dir_archive::stop_worker_thread() {
  {
    std::lock_guard<std::mutex> lock(queue_mutex);
    if (!worker.joinable()) return;
    stopping = true;
  }
  queue_changed.notify_one();
  worker.join();
}

void dir_archive::run_worker_thread() {
  std::unique_lock<std::mutex> lock(queue_mutex);
  for (;;) {
    queue_changed.wait(lock, [this] { return stopping || !pending_writes.empty(); });
    if (pending_writes.empty()) return;
    // The entry stays queued while it is saved, so readers keep seeing it until the file is
    // complete on disk. Only the writer removes entries, so the reference stays valid.
    const std::pair<std::string, std::string>& entry = pending_writes.front();
    lock.unlock();
    try {
      log_debug("Writing file (asynchronously): '%s'", entry.first);
      write_file(entry.first, entry.second);
    } catch (...) {
      try {
        log_error("Exception occurred while writing to file '%s'", entry.first);
      } catch (...) {
      }
      report_current_exception();
    }
    lock.lock();
    pending_writes.pop_front();
  }
}

void dir_archive::write_file(const std::string& name, const std::string& data) {
  const bfs::path target = full_path(name);
  const bfs::path backup = full_path(name + ".bak");
  // Every save writes a temporary file of its own: two savers of one name (two archives over
  // one folder, two copies of the program) never write into or rename each other's.
  const bfs::path temporary_stem = full_path(name + ".new");
  if (names_no_host_file(temporary_stem.native())) {
    log_error("Failed to open file '%s' for writing.", temporary_stem.string());
    return;
  }

  create_folders(target.parent_path());

  boost::system::error_code code;
  // A save keeps the permissions of the file it replaces.
  unique_file temporary = open_replacement_file(target, temporary_stem, code);
  if (code) {
    log_error("Failed to open file '%s' for writing.", temporary.path().string());
    return;
  }
  temporary_file_guard guard(temporary.path());
  // A failed sync or close (a full disk) is a failed write too: the old file must not be
  // replaced by a torn one.
  const bool written =
      temporary.write(data.data(), data.size()) && temporary.sync() && temporary.close();
  if (!written) {
    log_error("Failed to write %s bytes to '%s'.", std::to_string(data.size()),
              temporary.path().string());
    bfs::remove(temporary.path());
    return;
  }
  after_save_step("written", target);

  // The old content is kept beside the file, never moved away from its name, and the rename
  // below replaces the name in one step: whenever the save stops, the name holds a whole file.
  if (bfs::exists(bfs::symlink_status(target))) {
    try {
      keep_backup(target, backup);
    } catch (const bfs::filesystem_error& e) {
      log_error("Error backing up '%s': %s", target.string(), std::string(e.what()));
    }
  }
  after_save_step("backed up", target);

  bfs::rename(temporary.path(), target, code);
  if (!code) {
    guard.hand_on();
  } else {
    boost::system::error_code keep_code;
    if (keep_unsaved(temporary.path(), temporary_stem, keep_code)) {
      guard.hand_on();
      // Logged under the name that holds the content now, as if it had been renamed from there.
      log_error("Error renaming '%s': %s", temporary_stem.string(),
                filesystem_error_text(temporary_stem, target, code));
    } else {
      // Neither rename went through: both are logged, and the temporary file goes.
      log_error("Error renaming '%s': %s", temporary.path().string(),
                filesystem_error_text(temporary.path(), target, code));
      log_error("Error renaming '%s': %s", temporary.path().string(),
                filesystem_error_text(temporary.path(), temporary_stem, keep_code));
    }
  }
  after_save_step("renamed", target);
}

bool dir_archive::is_queued(const std::string& name) {
  std::lock_guard<std::mutex> lock(queue_mutex);
  return std::any_of(pending_writes.rbegin(), pending_writes.rend(),
                     [&](const auto& entry) { return entry.first == name; });
}

void dir_archive::flush() { stop_worker_thread(); }

void dir_archive::remove(const std::string& name) {
  stop_worker_thread();
  const bfs::path file = full_path(name);
  if (names_no_host_file(file.native())) return;
  bfs::remove(file);
}

void dir_archive::rename(const std::string& from, const std::string& to) {
  // A queued save of either name must land before the files move, or it would recreate the
  // old name or overwrite the renamed file afterwards.
  stop_worker_thread();
  const bfs::path old_name = full_path(from);
  const bfs::path new_name = full_path(to);
  if (names_no_host_file(old_name.native()) || names_no_host_file(new_name.native())) {
    throw bfs::filesystem_error("boost::filesystem::rename", old_name, new_name,
                                make_error_code(boost::system::errc::no_such_file_or_directory));
  }
  bfs::rename(old_name, new_name);
}

bool dir_archive::exists(const std::string& name) {
  if (is_queued(name)) return true;
  const bfs::path file = full_path(name);
  return !names_no_host_file(file.native()) && bfs::is_regular_file(bfs::status(file));
}

name_list dir_archive::list(const std::string& prefix) {
  stop_worker_thread();
  const std::size_t slash = prefix.rfind('/');
  const std::string dir_part =
      slash == std::string::npos ? std::string() : prefix.substr(0, slash + 1);
  return list_folder(dir_part, dir_part, prefix.substr(dir_part.size()));
}

name_list dir_archive::list_directory(const std::string& dir) {
  stop_worker_thread();
  return list_folder(dir, std::string(), std::string());
}

name_list dir_archive::list_folder(const std::string& dir, const std::string& relative_prefix,
                                   const std::string& name_prefix) {
  const bfs::path directory = listing_path(dir);
  if (directory.empty()) return name_list();
  std::vector<folder_id> open_folders{identify_folder(directory)};
  return list_files_recursive(directory, relative_prefix, name_prefix, open_folders);
}

dir_archive::folder_id dir_archive::identify_folder(const bfs::path& folder) {
  struct stat info;
  if (::stat(folder.c_str(), &info) != 0) {
    throw bfs::filesystem_error("stat", folder,
                                boost::system::error_code(errno, boost::system::system_category()));
  }
  return folder_id{info.st_dev, info.st_ino};
}

name_list dir_archive::list_files_recursive(const bfs::path& directory,
                                            const std::string& relative_prefix,
                                            const std::string& name_prefix,
                                            std::vector<folder_id>& open_folders) {
  name_list result;
  for (bfs::directory_iterator it(directory), end; it != end; ++it) {
    const std::string file = it->path().filename().string();
    if (!file.empty() && file[0] == '.') continue;
    if (file.compare(0, name_prefix.size(), name_prefix) != 0) continue;
    if (!bfs::is_directory(bfs::status(it->path()))) {
      result.push_back(relative_prefix + file);
      continue;
    }
    // A link back to a folder that is being listed would list it again, without end.
    const folder_id below_id = identify_folder(it->path());
    if (std::find(open_folders.begin(), open_folders.end(), below_id) != open_folders.end()) {
      continue;
    }
    open_folders.push_back(below_id);
    const name_list below =
        list_files_recursive(it->path(), relative_prefix + file + "/", "", open_folders);
    open_folders.pop_back();
    result.insert(result.end(), below.begin(), below.end());
  }
  std::sort(result.begin(), result.end());
  return result;
}

std::streambuf* dir_archive::open_streambuf(const std::string& name, open_mode mode) {
  {
    std::unique_lock<std::mutex> lock(queue_mutex);
    for (auto it = pending_writes.rbegin(); it != pending_writes.rend(); ++it) {
      if (it->first != name) continue;
      if (!(mode & mode_write)) {
        auto buffer = std::make_unique<std::stringbuf>(it->second, std::ios_base::in);
        return buffer.release();
      }
      // Writing a file whose save is still queued: let the queue land first, so the stream
      // writes the real file and no later save overwrites what it wrote.
      lock.unlock();
      stop_worker_thread();
      break;
    }
  }

  const bfs::path file = full_path(name);
  if (names_no_host_file(file.native())) BOOST_THROW_EXCEPTION(file_not_found(name));
  boost::system::error_code code;
  const bfs::file_status status = bfs::status(file, code);
  if (bfs::exists(status) && !bfs::is_regular_file(status)) {
    BOOST_THROW_EXCEPTION(file_not_found(name));
  }
  if (mode & mode_write) {
    try {
      create_folders(file.parent_path());
    } catch (const bfs::filesystem_error&) {
      // A part of the name that is a file, or a folder that may not be written.
      BOOST_THROW_EXCEPTION(file_not_found(name));
    }
  }

  // The text bit changes nothing: bytes pass unchanged. Neither or both of read and write
  // leave the mode empty, which the platform refuses, so such a request throws below.
  const open_mode access = mode & (mode_read | mode_write);
  const char* platform_mode = "";
  if (access == mode_write) platform_mode = "wb";
  if (access == mode_read) platform_mode = "rb";
  SDL_RWops* const raw = SDL_RWFromFile(file.c_str(), platform_mode);
  if (!raw) BOOST_THROW_EXCEPTION(file_not_found(name));

  boost::shared_ptr<SDL_RWops> handle(raw, close_rwops);
  return new boost::iostreams::stream_buffer<sdl_rw_device>(sdl_rw_device(handle));
}

}  // namespace tolvane::fs
