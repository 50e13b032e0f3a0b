// Typed little-endian writes to a standard output stream.
//
// The counterpart of bin_istream: the writer holds only a pointer to a stream it does not
// own, writes one value at a time without padding, and never checks the stream (a failed
// stream ignores further output; the writer of each format tests it where it matters).
// Multi-byte integers go out little-endian whatever the machine; byte objects (such as a
// four-character code) go out in memory order. A string is a 4-byte byte count and the bytes.
#pragma once

#include <cstdint>
#include <ostream>
#include <string>
#include <type_traits>

namespace tolvane {

class bin_ostream {
 public:
  explicit bin_ostream(std::ostream& stream) : stream_(&stream) {}

  void write_u8(const std::uint8_t& value);
  void write_u8(const std::int8_t& value);
  void write_u8(const char& value);
  void write_i16(const std::int16_t& value);
  void write_i16(const std::uint16_t& value);
  void write_i32(const std::int32_t& value);
  void write_i32(const std::uint32_t& value);

  // Any 2-byte or 4-byte object, byte by byte in memory order (char[4], std::array<char, 4>).
  template <typename T>
  void write_bytes2(const T& value) {
    static_assert(sizeof(T) == 2, "write_bytes2 takes a 2-byte object");
    write_object(value);
  }
  template <typename T>
  void write_bytes4(const T& value) {
    static_assert(sizeof(T) == 4, "write_bytes4 takes a 4-byte object");
    write_object(value);
  }

  // Throws error for a string of 4 GiB or more, whose length the 32-bit count cannot hold;
  // nothing is written then.
  void write_string(const std::string& value);

 private:
  template <typename T>
  void write_object(const T& value) {
    static_assert(std::is_trivially_copyable<T>::value, "byte objects are plain data");
    const auto* bytes = reinterpret_cast<const char*>(&value);
    for (std::size_t i = 0; i < sizeof(T); ++i) stream_->put(bytes[i]);
  }
  void write_le(std::uint32_t value, int size);

  std::ostream* stream_;
};

}  // namespace tolvane
