// A RIFF file built in memory, chunk by chunk.
//
// The caller opens the RIFF form, lists and data chunks, writes each data chunk's payload
// through the writer's binary stream and closes them innermost first with end_chunk, once per
// opening; closing fills in the chunk's size and pads it to an even length. Sizes and
// positions are 32-bit, so a file stays below 4 GiB. Four-character codes come as texts
// (their first four bytes; a shorter text is padded with blanks, as RIFF pads its codes) or
// as numbers written little-endian, so 0x46464952 is "RIFF".
#pragma once

#include <boost/container/vector.hpp>
#include <cstddef>
#include <cstdint>
#include <ostream>
#include <sstream>
#include <string>

#include "util/bin_ostream.hpp"
#include "util/qstring.hpp"

namespace tolvane {

class riff_writer {
 public:
  explicit riff_writer(const qstring& form_type);
  explicit riff_writer(std::uint32_t form_type);
  riff_writer(const riff_writer&) = delete;
  riff_writer& operator=(const riff_writer&) = delete;

  std::ostream& begin_riff(std::uint32_t type);
  void begin_list(const qstring& type);
  std::ostream& begin_list(std::uint32_t type);
  bin_ostream& begin_chunk(const qstring& id);
  bin_ostream& begin_chunk(std::uint32_t id);
  // Closes the innermost open chunk; with none open it does nothing.
  void end_chunk();

  bin_ostream& stream() { return out; }
  // Every byte written so far.
  std::string str() const { return buffer.str(); }

  // Stream positions of the size fields of the open chunks, innermost last.
  boost::container::vector<std::size_t> open_sizes;
  std::ostringstream buffer;
  bin_ostream out;

 private:
  void open(std::uint32_t id);
};

// The four-character code of a text as a little-endian number.
std::uint32_t four_cc(const qstring& code);

}  // namespace tolvane
