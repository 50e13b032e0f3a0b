// The one interface behind every store of files: packed resource files, host directories
// and stacks of other archives.
//
// Names inside an archive are relative, with '/' between folders and no leading '/', and are
// compared byte for byte. A missing file is always reported by throwing file_not_found: search
// paths and compound archives rely on exactly that exception to try their next alternative.
// An archive that takes no writes inherits the defaults below, which log one error line and
// change nothing. Archives are shared through boost::shared_ptr; a stream buffer an archive
// hands out belongs to the caller.
#pragma once

#include <boost/container/vector.hpp>
#include <cstdint>
#include <streambuf>
#include <string>

namespace tolvane::fs {

// Bit set: 1 read, 2 write, 8 text (decode to UTF-8 with line feeds). Other bits mean nothing.
using open_mode = std::uint8_t;

inline constexpr open_mode mode_read = 1;
inline constexpr open_mode mode_write = 2;
inline constexpr open_mode mode_text = 8;

// Name lists, always in ascending byte order.
using name_list = boost::container::vector<std::string>;

class archive {
 public:
  virtual ~archive() = default;

  // Replaces out with the file's whole content; file_not_found for a name the archive lacks.
  virtual void read(const std::string& name, std::string& out) = 0;
  virtual void write(const std::string& name, const std::string& data);
  virtual void remove(const std::string& name);
  virtual void rename(const std::string& from, const std::string& to);
  // Never throws for a missing name.
  virtual bool exists(const std::string& name) = 0;
  // Every file whose name begins with the plain text prefix, at every depth.
  virtual name_list list(const std::string& prefix) = 0;
  // Every file below the folder, named relative to it; the empty folder is the top level.
  virtual name_list list_directory(const std::string& dir);
  // Returns when every write accepted so far is on the underlying store.
  virtual void flush();
  // A new buffer the caller owns. The default is an in-memory copy of the content (decoded
  // for the text bit); what is written into it is never stored.
  virtual std::streambuf* open_streambuf(const std::string& name, open_mode mode);

  std::string read(const std::string& name);
  std::string read_text(const std::string& name);
  // out holds the undecoded content if the decoding throws.
  void read_text(const std::string& name, std::string& out);
};

}  // namespace tolvane::fs
