// The packed resource archive over arbitrary bytes held in memory: load, list, then read every
// listed file, through the .xz and SHA-512 paths where the index asks for them.
//
// Seeds: tools/make_fs_game_fuzz_seeds.py builds the archives byte by byte from the format (python's
// hashlib for the digests, its lzma module for the .xz data).
#include <algorithm>
#include <cstdint>
#include <memory>
#include <new>
#include <sstream>
#include <string>

#include "tests/fuzz/support/fuzz_check.hpp"
#include "util/exception.hpp"
#include "util/fs/res_archive.hpp"

namespace {

using tolvane::fs::name_list;
using tolvane::fs::res_archive;

// Larger inputs add nothing the format does not already show in a few kilobytes.
constexpr std::size_t max_input = 64 * 1024;

std::unique_ptr<std::stringbuf> buffer_over(const std::string& bytes) {
  return std::make_unique<std::stringbuf>(bytes, std::ios_base::in | std::ios_base::binary);
}

// A listed file reads, or fails as a damaged file does: a digest that does not match, data the
// file does not hold, or .xz data the decompressor refuses. Never as a missing file.
bool read_listed(res_archive& archive, const std::string& name, std::string& out) {
  try {
    archive.read(name, out);
    return true;
  } catch (const tolvane::file_not_found&) {
    FUZZ_CHECK(!"a listed name reads as missing");
  } catch (const tolvane::error&) {
  } catch (const std::bad_alloc&) {
  }
  return false;
}

bool strictly_ascending(const name_list& names) {
  for (std::size_t i = 1; i < names.size(); ++i)
    if (!(names[i - 1] < names[i])) return false;
  return true;
}

void check_listed_file(res_archive& archive, const std::string& name) {
  FUZZ_CHECK(archive.exists(name));
  const name_list same_prefix = archive.list(name);
  FUZZ_CHECK(!same_prefix.empty() && same_prefix.front() == name);

  std::string content;
  if (!read_listed(archive, name, content)) return;
  // The stream is shared by every read, so one read must not disturb the next.
  std::string again;
  FUZZ_CHECK(read_listed(archive, name, again) && again == content);
  std::unique_ptr<std::streambuf> buffer(archive.open_streambuf(name, tolvane::fs::mode_read));
  std::ostringstream streamed;
  streamed << buffer.get();
  FUZZ_CHECK(streamed.str() == content);

  const std::size_t slash = name.find('/');
  if (slash != std::string::npos && slash > 0) {
    const name_list below = archive.list_directory(name.substr(0, slash));
    const std::string relative = name.substr(slash + 1);
    FUZZ_CHECK(std::find(below.begin(), below.end(), relative) != below.end());
  }
}

void check_missing_name(res_archive& archive, const name_list& names) {
  // One byte past the last name is never in the index.
  const std::string missing = names.empty() ? std::string("missing") : names.back() + '\0';
  FUZZ_CHECK(!archive.exists(missing));
  std::string out = "unchanged";
  try {
    archive.read(missing, out);
    FUZZ_CHECK(!"a name the index lacks was read");
  } catch (const tolvane::file_not_found&) {
  }
  FUZZ_CHECK(out == "unchanged");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > max_input) return 0;
  const std::string bytes(reinterpret_cast<const char*>(data), size);

  res_archive archive(buffer_over(bytes).release());
  const name_list names = archive.list("");
  if (!archive.is_open()) {
    FUZZ_CHECK(names.empty());
    return 0;
  }
  FUZZ_CHECK(strictly_ascending(names));
  for (const std::string& name : names) check_listed_file(archive, name);
  check_missing_name(archive, names);

  // Loading into an open archive replaces the first stream and its index completely.
  archive.load(buffer_over(bytes).release());
  FUZZ_CHECK(archive.is_open() && archive.list("") == names);
  archive.load(buffer_over(std::string(15, 'x')).release());
  FUZZ_CHECK(!archive.is_open() && archive.list("").empty());
  return 0;
}
