#include "util/bin_ostream.hpp"

#include <limits>

#include "util/exception.hpp"

namespace tolvane {

void bin_ostream::write_le(std::uint32_t value, int size) {
  for (int i = 0; i < size; ++i) stream_->put(static_cast<char>((value >> (8 * i)) & 0xFF));
}

void bin_ostream::write_u8(const std::uint8_t& value) { stream_->put(static_cast<char>(value)); }

void bin_ostream::write_u8(const std::int8_t& value) { stream_->put(static_cast<char>(value)); }

void bin_ostream::write_u8(const char& value) { stream_->put(value); }

void bin_ostream::write_i16(const std::int16_t& value) {
  write_le(static_cast<std::uint16_t>(value), 2);
}

void bin_ostream::write_i16(const std::uint16_t& value) { write_le(value, 2); }

void bin_ostream::write_i32(const std::int32_t& value) {
  write_le(static_cast<std::uint32_t>(value), 4);
}

void bin_ostream::write_i32(const std::uint32_t& value) { write_le(value, 4); }

void bin_ostream::write_string(const std::string& value) {
  // A count cut to 32 bits would make every reader take the wrong number of bytes and
  // misread the rest of the file, so such a string is refused before anything is written.
  if (value.size() > std::numeric_limits<std::uint32_t>::max())
    BOOST_THROW_EXCEPTION(error("String too long for its 32-bit length."));
  write_le(static_cast<std::uint32_t>(value.size()), 4);
  stream_->write(value.data(), static_cast<std::streamsize>(value.size()));
}

}  // namespace tolvane
