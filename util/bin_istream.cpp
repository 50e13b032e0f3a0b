#include "util/bin_istream.hpp"

#include <algorithm>

#include "util/exception.hpp"

namespace tolvane {

namespace {
// A string read grows its result at most this much ahead of the bytes actually read, so a
// damaged count cannot make it allocate gigabytes for a short input.
constexpr std::uint64_t string_chunk = 64 * 1024;
}  // namespace

std::uint8_t bin_istream::get_byte() { return static_cast<std::uint8_t>(stream_->get()); }

std::uint32_t bin_istream::read_le(int size) {
  // Zeroed first: bytes the input no longer holds read as 0, never as stale memory.
  unsigned char bytes[4] = {0, 0, 0, 0};
  stream_->read(reinterpret_cast<char*>(bytes), size);
  std::uint32_t value = 0;
  for (int i = size - 1; i >= 0; --i) value = (value << 8) | bytes[i];
  return value;
}

void bin_istream::read_u8(std::uint8_t& value) { value = get_byte(); }

void bin_istream::read_u8(std::int8_t& value) { value = static_cast<std::int8_t>(get_byte()); }

void bin_istream::read_u8(char& value) { value = static_cast<char>(get_byte()); }

void bin_istream::read_bool(bool& value) { value = get_byte() != 0; }

void bin_istream::read_u16(std::uint16_t& value) { value = static_cast<std::uint16_t>(read_le(2)); }

void bin_istream::read_u16(std::int16_t& value) { value = static_cast<std::int16_t>(read_le(2)); }

void bin_istream::read_i32(std::int32_t& value) { value = static_cast<std::int32_t>(read_le(4)); }

void bin_istream::read_i32(std::uint32_t& value) { value = read_le(4); }

void bin_istream::read_u32(std::uint32_t& value) { value = read_le(4); }

void bin_istream::read_u32(std::int32_t& value) { value = static_cast<std::int32_t>(read_le(4)); }

void bin_istream::read_size(std::uint64_t& value) { value = read_le(4); }

void bin_istream::read_string(std::string& value) {
  std::uint32_t count = 0;
  read_u32(count);
  value.clear();
  std::uint64_t remaining = count;
  while (remaining > 0) {
    const std::size_t chunk = static_cast<std::size_t>(std::min(remaining, string_chunk));
    const std::size_t old_size = value.size();
    value.resize(old_size + chunk);
    stream_->read(&value[old_size], static_cast<std::streamsize>(chunk));
    const auto got = static_cast<std::size_t>(stream_->gcount());
    if (got < chunk) {
      // The input ended inside the string; the stream is failed now.
      value.resize(old_size + got);
      return;
    }
    remaining -= chunk;
  }
}

void bin_istream::fail(const std::string& message) const {
  const int position = static_cast<int>(stream_->tellg());
  BOOST_THROW_EXCEPTION(parse_error() << stream_pos(position) << error_description(message));
}

}  // namespace tolvane
