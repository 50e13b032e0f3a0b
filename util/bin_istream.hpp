// Typed little-endian reads from a standard input stream.
//
// Every binary format of the library is a plain sequence of these values: no tags, no
// padding, multi-byte integers little-endian whatever the machine. The reader holds only a
// pointer to a stream it does not own. No read checks the stream: running past the end
// leaves the stream failed (fail and eof bits) and it is the format reader's job to test it
// where it matters. Missing bytes of a multi-byte value read as 0, and a string read never
// takes more than the input still holds. A one-byte read at the end of input yields 0xFF,
// the low byte of the end-of-file value. fail() reports malformed content with the byte
// position where reading stopped.
#pragma once

#include <cstdint>
#include <istream>
#include <string>

namespace tolvane {

class bin_istream {
 public:
  explicit bin_istream(std::istream& stream) : stream_(&stream) {}

  void read_u8(std::uint8_t& value);
  void read_u8(std::int8_t& value);
  void read_u8(char& value);
  // True for any byte but 0.
  void read_bool(bool& value);
  void read_u16(std::uint16_t& value);
  void read_u16(std::int16_t& value);
  void read_i32(std::int32_t& value);
  void read_i32(std::uint32_t& value);
  void read_u32(std::uint32_t& value);
  void read_u32(std::int32_t& value);
  // A 4-byte count on the stream, zero-extended.
  void read_size(std::uint64_t& value);
  // A 4-byte byte count, then that many raw bytes. If the input ends first, value holds what
  // was there and the stream is failed.
  void read_string(std::string& value);

  // The stream read from, for a format reader that tests its state or how much it holds.
  std::istream& stream() const { return *stream_; }

  // Throws a parse_error carrying the current read position (-1 once the stream has failed)
  // and message as its description.
  [[noreturn]] void fail(const std::string& message) const;

 private:
  std::uint8_t get_byte();
  std::uint32_t read_le(int size);

  std::istream* stream_;
};

}  // namespace tolvane
