#include "game/config.hpp"

#include <SDL.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <limits>
#include <memory>

#include "util/fs/unique_file.hpp"

namespace tolvane::vexo {

high_score_entry high_score_table[high_score_count];
level_record level_stats[level_record_count];
int32_t highest_level_reached = 0;
uint8_t config_reserved[config_reserved_size];

namespace {

struct file_closer {
  void operator()(std::FILE* f) const { std::fclose(f); }
};
using file_ptr = std::unique_ptr<std::FILE, file_closer>;

// Which parts a file carries, by its first byte.
enum : int { parts_scores = 1, parts_records = 2, parts_highest = 3, parts_all = 4 };

int parts_for_version(int first_byte) {
  switch (first_byte) {
    case 0:
      return parts_scores;
    case 1:
      return parts_records;
    case 2:
      return parts_highest;
    default:  // later versions, and an empty file
      return parts_all;
  }
}

// Each field is taken whole or not at all, so a short file leaves what it lacks untouched.
bool read_scores(std::FILE* f) {
  for (high_score_entry& entry : high_score_table) {
    char name[sizeof entry.name];
    if (std::fread(name, 1, sizeof name, f) != sizeof name) return false;
    std::memcpy(entry.name, name, sizeof name);
    // The rest of the game draws and copies names as C strings. Only a name with no
    // terminator is cut, so every other name's trailing bytes are saved back as they lie.
    if (!std::memchr(entry.name, '\0', sizeof entry.name)) entry.name[sizeof entry.name - 1] = '\0';
    if (!read_le32(&entry.score, f)) return false;
  }
  return true;
}

bool read_records(std::FILE* f) {
  for (level_record& record : level_stats) {
    if (!read_le32(&record.deaths, f) || !read_le32(&record.completions, f) ||
        !read_le32(&record.points, f))
      return false;
  }
  return true;
}

bool read_highest(std::FILE* f) {
  int32_t value = highest_level_reached;
  if (!read_le32(&value, f)) return false;
  // The start-section menu offers sections up to this level; keep it inside the level table.
  if (value < 0) value = 0;
  if (value > level_record_count - 1) value = level_record_count - 1;
  highest_level_reached = value;
  return true;
}

void read_reserved(std::FILE* f) {
  uint8_t bytes[config_reserved_size];
  if (std::fread(bytes, 1, sizeof bytes, f) == sizeof bytes)
    std::memcpy(config_reserved, bytes, sizeof bytes);
}

void write_config(std::FILE* f) {
  std::fputc(config_version, f);
  for (const high_score_entry& entry : high_score_table) {
    std::fwrite(entry.name, 1, sizeof entry.name, f);
    write_le32(entry.score, f);
  }
  for (const level_record& record : level_stats) {
    write_le32(record.deaths, f);
    write_le32(record.completions, f);
    write_le32(record.points, f);
  }
  write_le32(highest_level_reached, f);
  std::fwrite(config_reserved, 1, sizeof config_reserved, f);
}

// Writes the whole file under a new name of its own beside `path`, with the permissions of the
// file there, and makes sure it reached the disk. Returns that name, or an empty path on any
// failure, after removing what was written.
boost::filesystem::path write_complete_file(const std::string& path) {
  boost::system::error_code code;
  fs::unique_file temporary = fs::open_replacement_file(path, path + ".new", code);
  if (code) return boost::filesystem::path();
  std::FILE* const f = ::fdopen(temporary.descriptor(), "wb");
  bool ok = f != nullptr;
  if (ok) {
    temporary.release();  // the stream closes it now
    write_config(f);
    ok = std::fflush(f) == 0 && !std::ferror(f) && ::fsync(::fileno(f)) == 0;
    ok = std::fclose(f) == 0 && ok;
  }
  if (!ok) {
    std::remove(temporary.path().c_str());
    return boost::filesystem::path();
  }
  return temporary.path();
}

}  // namespace

void add_to_statistic(int32_t& statistic, int32_t amount) {
  const int64_t sum = int64_t{statistic} + amount;
  statistic = static_cast<int32_t>(std::clamp<int64_t>(sum, std::numeric_limits<int32_t>::min(),
                                                       std::numeric_limits<int32_t>::max()));
}

void write_le32(int32_t value, std::FILE* file) {
  const uint32_t v = static_cast<uint32_t>(value);
  const unsigned char bytes[4] = {static_cast<unsigned char>(v), static_cast<unsigned char>(v >> 8),
                                  static_cast<unsigned char>(v >> 16),
                                  static_cast<unsigned char>(v >> 24)};
  std::fwrite(bytes, 1, sizeof bytes, file);
}

bool read_le32(int32_t* out, std::FILE* file) {
  unsigned char bytes[4];
  if (std::fread(bytes, 1, sizeof bytes, file) != sizeof bytes) return false;
  *out = static_cast<int32_t>(uint32_t{bytes[0]} | uint32_t{bytes[1]} << 8 |
                              uint32_t{bytes[2]} << 16 | uint32_t{bytes[3]} << 24);
  return true;
}

std::string per_user_file(const std::string& name) {
  char* dir = SDL_GetPrefPath("Tolvane", "Vexo");
  if (!dir) return std::string();
  // The directory text already ends in a separator; the name adds another, which is harmless.
  std::string path = std::string(dir) + "/" + name;
  SDL_free(dir);
  return path;
}

std::string config_file_path() { return per_user_file("config"); }

void load_config_from(const std::string& path) {
  const file_ptr f(std::fopen(path.c_str(), "rb"));
  if (!f) return;
  const int parts = parts_for_version(std::fgetc(f.get()));
  if (!read_scores(f.get()) || parts < parts_records) return;
  if (!read_records(f.get()) || parts < parts_highest) return;
  if (!read_highest(f.get()) || parts < parts_all) return;
  read_reserved(f.get());
}

bool save_config_to(const std::string& path) {
  // Written beside the old file and renamed over it, so a crash or a full disk during the
  // save leaves the previous table intact. Each save has a temporary file of its own: two
  // copies of the game ending together never rename each other's half-written file.
  const boost::filesystem::path temporary = write_complete_file(path);
  if (temporary.empty()) return false;
  if (std::rename(temporary.c_str(), path.c_str()) != 0) {
    std::remove(temporary.c_str());
    return false;
  }
  return true;
}

void load_config() {
  const std::string path = config_file_path();
  if (!path.empty()) load_config_from(path);
}

void save_config() {
  const std::string path = config_file_path();
  if (!path.empty()) save_config_to(path);
}

}  // namespace tolvane::vexo
