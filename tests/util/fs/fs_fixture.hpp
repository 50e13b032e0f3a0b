// Helpers shared by the file-system tests: a temporary folder and what it holds, a log-line
// recorder and a builder of packed resource files.
#pragma once

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <algorithm>
#include <boost/exception/get_error_info.hpp>
#include <boost/filesystem.hpp>
#include <cctype>
#include <cstdint>
#include <cstdlib>
#include <fstream>
#include <iterator>
#include <string>
#include <utility>
#include <vector>

#include "util/exception.hpp"
#include "util/log.hpp"
#include "util/lzma.hpp"
#include "util/sha512.hpp"

namespace fs_test {

namespace bfs = boost::filesystem;

// A fresh folder under the temporary directory, removed with everything in it.
class temp_dir {
 public:
  temp_dir() {
    const char* dir = std::getenv("TMPDIR");
    std::string pattern = std::string(dir && *dir ? dir : "/tmp") + "/vexo_vfs_XXXXXX";
    if (!mkdtemp(&pattern[0])) ADD_FAILURE() << "mkdtemp failed";
    path_ = pattern;
  }
  temp_dir(const temp_dir&) = delete;
  temp_dir& operator=(const temp_dir&) = delete;
  ~temp_dir() {
    // Folders a test made unreadable must be opened again to be removed. Only real folders are
    // opened: a change of a link's mode goes to what it names, which may lie outside (a device,
    // another user's file), and the suite often runs as root. The walk and the removal never
    // follow links either.
    open_for_removal(path_);
    boost::system::error_code ignored;
    bfs::recursive_directory_iterator it(path_, ignored), end;
    for (; it != end; it.increment(ignored)) open_for_removal(it->path());
    bfs::remove_all(path_, ignored);
  }

  const bfs::path& path() const { return path_; }
  std::string str() const { return path_.string(); }
  std::string operator/(const std::string& name) const { return (path_ / name).string(); }

 private:
  static void open_for_removal(const bfs::path& entry) {
    struct stat info;
    if (::lstat(entry.c_str(), &info) != 0 || !S_ISDIR(info.st_mode)) return;
    ::chmod(entry.c_str(), (info.st_mode & 07777) | S_IRWXU);
  }

  bfs::path path_;
};

// Runs the test body with the working directory changed, and changes it back.
class working_directory {
 public:
  explicit working_directory(const bfs::path& dir) : saved(bfs::current_path()) {
    bfs::current_path(dir);
  }
  ~working_directory() { bfs::current_path(saved); }

 private:
  bfs::path saved;
};

// The names in a folder, sorted; what a save leaves behind shows here.
inline std::vector<std::string> names_in(const std::string& folder) {
  std::vector<std::string> names;
  for (bfs::directory_iterator it(folder), end; it != end; ++it) {
    names.push_back(it->path().filename().string());
  }
  std::sort(names.begin(), names.end());
  return names;
}

// Whether `file` is a name made beside `stem` by the unique-name facility: the stem, a dot and
// eight letters or digits.
inline bool is_unique_name_of(const std::string& file, const std::string& stem) {
  const std::size_t suffix_length = 8;
  if (file.size() != stem.size() + 1 + suffix_length || file.compare(0, stem.size(), stem) != 0 ||
      file[stem.size()] != '.') {
    return false;
  }
  return std::all_of(file.end() - suffix_length, file.end(),
                     [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; });
}

// The file name an exception carries, or "<none>".
inline std::string file_name_of(const boost::exception& e) {
  const std::string* name = boost::get_error_info<tolvane::file_name>(e);
  return name ? *name : "<none>";
}

inline void write_file(const std::string& file, const std::string& bytes) {
  const bfs::path native(file);
  if (native.has_parent_path()) bfs::create_directories(native.parent_path());
  std::ofstream(file, std::ios::binary | std::ios::trunc) << bytes;
}

inline std::string read_file(const std::string& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// Records every log line with its level; text() is the part after "[time level] ".
class log_capture : public tolvane::logger {
 public:
  void write(int level, const std::string& line) override { lines.emplace_back(level, line); }

  std::vector<std::string> texts(int min_level = 0) const {
    std::vector<std::string> result;
    for (const auto& entry : lines) {
      if (entry.first < min_level) continue;
      std::string text = entry.second;
      const std::size_t close = text.find("] ");
      if (close != std::string::npos) text.erase(0, close + 2);
      if (!text.empty() && text.back() == '\n') text.pop_back();
      result.push_back(text);
    }
    return result;
  }

  std::vector<std::pair<int, std::string>> lines;
};

inline void put_u32(std::string& out, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

inline std::uint32_t get_u32(const std::string& bytes, std::size_t at) {
  std::uint32_t value = 0;
  for (int i = 3; i >= 0; --i) value = (value << 8) | static_cast<std::uint8_t>(bytes[at + i]);
  return value;
}

inline void set_u32(std::string& bytes, std::size_t at, std::uint32_t value) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>((value >> (8 * i)) & 0xFF);
}

// One file of a resource archive under construction.
struct res_file {
  std::string name;
  std::string content;
  bool compress = false;
  // Written as the unpacked size when not negative; otherwise the content's length.
  std::int64_t size_field = -1;
};

// Where the builder put things, so tests can damage them.
struct res_layout {
  std::string bytes;
  std::vector<std::uint32_t> data_positions;   // absolute, per file
  std::vector<std::string> stored;             // stored bytes, per file
  std::vector<std::uint32_t> entry_positions;  // absolute position of each entry's name length
  std::uint32_t index_position = 0;            // absolute
};

// Writes a packed resource file: the magic (versioned, or the legacy one when version is
// below 0 and legacy is set), the stored data from data_start on, the index, the trailer. All
// positions in the file are relative to base.
inline res_layout build_res(const std::vector<res_file>& files, std::int32_t version = 1,
                            bool legacy = false, std::uint32_t base = 0,
                            std::uint32_t data_start = 0) {
  res_layout layout;
  std::string& out = layout.bytes;
  if (legacy) {
    out = "kestrove archive";
  } else {
    out = std::string("tolvane archive", 15) + '\0';
    put_u32(out, static_cast<std::uint32_t>(version));
  }
  if (out.size() < data_start) out.resize(data_start, '\0');
  for (const res_file& file : files) {
    const std::string stored = file.compress ? tolvane::lzma_compress(file.content) : file.content;
    layout.data_positions.push_back(static_cast<std::uint32_t>(out.size()));
    layout.stored.push_back(stored);
    out += stored;
  }
  layout.index_position = static_cast<std::uint32_t>(out.size());
  put_u32(out, static_cast<std::uint32_t>(files.size()));
  const std::int32_t effective = legacy ? -1 : version;
  for (std::size_t i = 0; i < files.size(); ++i) {
    const res_file& file = files[i];
    layout.entry_positions.push_back(static_cast<std::uint32_t>(out.size()));
    put_u32(out, static_cast<std::uint32_t>(file.name.size()));
    out += file.name;
    put_u32(out, layout.data_positions[i] - base);
    put_u32(out, static_cast<std::uint32_t>(layout.stored[i].size()));
    put_u32(out, static_cast<std::uint32_t>(file.size_field >= 0 ? file.size_field
                                                                 : file.content.size()));
    if (effective >= 0) put_u32(out, file.compress ? 1 : 0);
    if (effective > 0) {
      const tolvane::sha512_digest digest = tolvane::sha512(layout.stored[i]);
      out.append(reinterpret_cast<const char*>(digest.data()), digest.size());
    }
  }
  put_u32(out, layout.index_position - base);
  put_u32(out, base);
  return layout;
}

}  // namespace fs_test
