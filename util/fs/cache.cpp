#include "util/fs/cache.hpp"

#include <SDL_error.h>
#include <SDL_filesystem.h>
#include <SDL_stdinc.h>

#include <boost/format.hpp>
#include <boost/make_shared.hpp>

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
}  // namespace

boost::shared_ptr<node> get_node(const std::string& full_name) {
  if (full_name.empty()) return boost::shared_ptr<node>();
  if (const boost::shared_ptr<node> alive = node_cache()[full_name].lock()) return alive;

  boost::shared_ptr<node> result;
  const std::size_t slash = full_name.rfind('/');
  if (slash == std::string::npos) {
    init_default_roots();
    const auto root = roots().find(full_name);
    if (root != roots().end()) result = root->second;
  } else {
    result = boost::make_shared<node>();
    result->parent = get_node(full_name.substr(0, slash));
    result->name = full_name.substr(slash + 1);
    result->full_name = full_name;
  }
  // Looked up again: the recursion above may have rehashed the map.
  node_cache()[full_name] = result;
  return result;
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

void node::resolve() {
  if (resolved) return;
  if (parent) {
    parent->detect_archive();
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
