/*
 * Joins several archives into one. Reads try each member in the order added and stop at the first
 * that has the file. Existence asks the members until one answers yes. Listings merge every
 * member's sorted names and drop duplicates. Writes go to the one writable directory member, and a
 * flush reaches every member.
 */
#include "util/fs/compound_archive.hpp"

#include <algorithm>
#include <boost/assert/source_location.hpp>
#include <boost/make_shared.hpp>
#include <iterator>

#include "util/exception.hpp"
#include "util/fs/dir_archive.hpp"
#include "util/fs/res_archive.hpp"

namespace tolvane::fs {

compound_archive::~compound_archive() {
  writable.reset();
  members.clear();
}

bool compound_archive::add_res_archive(const std::string& file_name) {
  const auto member = boost::make_shared<res_archive>(file_name);
  // A file that does not open as a resource archive is not kept as a member, so later reads never
  // try it.
  if (!member->is_open()) return false;
  members.push_back(member);
  return true;
}

void compound_archive::add_dir_archive(const std::string& root) {
  const auto member = boost::make_shared<dir_archive>(root);
  members.push_back(member);
  // Only the first directory archive becomes writable; later ones are read from only.
  if (!writable) writable = member;
}

void compound_archive::read(const std::string& name, std::string& out) {
  for (const boost::shared_ptr<archive>& member : members) {
    try {
      member->read(name, out);
      return;
    } catch (const file_not_found&) {
    }
  }
  // The function is named in text, not by the compiler, so that the report reads the same
  // whichever compiler built it.
  boost::throw_exception(
      file_not_found(name),
      boost::source_location(
          __FILE__, __LINE__,
          "virtual void tolvane::fs::compound_archive::read(const std::string &, std::string &)"));
}

void compound_archive::write(const std::string& name, const std::string& data) {
  if (writable) {
    writable->write(name, data);
  } else {
    // With no directory member, the write is left to the base archive.
    archive::write(name, data);
  }
}

bool compound_archive::exists(const std::string& name) {
  return std::any_of(members.begin(), members.end(), [&](const boost::shared_ptr<archive>& member) {
    return member->exists(name);
  });
}

name_list compound_archive::list(const std::string& prefix) {
  name_list result;
  for (const boost::shared_ptr<archive>& member : members) {
    const name_list names = member->list(prefix);
    name_list merged;
    merged.reserve(result.size() + names.size());
    // Each member's listing must already be sorted. For example, result {a,c} merged with names
    // {a,b} gives {a,a,b,c}, and unique below makes it {a,b,c}.
    std::merge(names.begin(), names.end(), result.begin(), result.end(),
               std::back_inserter(merged));
    result.swap(merged);
  }
  result.erase(std::unique(result.begin(), result.end()), result.end());
  return result;
}

void compound_archive::flush() {
  for (const boost::shared_ptr<archive>& member : members) member->flush();
}

}  // namespace tolvane::fs
