// An archive over one directory of the host file system, saving writes on a thread.
//
// write() copies the name and bytes into a queue and returns at once; a writer thread, started
// on demand, saves the queued files in order, each by writing a temporary file of its own
// (NAME.new.XXXXXXXX), keeping the previous file as NAME.bak (a hard link or a copy; the file
// never leaves its name) and renaming the temporary file over it, so a save stopped at any moment
// leaves the old file or the new one, whole, also while other archives or programs save the same
// name. A killed save may leave its temporary file, or its new backup (NAME.bak.XXXXXXXX),
// behind; a save whose final rename fails keeps its content as NAME.new, one copy per name,
// replacing whatever that name held. Until its save is finished a queued
// file is answered from memory, so a caller always reads its own latest write. A failed save is
// logged at the error level on the writer thread and dropped; the caller of write() never hears
// of it. flush(), remove(), rename(), list(), list_directory(), the destructor and the opening
// for writing of a name whose save is still queued first let the writer save everything queued
// and join it; they must not overlap one another or write() on the same archive. read(), exists() and open_streambuf() for reading may
// run on any thread. Files are streamed through the platform layer's file handles (SDL_RWops).
// A name holding a NUL byte names no file on disk: the platform would take it cut short, as
// another name.
#pragma once

#include <SDL_rwops.h>

#include <boost/filesystem/path.hpp>
#include <boost/iostreams/categories.hpp>
#include <boost/iostreams/positioning.hpp>
#include <boost/shared_ptr.hpp>
#include <condition_variable>
#include <cstdint>
#include <functional>
#include <list>
#include <mutex>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "util/fs/archive.hpp"

namespace tolvane::fs {

// Deleter of platform file handles; null is left alone.
void close_rwops(SDL_RWops* handle);

// A seekable stream device over a platform file handle; copies share the handle, and the file
// is closed with the last copy. Flushing a stream over it pushes the bytes past the handle's own
// buffer into the file, so a flushed line is in the file even if the program dies next.
class sdl_rw_device {
 public:
  using char_type = char;
  struct category : boost::iostreams::seekable_device_tag, boost::iostreams::flushable_tag {};

  explicit sdl_rw_device(boost::shared_ptr<SDL_RWops> handle) : handle(std::move(handle)) {}

  // -1 at the end of the file (or on a read error).
  std::streamsize read(char* s, std::streamsize n);
  std::streamsize write(const char* s, std::streamsize n);
  std::streampos seek(boost::iostreams::stream_offset offset, std::ios_base::seekdir way);
  bool flush();

 private:
  boost::shared_ptr<SDL_RWops> handle;
};

class dir_archive : public archive {
 public:
  // "/" is the file-system root; the empty text is the working directory at each operation.
  // The disk is not looked at here.
  explicit dir_archive(const std::string& root);
  dir_archive(const dir_archive&) = delete;
  dir_archive& operator=(const dir_archive&) = delete;
  // Saves everything still queued first.
  ~dir_archive() override;

  void read(const std::string& name, std::string& out) override;
  void write(const std::string& name, const std::string& data) override;
  // A missing name is no error; the file's .bak stays.
  void remove(const std::string& name) override;
  void rename(const std::string& from, const std::string& to) override;
  // True for a queued name or a regular file (links followed).
  bool exists(const std::string& name) override;
  // Names beginning with '.' are hidden at every depth.
  name_list list(const std::string& prefix) override;
  name_list list_directory(const std::string& dir) override;
  void flush() override;
  // Never null: a file that cannot be opened as asked throws file_not_found.
  std::streambuf* open_streambuf(const std::string& name, open_mode mode) override;

  boost::filesystem::path full_path(const std::string& name) const;

  using archive::read;

 private:
  // Tells one folder on disk from every other, links followed.
  struct folder_id {
    std::uint64_t device;
    std::uint64_t inode;
    bool operator==(const folder_id& other) const {
      return device == other.device && inode == other.inode;
    }
  };
  static folder_id identify_folder(const boost::filesystem::path& folder);

  void start_worker_thread();
  void stop_worker_thread();
  void run_worker_thread();
  void write_file(const std::string& name, const std::string& data);
  bool is_queued(const std::string& name);
  // The folder a listing starts from (the working directory stands for an empty root's ""), or
  // an empty path when there is no such folder.
  boost::filesystem::path listing_path(const std::string& dir) const;
  // Every file below the folder named dir (relative_prefix before each name), of the files
  // at its top level only those whose names begin with name_prefix.
  name_list list_folder(const std::string& dir, const std::string& relative_prefix,
                        const std::string& name_prefix);
  // open_folders holds the folders being listed, from the top down to `directory` itself.
  name_list list_files_recursive(const boost::filesystem::path& directory,
                                 const std::string& relative_prefix, const std::string& name_prefix,
                                 std::vector<folder_id>& open_folders);

  boost::filesystem::path root;
  bool root_is_slash = false;
  std::thread worker;
  std::mutex queue_mutex;
  std::list<std::pair<std::string, std::string>> pending_writes;
  bool stopping = false;
  std::condition_variable queue_changed;
};

namespace detail {
// Called on the writer thread after each step of a save: "written" (the temporary file is
// complete), "backed up" (the old content, if any, is kept as .bak) and "renamed" (the temporary
// file took the name). Empty but in tests, which look at the disk there as a save stopped at that
// moment leaves it.
extern std::function<void(const char* step, const boost::filesystem::path& target)> save_step_hook;
}  // namespace detail

}  // namespace tolvane::fs
