/*
 * Makes one temporary folder per process the first time scratch_folder runs, points HOME and
 * XDG_DATA_HOME into it, and registers its removal at exit. write_scratch_file and
 * clear_scratch_folder both go through scratch_folder, so either of them also creates the folder.
 */
#include "tests/fuzz/support/scratch_folder.hpp"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <system_error>

namespace fuzz_support {
namespace {

void remove_scratch_folder() {
  std::error_code ignored;
  std::filesystem::remove_all(scratch_folder(), ignored);
}

std::string make_scratch_folder() {
  const char* tmp = std::getenv("TMPDIR");
  // An unset or empty TMPDIR falls back to /tmp; mkdtemp replaces the six X characters in place,
  // so afterwards the string is the folder's path.
  std::string pattern = std::string(tmp && *tmp ? tmp : "/tmp") + "/vexo-fuzz-XXXXXX";
  if (!mkdtemp(pattern.data())) std::abort();
  setenv("HOME", pattern.c_str(), 1);
  setenv("XDG_DATA_HOME", pattern.c_str(), 1);
  return pattern;
}

}  // namespace

const std::string& scratch_folder() {
  static const std::string folder = make_scratch_folder();
  // Registered once the name is made, so the removal runs before the name is destroyed.
  static const bool removal_registered = std::atexit(remove_scratch_folder) == 0;
  (void)removal_registered;
  return folder;
}

std::string write_scratch_file(const std::string& name, const std::uint8_t* data, std::size_t size) {
  const std::string path = scratch_folder() + "/" + name;
  std::ofstream(path, std::ios::binary | std::ios::trunc)
      .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
  return path;
}

void clear_scratch_folder() {
  std::error_code ignored;
  for (const auto& entry : std::filesystem::directory_iterator(scratch_folder(), ignored))
    std::filesystem::remove_all(entry.path(), ignored);
}

}  // namespace fuzz_support
