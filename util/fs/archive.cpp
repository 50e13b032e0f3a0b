/*
 * Default members of archive, built on the pure read, list and exists: writing, removing and
 * renaming only log an error, listing a folder filters list by its prefix, and opening a stream
 * copies the whole file into memory, decoded for the text bit.
 */
#include "util/fs/archive.hpp"

#include <memory>
#include <sstream>

#include "util/log.hpp"
#include "util/text.hpp"

namespace tolvane::fs {

void archive::write(const std::string& name, const std::string&) {
  log_error("Cannot write file '%s': archive not configured for writing.", name);
}

void archive::remove(const std::string& name) {
  log_error("Cannot remove file '%s': archive not configured for writing.", name);
}

void archive::rename(const std::string& from, const std::string& to) {
  log_error("Cannot rename file '%s' to '%s': archive not configured for writing.", from, to);
}

name_list archive::list_directory(const std::string& dir) {
  // The trailing '/' keeps folder "img" from matching "imgs/a"; for "img/x.png" the erase drops
  // dir.size() + 1 = 4 bytes, leaving "x.png".
  if (dir.empty()) return list(std::string());
  name_list names = list(dir + "/");
  for (std::string& name : names) name.erase(0, dir.size() + 1);
  return names;
}

void archive::flush() {}

std::streambuf* archive::open_streambuf(const std::string& name, open_mode mode) {
  if (mode & mode_write) {
    log_error("Cannot open file '%s' for writing: archive not configured for writing.", name);
  }
  auto buffer = std::make_unique<std::stringbuf>();
  const std::string content = (mode & mode_text) ? decode_text(read(name)) : read(name);
  buffer->str(content);
  // Puts both the read and the write position at the start of the copied content.
  buffer->pubseekpos(0, std::ios_base::in | std::ios_base::out);
  // Ownership passes to the caller.
  return buffer.release();
}

std::string archive::read(const std::string& name) {
  std::string content;
  read(name, content);
  return content;
}

std::string archive::read_text(const std::string& name) { return decode_text(read(name)); }

void archive::read_text(const std::string& name, std::string& out) {
  read(name, out);
  out = decode_text(out);
}

}  // namespace tolvane::fs
