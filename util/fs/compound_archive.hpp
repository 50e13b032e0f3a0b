// Several archives read as one.
//
// Reads search the members in the order they were added and take the first that has the file;
// only a missing file (file_not_found) moves on to the next member, any other fault ends the
// read. Listings merge every member's names. Writes go to the first directory archive added.
// Members are only ever added. No lock of its own: concurrent reads are as safe as the
// members', adding members while others use the archive is not.
#pragma once

#include <boost/container/vector.hpp>
#include <boost/shared_ptr.hpp>
#include <string>

#include "util/fs/archive.hpp"

namespace tolvane::fs {

class compound_archive : public archive {
 public:
  compound_archive() = default;
  ~compound_archive() override;

  // False, with the resource archive's own report, for a file that is not an archive.
  bool add_res_archive(const std::string& file_name);
  // The first directory archive added receives the writes.
  void add_dir_archive(const std::string& root);

  void read(const std::string& name, std::string& out) override;
  void write(const std::string& name, const std::string& data) override;
  bool exists(const std::string& name) override;
  name_list list(const std::string& prefix) override;
  // Waits for every member, so the writes passed to the writable one are on disk.
  void flush() override;

  using archive::read;

 private:
  boost::container::vector<boost::shared_ptr<archive>> members;
  boost::shared_ptr<archive> writable;
};

}  // namespace tolvane::fs
