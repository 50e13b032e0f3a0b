// Search paths: the text of a parsed path parses back to the same path, and the project path
// built from a damaged dependencies.txt or base_dir.txt is the one their lines describe.
//
// The first byte, modulo 4, chooses the test; the rest is its text:
//   0  a path text, parsed, printed, renamed with suffixes and children, and its parents;
//   1  dependencies.txt in the project folder of "game", then project_path("game") and a
//      listing of the result;
//   2  the same with dependencies.txt in the project's intermediate folder;
//   3  base_dir.txt beside a pretend executable, and the base directory it names.
// The roots ROOT, PWD and BASE are mounted over folders of the scratch folder, and nothing is
// read or listed through a name that climbs out of them with "..".
//
// Seeds: tools/make_fs_game_fuzz_seeds.py (texts, with UTF-16 and CR LF forms made by iconv).
#include <utf8.h>

#include <algorithm>
#include <boost/algorithm/string/split.hpp>
#include <boost/filesystem/exception.hpp>
#include <boost/make_shared.hpp>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "tests/fuzz/support/fuzz_check.hpp"
#include "tests/fuzz/support/scratch_folder.hpp"
#include "util/fs/cache.hpp"
#include "util/fs/dir_archive.hpp"
#include "util/fs/path.hpp"
#include "util/text.hpp"

namespace {

namespace fs = tolvane::fs;

// Every ancestor of a name gets a node of its own, so a name's cost grows with the square of
// its length; paths are short texts.
constexpr std::size_t max_input = 4096;
const char* const mounted_roots[] = {"ROOT", "PWD", "BASE"};

// Every field between separators, empty ones included.
std::vector<std::string> split(const std::string& text, char separator) {
  std::vector<std::string> parts;
  boost::algorithm::split(parts, text, [separator](char c) { return c == separator; });
  return parts;
}

std::string root_folder(const std::string& root) {
  return fuzz_support::scratch_folder() + "/" + root;
}

void mount_roots_in_scratch_folder() {
  fuzz_support::clear_scratch_folder();
  for (const char* root : mounted_roots) {
    std::filesystem::create_directories(root_folder(root));
    fs::mount(root, boost::make_shared<fs::dir_archive>(root_folder(root)));
  }
}

void write_file(const std::string& file, const std::string& content) {
  std::filesystem::create_directories(std::filesystem::path(file).parent_path());
  std::ofstream(file, std::ios::binary) << content;
}

// The cache keeps an entry for every name ever looked up; those whose nodes died are dropped
// between inputs so that a long run does not grow without end.
void forget_dead_nodes() {
  auto& cache = fs::node_cache();
  for (auto it = cache.begin(); it != cache.end();) {
    it = it->second.expired() ? cache.erase(it) : std::next(it);
  }
}

std::string joined(const std::vector<std::string>& pieces, const std::string& suffix) {
  std::string text;
  for (const std::string& piece : pieces) text += piece + suffix + "|";
  return text;
}

std::string expected_extension(const std::string& full_name) {
  const std::string name = full_name.substr(full_name.rfind('/') + 1);
  const std::size_t dot = name.rfind('.');
  return dot == std::string::npos || dot == 0 ? std::string() : name.substr(dot + 1);
}

void check_path_text(const std::string& text) {
  const fs::path p(text);
  const std::string printed = p.str();
  FUZZ_CHECK(fs::path(printed).str() == printed);
  FUZZ_CHECK(p.empty() == printed.empty());
  if (p.empty()) return;

  const std::vector<std::string> pieces = split(printed, '|');
  for (std::size_t i = 0; i < pieces.size(); ++i) {
    FUZZ_CHECK(!pieces[i].empty());
    FUZZ_CHECK(i == 0 || pieces[i] != pieces[i - 1]);
  }
  FUZZ_CHECK(p.extension() == expected_extension(pieces.front()));

  const fs::path parent = p.parent();
  FUZZ_CHECK(fs::path(parent.str()).str() == parent.str());

  // Renaming appends to every alternative's full name; a '|' in the suffix would make a name
  // that the text form cannot tell from two, so the suffix stops before one.
  const std::string suffix = text.substr(0, std::min(text.find('|'), std::size_t{8}));
  fs::path with_suffix = p;
  with_suffix += suffix;
  FUZZ_CHECK(with_suffix.str() == fs::path(joined(pieces, suffix)).str());
  FUZZ_CHECK((p / suffix).str() == fs::path(joined(pieces, "/" + suffix)).str());
  fs::path twice = p;
  twice.append(p);
  FUZZ_CHECK(twice.str() == fs::path(printed + "|" + printed).str());
}

// A name that reaches only into the mounted folders: it starts at one of their roots and never
// climbs with "..".
bool inside_mounted_roots(const std::string& full_name) {
  const std::vector<std::string> steps = split(full_name, '/');
  if (std::find(steps.begin(), steps.end(), "..") != steps.end()) return false;
  return std::find(std::begin(mounted_roots), std::end(mounted_roots), steps.front()) !=
         std::end(mounted_roots);
}

std::string project_folders(const std::string& name) {
  return "BASE/data/" + name + "|BASE/intermediate/data/" + name;
}

void check_project_path(const std::string& dependencies, bool in_intermediate_folder) {
  const std::string folder = in_intermediate_folder ? "/intermediate/data/game" : "/data/game";
  write_file(root_folder("BASE") + folder + "/dependencies.txt", dependencies);

  std::string text;
  try {
    text = tolvane::decode_text(dependencies);
  } catch (const utf8::exception&) {
    try {
      fs::project_path("game");
      FUZZ_CHECK(!"a text that does not decode gave a project path");
    } catch (const utf8::exception&) {
    }
    return;
  }
  std::string expected = project_folders("game");
  for (const std::string& line : split(text, '\n')) {
    if (!line.empty()) expected += "|" + project_folders(line);
  }
  expected += "|BASE/res/game.kestrove";

  const fs::path p = fs::project_path("game");
  FUZZ_CHECK(p.str() == fs::path(expected).str());

  const std::vector<std::string> pieces = split(p.str(), '|');
  if (!std::all_of(pieces.begin(), pieces.end(), inside_mounted_roots)) return;
  fs::name_list names;
  try {
    names = p.list();
  } catch (const boost::filesystem::filesystem_error&) {
    // A directory listing passes on what the host refuses, such as a folder name too long.
    return;
  }
  FUZZ_CHECK(std::is_sorted(names.begin(), names.end()));
  FUZZ_CHECK(std::adjacent_find(names.begin(), names.end()) == names.end());
  FUZZ_CHECK(std::binary_search(names.begin(), names.end(), "dependencies.txt"));
}

void check_base_dir(const std::string& content) {
  const std::string executable_dir = fuzz_support::scratch_folder() + "/bin/";
  write_file(executable_dir + "base_dir.txt", content);
  std::string text;
  try {
    text = tolvane::decode_text(content);
  } catch (const utf8::exception&) {
    try {
      fs::detail::base_archive(executable_dir);
      FUZZ_CHECK(!"a text that does not decode named a base directory");
    } catch (const utf8::exception&) {
    }
    return;
  }
  if (!text.empty() && text.back() == '\n') text.pop_back();
  // Only the folder the archive stands for is compared; nothing is read through it.
  const auto base = fs::detail::base_archive(executable_dir);
  const auto* folder = dynamic_cast<const fs::dir_archive*>(base.get());
  FUZZ_CHECK(folder != nullptr);
  FUZZ_CHECK(folder->full_path("x") == fs::dir_archive(text).full_path("x"));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0 || size > max_input) return 0;
  const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
  mount_roots_in_scratch_folder();
  switch (data[0] % 4) {
    case 0:
      check_path_text(text);
      break;
    case 1:
    case 2:
      check_project_path(text, data[0] % 4 == 2);
      break;
    default:
      check_base_dir(text);
      break;
  }
  forget_dead_nodes();
  return 0;
}
