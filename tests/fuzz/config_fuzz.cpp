// Configuration loading from a damaged file in the per-user directory (which lies in the
// scratch folder), then a save and a reload.
//
// The saved file must be the 1021 bytes of version 3 that the loaded file describes: each
// field the file's version holds and the file holds whole, in place, with a name that has no
// terminator cut to 15 characters and the highest level kept inside the level table; the rest
// zero. Loading that
// file again gives the same state, and saving it the same bytes.
//
// Seeds: tools/make_fs_game_fuzz_seeds.py (files of every version, whole and cut short).
#include <algorithm>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "game/config.hpp"
#include "tests/fuzz/support/fuzz_check.hpp"
#include "tests/fuzz/support/scratch_folder.hpp"

namespace tolvane::vexo {
namespace {

constexpr std::size_t max_input = 4096;
constexpr std::size_t name_size = sizeof high_score_entry::name;
constexpr std::size_t entry_size = name_size + 4;
constexpr std::size_t highest_level_offset = 1 + entry_size * high_score_count +
                                             12 * level_record_count;

struct saved_state {
  high_score_entry scores[high_score_count];
  level_record records[level_record_count];
  int32_t highest;
  uint8_t reserved[config_reserved_size];
};

saved_state current_state() {
  saved_state s;
  std::memcpy(s.scores, high_score_table, sizeof s.scores);
  std::memcpy(s.records, level_stats, sizeof s.records);
  s.highest = highest_level_reached;
  std::memcpy(s.reserved, config_reserved, sizeof s.reserved);
  return s;
}

void clear_state() {
  std::memset(high_score_table, 0, sizeof high_score_table);
  std::memset(level_stats, 0, sizeof level_stats);
  highest_level_reached = 0;
  std::memset(config_reserved, 0, sizeof config_reserved);
}

bool same_state(const saved_state& a, const saved_state& b) {
  return std::memcmp(a.scores, b.scores, sizeof a.scores) == 0 &&
         std::memcmp(a.records, b.records, sizeof a.records) == 0 && a.highest == b.highest &&
         std::memcmp(a.reserved, b.reserved, sizeof a.reserved) == 0;
}

std::string read_file(const std::string& name) {
  std::ifstream in(name, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), {});
}

// The byte sizes of the fields a file of this version holds, in file order.
std::vector<std::size_t> fields_of_version(int first_byte) {
  std::vector<std::size_t> sizes;
  for (int i = 0; i < high_score_count; ++i) {
    sizes.push_back(name_size);
    sizes.push_back(4);
  }
  if (first_byte == 0) return sizes;
  sizes.insert(sizes.end(), 3 * level_record_count, 4);
  if (first_byte == 1) return sizes;
  sizes.push_back(4);
  if (first_byte == 2) return sizes;
  sizes.push_back(config_reserved_size);
  return sizes;
}

int32_t le32_at(const std::string& bytes, std::size_t at) {
  uint32_t v = 0;
  for (int i = 3; i >= 0; --i) v = v << 8 | static_cast<unsigned char>(bytes[at + i]);
  return static_cast<int32_t>(v);
}

void put_le32(std::string& bytes, std::size_t at, int32_t value) {
  for (int i = 0; i < 4; ++i) bytes[at + i] = static_cast<char>(static_cast<uint32_t>(value) >> 8 * i);
}

std::string expected_save(const std::string& file) {
  std::string saved(config_file_size, '\0');
  saved[0] = config_version;
  const int first_byte = file.empty() ? -1 : static_cast<unsigned char>(file[0]);
  std::size_t at = 1;
  for (const std::size_t field : fields_of_version(first_byte)) {
    if (at + field > file.size()) break;
    std::copy_n(file.begin() + at, field, saved.begin() + at);
    at += field;
  }
  for (int i = 0; i < high_score_count; ++i) {
    const std::size_t name_at = 1 + entry_size * i;
    if (saved.find('\0', name_at) >= name_at + name_size) saved[name_at + name_size - 1] = '\0';
  }
  put_le32(saved, highest_level_offset,
           std::clamp(le32_at(saved, highest_level_offset), 0, level_record_count - 1));
  return saved;
}

}  // namespace
}  // namespace tolvane::vexo

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace tolvane::vexo;
  if (size > max_input) return 0;
  const std::string file(reinterpret_cast<const char*>(data), size);
  // The scratch folder first: making it points the per-user directory into it.
  const std::string scratch = fuzz_support::scratch_folder();
  const std::string path = config_file_path();
  FUZZ_CHECK(path.rfind(scratch + "/", 0) == 0);
  std::ofstream(path, std::ios::binary | std::ios::trunc) << file;

  clear_state();
  load_config();
  for (const high_score_entry& entry : high_score_table) {
    FUZZ_CHECK(std::memchr(entry.name, '\0', sizeof entry.name) != nullptr);
  }
  FUZZ_CHECK(highest_level_reached >= 0 && highest_level_reached < level_record_count);
  const saved_state loaded = current_state();

  save_config();
  const std::string saved = read_file(path);
  FUZZ_CHECK(saved.size() == static_cast<std::size_t>(config_file_size));
  FUZZ_CHECK(saved == expected_save(file));

  clear_state();
  load_config();
  FUZZ_CHECK(same_state(current_state(), loaded));
  save_config();
  FUZZ_CHECK(read_file(path) == saved);
  return 0;
}
