// A compound archive over members cut from the input: reads, lists and tests of existence
// must give what the members say, searched in the order they were added.
//
// The input is up to five members separated by the line "--member--". A member that starts
// with 'd' is a directory: the rest, split at NUL bytes, is the content of its files a, b/c and
// b/d (an empty part leaves that file out). Any other member is written to a file in the
// scratch folder and added as a packed resource archive. Each member is also opened on its own,
// and the compound's answers are checked against those.
//
// Seeds: tools/make_fs_game_fuzz_seeds.py, from resource archives it builds byte by byte and
// directory members naming the same files.
#include <algorithm>
#include <boost/make_shared.hpp>
#include <boost/shared_ptr.hpp>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <memory>
#include <new>
#include <sstream>
#include <string>
#include <typeinfo>
#include <vector>

#include "tests/fuzz/support/fuzz_check.hpp"
#include "tests/fuzz/support/scratch_folder.hpp"
#include "util/exception.hpp"
#include "util/fs/compound_archive.hpp"
#include "util/fs/dir_archive.hpp"
#include "util/fs/res_archive.hpp"

namespace {

using tolvane::fs::archive;
using tolvane::fs::compound_archive;
using tolvane::fs::name_list;

constexpr std::size_t max_input = 64 * 1024;
constexpr std::size_t max_members = 5;
const std::string member_separator = "\n--member--\n";
const char* const directory_files[] = {"a", "b/c", "b/d"};

std::vector<std::string> split(const std::string& text, const std::string& separator) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (;;) {
    const std::size_t end = text.find(separator, start);
    parts.push_back(text.substr(start, end - start));
    if (end == std::string::npos) return parts;
    start = end + separator.size();
  }
}

void write_file(const std::filesystem::path& file, const std::string& content) {
  std::filesystem::create_directories(file.parent_path());
  std::ofstream(file, std::ios::binary) << content;
}

// Adds the member to the compound and returns the same store opened on its own, or null for
// a resource file that is no archive (which the compound must refuse too).
boost::shared_ptr<archive> add_member(compound_archive& compound, const std::string& member,
                                      int number) {
  const std::string folder = fuzz_support::scratch_folder() + "/member" + std::to_string(number);
  if (!member.empty() && member[0] == 'd') {
    const std::vector<std::string> contents = split(member.substr(1), std::string(1, '\0'));
    for (std::size_t i = 0; i < contents.size() && i < std::size(directory_files); ++i) {
      if (!contents[i].empty()) write_file(folder + "/" + directory_files[i], contents[i]);
    }
    std::filesystem::create_directories(folder);
    compound.add_dir_archive(folder);
    return boost::make_shared<tolvane::fs::dir_archive>(folder);
  }
  const std::string file = folder + ".kestrove";
  write_file(file, member);
  const bool added = compound.add_res_archive(file);
  const auto alone = boost::make_shared<tolvane::fs::res_archive>(file);
  FUZZ_CHECK(added == alone->is_open());
  return added ? alone : nullptr;
}

// What a read gave: the content, or the kind of error a damaged member raised.
struct read_result {
  bool missing = false;
  std::string error_kind;
  std::string content;
  bool operator==(const read_result& other) const {
    return missing == other.missing && error_kind == other.error_kind && content == other.content;
  }
};

read_result read_from(archive& store, const std::string& name) {
  read_result result;
  try {
    store.read(name, result.content);
  } catch (const tolvane::file_not_found&) {
    result.missing = true;
  } catch (const tolvane::error& e) {
    result.error_kind = typeid(e).name();
  } catch (const std::bad_alloc&) {
    result.error_kind = "bad_alloc";
  }
  return result;
}

// The first member that holds the name answers, whether with the content or with an error.
read_result expected_read(const std::vector<boost::shared_ptr<archive>>& members,
                          const std::string& name) {
  for (const auto& member : members) {
    if (member->exists(name)) return read_from(*member, name);
  }
  read_result none;
  none.missing = true;
  return none;
}

// A directory member is asked for every name the others list: a name that climbs out of its
// folder or starts at the file-system root would reach files outside the scratch folder.
bool stays_in_folder(const std::string& name) {
  if (!name.empty() && name[0] == '/') return false;
  const std::vector<std::string> steps = split(name, "/");
  return std::find(steps.begin(), steps.end(), "..") == steps.end();
}

name_list expected_list(const std::vector<boost::shared_ptr<archive>>& members,
                        const std::string& prefix) {
  std::vector<std::string> names;
  for (const auto& member : members) {
    const name_list listed = member->list(prefix);
    names.insert(names.end(), listed.begin(), listed.end());
  }
  std::sort(names.begin(), names.end());
  names.erase(std::unique(names.begin(), names.end()), names.end());
  return name_list(names.begin(), names.end());
}

void check_name(compound_archive& compound,
                const std::vector<boost::shared_ptr<archive>>& members, const std::string& name) {
  const read_result expected = expected_read(members, name);
  FUZZ_CHECK(compound.exists(name) == !expected.missing);
  FUZZ_CHECK(read_from(compound, name) == expected);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size > max_input) return 0;
  fuzz_support::clear_scratch_folder();
  std::vector<std::string> parts =
      split(std::string(reinterpret_cast<const char*>(data), size), member_separator);
  if (parts.size() > max_members) parts.resize(max_members);

  compound_archive compound;
  std::vector<boost::shared_ptr<archive>> members;
  bool has_directory = false;
  for (std::size_t i = 0; i < parts.size(); ++i) {
    has_directory = has_directory || (!parts[i].empty() && parts[i][0] == 'd');
    if (auto member = add_member(compound, parts[i], static_cast<int>(i))) {
      members.push_back(member);
    }
  }

  const name_list names = compound.list("");
  FUZZ_CHECK(names == expected_list(members, ""));
  for (const std::string& name : names) {
    if (!has_directory || stays_in_folder(name)) check_name(compound, members, name);
  }
  for (const char* name : directory_files) check_name(compound, members, name);
  std::string missing = "missing";
  while (std::binary_search(names.begin(), names.end(), missing)) missing += 'x';
  check_name(compound, members, missing);

  FUZZ_CHECK(compound.list("b/") == expected_list(members, "b/"));
  const name_list below_b = compound.list_directory("b");
  const name_list in_b = compound.list("b/");
  FUZZ_CHECK(below_b.size() == in_b.size());
  for (std::size_t i = 0; i < below_b.size(); ++i) FUZZ_CHECK("b/" + below_b[i] == in_b[i]);
  if (!names.empty()) {
    const std::string first_letter = names.front().substr(0, 1);
    FUZZ_CHECK(compound.list(first_letter) == expected_list(members, first_letter));
  }
  return 0;
}
