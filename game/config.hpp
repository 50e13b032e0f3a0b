// What the game keeps from one run to the next: the high-score table, the per-level
// statistics, the highest level reached and 16 reserved bytes, and the file that holds them.
//
// The file lives in the per-user directory ("config" there) and is a byte format of signed
// 32-bit little-endian integers. It is read once before the platform layer starts and written
// at the end of every game. Loading and saving report nothing: a missing per-user directory or
// a file that cannot be opened is skipped silently. A damaged file never leaves an unterminated
// name or a highest level outside the level table behind, and a save replaces the old file only
// once the new one is completely on disk, keeping the old file's permissions. Main thread only.
#pragma once

#include <cstdint>
#include <cstdio>
#include <string>

namespace tolvane::vexo {

// One row of the high-score table. The name is a zero-terminated string of at most 15
// characters; the bytes after its terminator are saved as they lie.
struct high_score_entry {
  char name[16];
  int32_t score;
};

// Points, completions and deaths of one level index, over every game played.
struct level_record {
  int32_t points;
  int32_t completions;
  int32_t deaths;
};

constexpr int high_score_count = 20;
constexpr int level_record_count = 50;
constexpr int config_reserved_size = 16;
constexpr int config_version = 3;
constexpr int config_file_size = 1021;

// Best first: entry 0 is the top.
extern high_score_entry high_score_table[high_score_count];
extern level_record level_stats[level_record_count];
extern int32_t highest_level_reached;
extern uint8_t config_reserved[config_reserved_size];

// Adds amount to one of the level statistics, stopping at the int32 limits instead of
// overflowing: a statistic starts from whatever the file held, the largest value included.
void add_to_statistic(int32_t& statistic, int32_t amount);

// Writes value as four bytes, lowest first. Write errors show in ferror(file).
void write_le32(int32_t value, std::FILE* file);

// Reads four bytes as a little-endian value into *out. Returns false, leaving *out as it was,
// when fewer than four bytes remain.
bool read_le32(int32_t* out, std::FILE* file);

// The full name of the file `name` in the per-user directory, or an empty text when the
// platform gives none. The configuration and the demo recordings live there.
std::string per_user_file(const std::string& name);

// The full name of the configuration file, or an empty text when the platform gives no
// per-user directory.
std::string config_file_path();

// Reads the configuration file if there is one.
void load_config();

// Writes the configuration file (version 3, 1021 bytes).
void save_config();

// The same on an explicit file name. save_config_to returns whether the file was replaced.
void load_config_from(const std::string& path);
bool save_config_to(const std::string& path);

}  // namespace tolvane::vexo
