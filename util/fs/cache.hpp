// Full names, the roots under which they start and the cache of their nodes.
//
// A full name is a root name, then folders and a file, separated by '/': BASE/data/levels.txt,
// ROOT/etc/hosts, PWD/notes.txt. A node lies in the archive of its parent, unless the parent is
// itself an archive; every file that opens as a packed resource archive counts as one, so names
// reach into resource files (BASE/res/pack.kestrove/img/a.png). Nodes are resolved lazily, once,
// on first use. The roots registry owns the root nodes; the node cache holds every node weakly,
// so a node lives as long as a path, a child node or a caller holds it. Default roots: ROOT (the
// file-system root), PWD (the working directory) and BASE (the executable's directory, or the
// one named in base_dir.txt found there). Nothing here locks: lookups, mounts and node
// operations come from one thread at a time.
#pragma once

#include <boost/container/vector.hpp>
#include <boost/shared_ptr.hpp>
#include <boost/unordered_map.hpp>
#include <boost/weak_ptr.hpp>
#include <streambuf>
#include <string>

#include "util/fs/archive.hpp"

namespace tolvane::fs {

class node {
 public:
  node() = default;
  node(const node&) = delete;
  node& operator=(const node&) = delete;
  ~node();

  void resolve();
  // Tests once whether the node's file opens as a resource archive.
  void detect_archive();

  // file_not_found for a node that lies in no archive.
  std::streambuf* open_streambuf(open_mode mode);
  std::string read();
  bool exists();
  void write(const std::string& data);
  void remove();
  // Names relative to the node: every file of the archive it is, or below its folder.
  name_list list();
  void flush();
  // Makes the next use resolve and test again; roots are left alone.
  void reset();

  boost::shared_ptr<node> parent;
  std::string name;
  std::string full_name;
  bool resolved = false;
  bool archive_probed = false;
  boost::shared_ptr<fs::archive> as_archive;
  boost::shared_ptr<fs::archive> archive;
  std::string path_in_archive;
};

using node_ptr = boost::shared_ptr<node>;

boost::unordered_map<std::string, boost::shared_ptr<node>>& roots();
boost::unordered_map<std::string, boost::weak_ptr<node>>& node_cache();

// Empty for the empty name and for an unregistered root name.
boost::shared_ptr<node> get_node(const std::string& full_name);
// Replaces an earlier root of that name; nodes of the old root still alive keep answering.
void mount(const std::string& root_name, const boost::shared_ptr<fs::archive>& archive);
void init_default_roots();
// Flushes every archive that a live node of the cache stands for.
void flush_all();

namespace detail {
// The archive BASE stands for, given the executable's directory: that directory, or the one its
// base_dir.txt names (decoded, one trailing line feed removed, relative to the working
// directory).
boost::shared_ptr<fs::archive> base_archive(const std::string& executable_dir);
}  // namespace detail

}  // namespace tolvane::fs
