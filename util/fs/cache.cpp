#include "util/fs/cache.hpp"

#include <SDL_error.h>
#include <SDL_filesystem.h>
#include <SDL_stdinc.h>

#include <boost/format.hpp>
#include <boost/make_shared.hpp>
#include <vector>

#include "util/exception.hpp"
#include "util/fs/dir_archive.hpp"
#include "util/fs/res_archive.hpp"
#include "util/log.hpp"

namespace tolvane::fs {

boost::unordered_map<std::string, boost::shared_ptr<node>>& roots() {
  static boost::unordered_map<std::string, boost::shared_ptr<node>> registry;
  return registry;
}

boost::unordered_map<std::string, boost::weak_ptr<node>>& node_cache() {
  static boost::unordered_map<std::string, boost::weak_ptr<node>> cache;
  return cache;
}

namespace {

bool default_roots_made = false;

// The registered root of a name that holds no '/', or an empty handle.
boost::shared_ptr<node> find_root(const std::string& name) {
  init_default_roots();
  const auto root = roots().find(name);
  return root == roots().end() ? boost::shared_ptr<node>() : root->second;
}

}  // namespace

boost::shared_ptr<node> get_node(const std::string& full_name) {
  if (full_name.empty()) return boost::shared_ptr<node>();
  // Up from the full name, one folder at a time, to the nearest name whose node still lives (or
  // to the root); then the missing nodes are made from the top down. A loop, not a recursion:
  // a name may have any number of folders.
  std::vector<std::size_t> missing_lengths;
  boost::shared_ptr<node> above;
  std::string name = full_name;
  for (;;) {
    above = node_cache()[name].lock();
    if (above) break;
    const std::size_t slash = name.rfind('/');
    if (slash == std::string::npos) {
      above = find_root(name);
      node_cache()[name] = above;
      break;
    }
    missing_lengths.push_back(name.size());
    name.resize(slash);
    // A name beginning with '/' has no parent.
    if (name.empty()) break;
  }
  for (auto length = missing_lengths.rbegin(); length != missing_lengths.rend(); ++length) {
    const auto made = boost::make_shared<node>();
    made->parent = above;
    made->full_name = full_name.substr(0, *length);
    made->name = made->full_name.substr(made->full_name.rfind('/') + 1);
    node_cache()[made->full_name] = made;
    above = made;
  }
  return above;
}

void mount(const std::string& root_name, const boost::shared_ptr<fs::archive>& archive) {
  init_default_roots();
  const auto root = boost::make_shared<node>();
  root->name = root_name;
  root->full_name = root_name;
  root->as_archive = archive;
  root->resolved = true;
  root->archive_probed = true;
  roots()[root_name] = root;
}

namespace detail {
boost::shared_ptr<fs::archive> base_archive(const std::string& executable_dir) {
  auto base = boost::make_shared<dir_archive>(executable_dir);
  if (!base->exists("base_dir.txt")) return base;
  std::string text = base->read_text("base_dir.txt");
  if (!text.empty() && text.back() == '\n') text.pop_back();
  return boost::make_shared<dir_archive>(text);
}
}  // namespace detail

void init_default_roots() {
  // Set before the work: a failure part-way keeps the roots made so far and is not retried.
  if (default_roots_made) return;
  default_roots_made = true;
  mount("ROOT", boost::make_shared<dir_archive>("/"));
  mount("PWD", boost::make_shared<dir_archive>(""));

  std::string executable_dir;
  if (char* const base_path = SDL_GetBasePath()) {
    executable_dir = base_path;
    SDL_free(base_path);
  } else {
    // Without the executable's directory the working directory is the best guess at the base.
    log_warning("Cannot find the program's directory: %s", std::string(SDL_GetError()));
  }
  mount("BASE", detail::base_archive(executable_dir));
}

void flush_all() {
  for (const auto& entry : node_cache()) {
    if (const boost::shared_ptr<node> alive = entry.second.lock()) alive->flush();
  }
}

node::~node() {
  // Parents held only by their child die with it. Released one by one here, not each inside
  // its child's destructor, so a name of any number of folders cannot exhaust the stack.
  boost::shared_ptr<node> above = std::move(parent);
  while (above && above.use_count() == 1) {
    boost::shared_ptr<node> next = std::move(above->parent);
    above = std::move(next);
  }
}

void node::resolve() {
  if (resolved) return;
  // Every ancestor is tested first, from the top down, so that each test below finds its own
  // parent done: a loop, where asking the parent to resolve itself would recurse per folder.
  std::vector<node*> untested;
  for (node* above = parent.get(); above && !above->archive_probed; above = above->parent.get()) {
    untested.push_back(above);
  }
  for (auto above = untested.rbegin(); above != untested.rend(); ++above) {
    (*above)->detect_archive();
  }
  if (parent) {
    if (parent->as_archive) {
      archive = parent->as_archive;
      path_in_archive = name;
    } else {
      archive = parent->archive;
      path_in_archive = (boost::format("%s/%s") % parent->path_in_archive % name).str();
    }
  }
  resolved = true;
}

void node::detect_archive() {
  if (archive_probed) return;
  resolve();
  try {
    const auto candidate = boost::make_shared<res_archive>();
    candidate->load(open_streambuf(mode_read));
    if (candidate->is_open()) as_archive = candidate;
  } catch (const file_not_found&) {
    // A missing file, a folder or a node in no archive: simply not an archive.
  }
  archive_probed = true;
}

std::streambuf* node::open_streambuf(open_mode mode) {
  resolve();
  if (!archive) BOOST_THROW_EXCEPTION(file_not_found(full_name));
  return archive->open_streambuf(path_in_archive, mode);
}

std::string node::read() {
  resolve();
  if (!archive) BOOST_THROW_EXCEPTION(file_not_found(full_name));
  return archive->read(path_in_archive);
}

bool node::exists() {
  resolve();
  return archive && archive->exists(path_in_archive);
}

void node::write(const std::string& data) {
  resolve();
  if (!archive) BOOST_THROW_EXCEPTION(file_not_found(full_name));
  archive->write(path_in_archive, data);
}

void node::remove() {
  resolve();
  if (archive) archive->remove(path_in_archive);
}

name_list node::list() {
  detect_archive();
  if (as_archive) return as_archive->list_directory(std::string());
  if (archive) return archive->list_directory(path_in_archive);
  return name_list();
}

void node::flush() {
  if (as_archive) as_archive->flush();
}

void node::reset() {
  if (!parent) return;
  resolved = false;
  archive_probed = false;
  path_in_archive.clear();
  archive.reset();
  as_archive.reset();
}

}  // namespace tolvane::fs
