/*
 * Tests bin_ostream's byte layout: integers written little-endian with no padding, whatever the
 * signedness of the argument; fixed groups of 4 and 2 bytes copied as given; and strings written
 * as a 4-byte count followed by their raw bytes. A string too long for that count must throw and
 * leave the output empty.
 */
#include "util/bin_ostream.hpp"

#include <gtest/gtest.h>

#include <array>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>

#include "util/exception.hpp"

namespace {

std::string bytes(std::initializer_list<int> values) {
  std::string s;
  for (int v : values) s.push_back(static_cast<char>(v));
  return s;
}

TEST(BinOstream, ValuesAreWrittenLittleEndianWithoutPadding) {
  std::ostringstream out;
  tolvane::bin_ostream writer(out);
  // Each width takes signed and unsigned values alike: 0xFFFE and -2 both come out as FE FF,
  // padded with FF bytes to the width.
  writer.write_u8(std::uint8_t{0xAB});
  writer.write_u8('z');
  writer.write_i16(std::int16_t{0x0201});
  writer.write_i16(std::uint16_t{0xFFFE});
  writer.write_i32(std::int32_t{-2});
  writer.write_i32(std::uint32_t{0x04030201});
  const char fourcc[4] = {'R', 'I', 'F', 'F'};
  writer.write_bytes4(fourcc);
  writer.write_bytes2(std::array<char, 2>{{'o', 'k'}});
  EXPECT_EQ(out.str(), bytes({0xAB, 'z',  0x01, 0x02, 0xFE, 0xFF, 0xFE, 0xFF, 0xFF, 0xFF,
                              0x01, 0x02, 0x03, 0x04, 'R',  'I',  'F',  'F',  'o',  'k'}));
}

TEST(BinOstream, StringsAreCountedBytes) {
  std::ostringstream out;
  tolvane::bin_ostream writer(out);
  writer.write_string("abc");
  writer.write_string("");
  // The NUL and 0xFF bytes go out raw after the count of 2.
  writer.write_string(bytes({0, 0xFF}));
  EXPECT_EQ(out.str(), bytes({3, 0, 0, 0, 'a', 'b', 'c', 0, 0, 0, 0, 2, 0, 0, 0, 0, 0xFF}));
}

// The MemAvailable value in KiB, or 0 when the line is missing or unreadable, which makes the 4
// GiB test skip.
long available_memory_kib() {
  std::ifstream meminfo("/proc/meminfo");
  std::string key;
  long value = 0;
  std::string unit;
  while (meminfo >> key >> value >> unit) {
    if (key == "MemAvailable:") return value;
  }
  return 0;
}

// Its length does not fit the 32-bit count: writing the low bits would corrupt the file.
TEST(BinOstream, StringOf4GiBIsRefused) {
  const std::size_t size = std::size_t{1} << 32;
  // 6 × 1024 × 1024 KiB is 6 GiB.
  if (available_memory_kib() < 6L * 1024 * 1024)
    GTEST_SKIP() << "needs about 6 GiB of free memory for a 4 GiB string";
  const std::string huge(size, 'x');
  std::ostringstream out;
  EXPECT_THROW(tolvane::bin_ostream(out).write_string(huge), tolvane::error);
  // The length is checked before any byte is written.
  EXPECT_TRUE(out.str().empty());
}

}  // namespace
