// The read-only archive over one packed resource file.
//
// Layout (all integers little-endian): a 16-byte magic, "tolvane archive" and a NUL followed by
// an i32 version, or the legacy "kestrove archive" with no version; the stored bytes of the
// files; an index; and an 8-byte trailer holding the index position and a base, to which the
// index position and every file offset are relative. The index is an i32 count and per file a
// length-prefixed name, the offset, the stored size and the unpacked size, from version 0 a
// compression flag (.xz) and from version 1 a SHA-512 digest of the stored bytes, which every
// read checks.
//
// Loading never throws: a file that cannot be opened, has the wrong magic or a damaged index is
// logged at the error level and leaves the archive closed (a stream under 16 bytes closes it
// silently). Any number of threads may read, test and list an open archive at once; loading,
// opening and closing must not overlap other use.
#pragma once

#include <array>
#include <boost/container/flat_map.hpp>
#include <cstdint>
#include <istream>
#include <mutex>
#include <string>

#include "util/fs/archive.hpp"
#include "util/fs/generic_stream.hpp"

namespace tolvane::fs {

struct res_entry {
  std::uint32_t offset = 0;
  std::uint32_t stored_size = 0;
  std::uint32_t size = 0;
  std::uint32_t compressed = 0;
  std::array<std::uint8_t, 64> sha512{};
};

using res_index = boost::container::flat_map<std::string, res_entry>;

class res_archive : public archive {
 public:
  res_archive() = default;
  // Takes ownership of the buffer.
  explicit res_archive(std::streambuf* buffer);
  explicit res_archive(const std::string& file_name);
  ~res_archive() override;

  // Takes ownership of the buffer, even when it turns out not to be an archive.
  void load(std::streambuf* buffer);
  void open(const std::string& file_name);
  void close();
  bool is_open();

  // file_not_found for a name the index lacks; data_error for a digest that does not match or
  // stored bytes the file no longer holds.
  void read(const std::string& name, std::string& out) override;
  bool exists(const std::string& name) override;
  name_list list(const std::string& prefix) override;

  using archive::read;

 private:
  // Reads the index; false, with the reason logged, for a file whose index or data areas do
  // not fit inside it.
  bool read_index(std::int32_t version);

  res_index index;
  generic_stream<std::istream> stream;
  std::mutex mutex;
  std::uint32_t base = 0;
  bool has_checksums = false;
};

}  // namespace tolvane::fs
