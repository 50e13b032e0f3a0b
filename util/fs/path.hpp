// Search paths: ordered lists of alternative locations for one file.
//
// The text form is full names (BASE/data/levels.txt) joined with '|'. Reading tries the
// alternatives in order and takes the first that has the file, passing over only a missing
// file; writing always goes to the first. No two neighbouring alternatives are the same node.
// A path keeps its nodes, and through them their archives, alive. Nothing here locks: path
// work runs on one thread at a time.
#pragma once

#include <boost/container/vector.hpp>
#include <boost/filesystem/path.hpp>
#include <boost/shared_ptr.hpp>
#include <streambuf>
#include <string>

#include "util/fs/archive.hpp"
#include "util/fs/cache.hpp"

namespace tolvane::fs {

class path {
 public:
  path() = default;
  // Empty pieces are skipped; a piece that names no node (no '/' and no root) is dropped.
  explicit path(const std::string& text);

  std::string str() const;
  // After the last '.' of the first alternative's own name; empty for none or a leading '.'.
  std::string extension() const;
  bool empty() const;
  path parent() const;
  bool exists() const;
  // file_not_found naming the whole path when no alternative has the file.
  std::string read() const;
  std::string read_text() const;
  void write(const std::string& data) const;
  void remove() const;
  name_list list() const;
  // Null, after one warning line per alternative that failed, when no file could be opened.
  std::streambuf* open_streambuf(open_mode mode) const;

  path& operator+=(const std::string& suffix);
  path& operator/=(const std::string& child);
  path& append(const path& other);

  static path from_native(const boost::filesystem::path& native);
  static path from_native(const std::string& native);

 private:
  void remove_neighbouring_duplicates();
  template <typename Rename>
  void rename_each(Rename rename);

  boost::container::vector<boost::shared_ptr<node>> alternatives;
};

path operator/(path p, const std::string& child);
path from_native(const boost::filesystem::path& native);
path from_native(const std::string& native);
std::string read_child_text(const path& p, const std::string& name);
// The project's two folders, those of every project named in its dependencies.txt, then its
// packed resource file BASE/res/NAME.kestrove.
path project_path(const std::string& name);

}  // namespace tolvane::fs
