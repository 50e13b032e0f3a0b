/*
 * Implements search paths as vectors of shared node handles found by full name through get_node,
 * each operation walking the alternatives in order. Construction, renaming and appending all end
 * by dropping neighbouring duplicates, so the path's invariant holds after every change. Reads
 * fall through on file_not_found only and name the whole path when all fail, while writes and
 * write-mode opens use the first alternative alone. project_path assembles a project's search path
 * from fixed BASE folders plus the lines of its dependencies.txt.
 */
#include "util/fs/path.hpp"

#include <algorithm>
#include <boost/algorithm/string/split.hpp>
#include <boost/assert/source_location.hpp>
#include <boost/container/flat_set.hpp>
#include <boost/filesystem/operations.hpp>
#include <boost/format.hpp>
#include <vector>

#include "util/exception.hpp"
#include "util/log.hpp"
#include "util/text.hpp"

namespace tolvane::fs {

namespace {

// Every field between separators, empty ones included.
std::vector<std::string> fields(const std::string& text, char separator) {
  std::vector<std::string> result;
  // Token compression is left off, so "a||b" gives three fields and "" gives one empty field;
  // callers skip the empty ones.
  boost::algorithm::split(result, text, [separator](char c) { return c == separator; });
  return result;
}

}  // namespace

path::path(const std::string& text) {
  for (const std::string& name : fields(text, '|')) {
    if (name.empty()) continue;
    // A piece for which get_node returns null is dropped quietly; the rest of the path is still
    // built.
    if (boost::shared_ptr<node> found = get_node(name)) alternatives.push_back(std::move(found));
  }
  // Only neighbours are merged: "A|B|A" keeps both As.
  remove_neighbouring_duplicates();
}

void path::remove_neighbouring_duplicates() {
  // Shared pointers compare by address, so two alternatives are duplicates only when they hold the
  // same node object.
  alternatives.erase(std::unique(alternatives.begin(), alternatives.end()), alternatives.end());
}

std::string path::str() const {
  std::string text;
  for (std::size_t i = 0; i < alternatives.size(); ++i) {
    if (i > 0) text += '|';
    text += alternatives[i]->full_name;
  }
  return text;
}

std::string path::extension() const {
  if (alternatives.empty()) return std::string();
  // Only the first alternative counts: "a.tar.gz" gives "gz", while ".hidden" and "name." both
  // give empty text.
  const std::string& name = alternatives.front()->name;
  const std::size_t dot = name.rfind('.');
  if (dot == std::string::npos || dot == 0) return std::string();
  return name.substr(dot + 1);
}

bool path::empty() const { return alternatives.empty(); }

path path::parent() const {
  path result;
  for (const boost::shared_ptr<node>& alternative : alternatives) {
    if (alternative->parent) result.alternatives.push_back(alternative->parent);
  }
  result.remove_neighbouring_duplicates();
  return result;
}

bool path::exists() const {
  return std::any_of(
      alternatives.begin(), alternatives.end(),
      [](const boost::shared_ptr<node>& alternative) { return alternative->exists(); });
}

std::string path::read() const {
  for (const boost::shared_ptr<node>& alternative : alternatives) {
    try {
      // Any exception other than file_not_found leaves at once, even if a later alternative holds
      // the file.
      return alternative->read();
    } catch (const file_not_found&) {
    }
  }
  // The function is named in text, not by the compiler, so that the report reads the same
  // whichever compiler built it.
  boost::throw_exception(
      file_not_found(str()),
      boost::source_location(__FILE__, __LINE__, "std::string tolvane::fs::path::read() const"));
}

std::string path::read_text() const { return decode_text(read()); }

void path::write(const std::string& data) const {
  if (alternatives.empty()) {
    boost::throw_exception(
        file_not_found(str()),
        boost::source_location(__FILE__, __LINE__,
                               "void tolvane::fs::path::write(const std::string &) const"));
  }
  // Writing never falls back: a failure of the first alternative reaches the caller.
  alternatives.front()->write(data);
}

void path::remove() const {
  // Unlike write, removal reaches every alternative.
  for (const boost::shared_ptr<node>& alternative : alternatives) alternative->remove();
}

name_list path::list() const {
  if (alternatives.empty()) return name_list();
  // A single alternative's listing is returned as is; several are merged into a sorted set, so a
  // name found in many appears once.
  if (alternatives.size() == 1) return alternatives.front()->list();
  boost::container::flat_set<std::string> names;
  for (const boost::shared_ptr<node>& alternative : alternatives) {
    const name_list listed = alternative->list();
    names.insert(listed.begin(), listed.end());
  }
  return name_list(names.begin(), names.end());
}

std::streambuf* path::open_streambuf(open_mode mode) const {
  // An empty path gives null without any warning line.
  if (alternatives.empty()) return nullptr;
  for (const boost::shared_ptr<node>& alternative : alternatives) {
    try {
      return alternative->open_streambuf(mode);
    } catch (const file_not_found& missing) {
      log_exception(missing, 2);
    }
    // A write goes to the first alternative or nowhere.
    if (mode & mode_write) break;
  }
  return nullptr;
}

template <typename Rename>
void path::rename_each(Rename rename) {
  boost::container::vector<boost::shared_ptr<node>> renamed;
  for (const boost::shared_ptr<node>& alternative : alternatives) {
    // An alternative whose new name finds no node is dropped, so renaming can shrink a path or
    // leave it empty.
    if (boost::shared_ptr<node> found = get_node(rename(alternative->full_name))) {
      renamed.push_back(std::move(found));
    }
  }
  alternatives.swap(renamed);
  remove_neighbouring_duplicates();
}

path& path::operator+=(const std::string& suffix) {
  rename_each(
      [&](const std::string& name) { return (boost::format("%s%s") % name % suffix).str(); });
  return *this;
}

path& path::operator/=(const std::string& child) {
  rename_each(
      [&](const std::string& name) { return (boost::format("%s/%s") % name % child).str(); });
  return *this;
}

path& path::append(const path& other) {
  // The other path's alternatives follow this path's, so this path's alternatives are searched
  // first.
  alternatives.insert(alternatives.end(), other.alternatives.begin(), other.alternatives.end());
  remove_neighbouring_duplicates();
  return *this;
}

path path::from_native(const boost::filesystem::path& native) {
  // Relative names are resolved against the directory recorded by initial_path, not against the
  // current working directory.
  const std::string absolute =
      boost::filesystem::absolute(native, boost::filesystem::initial_path()).string();
  // The leading '/' is cut off: "/home/x/f" becomes ROOT/home/x/f.
  return path(std::string("ROOT")) / absolute.substr(1);
}

path path::from_native(const std::string& native) {
  return from_native(boost::filesystem::path(native));
}

path operator/(path p, const std::string& child) {
  p /= child;
  return p;
}

path from_native(const boost::filesystem::path& native) { return path::from_native(native); }

path from_native(const std::string& native) { return path::from_native(native); }

std::string read_child_text(const path& p, const std::string& name) {
  return (p / name).read_text();
}

namespace {

path project_folders(const std::string& name) {
  // The data folder comes first, so it wins on reads and takes every write.
  return path((boost::format("BASE/data/%s|BASE/intermediate/data/%s") % name % name).str());
}

}  // namespace

path project_path(const std::string& name) {
  log_info("Initializing project path: %s", name);
  path p = project_folders(name);
  std::string dependencies;
  try {
    // Only a missing file is tolerated; any other error leaves project_path.
    dependencies = read_child_text(p, "dependencies.txt");
  } catch (const file_not_found&) {
    log_warning("No dependencies.txt.");
  }
  // Each non-empty line adds that project's two folders in file order; the dependencies of
  // dependencies are not read.
  for (const std::string& line : fields(dependencies, '\n')) {
    // Taken exactly as written: a dependency may well reach a shared folder through "..".
    if (line.empty()) continue;
    log_info("Adding to project path: %s", line);
    p.append(project_folders(line));
  }
  // The packed resource file comes last, behind the loose folders of every listed project.
  p.append(path((boost::format("BASE/res/%s.kestrove") % name).str()));
  return p;
}

}  // namespace tolvane::fs
