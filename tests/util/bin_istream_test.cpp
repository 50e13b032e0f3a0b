/*
 * Tests bin_istream, which reads little-endian integers, bools and strings with a 4-byte count
 * from a std::istream. When input runs short the reader sets the stream's fail bit instead of
 * throwing and still leaves a defined value, which the tests check byte by byte. fail() throws
 * parse_error carrying the stream position and a message, and the last test shows that position
 * after good reads and after a failed one.
 */
#include "util/bin_istream.hpp"

#include <gtest/gtest.h>

#include <boost/exception/get_error_info.hpp>
#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "util/bin_ostream.hpp"
#include "util/exception.hpp"

namespace {

std::string bytes(std::initializer_list<int> values) {
  std::string s;
  for (int v : values) s.push_back(static_cast<char>(v));
  return s;
}

TEST(BinIstream, IntegersAreLittleEndian) {
  // 2 + 4 + 4 + 4 + 2 bytes use up all 16, so the stream stays good. The last read stores 0x8000
  // into an int16, which reads back as -32768.
  std::istringstream in(bytes({0x01, 0x02, 0x01, 0x02, 0x03, 0x04, 0xFE, 0xFF, 0xFF, 0xFF, 0xFF,
                               0xFF, 0xFF, 0xFF, 0x00, 0x80}));
  tolvane::bin_istream reader(in);
  std::uint16_t u16 = 0;
  std::int32_t i32 = 0;
  std::uint32_t u32 = 0;
  std::uint64_t size = 0;
  std::int16_t i16 = 0;
  reader.read_u16(u16);
  reader.read_i32(i32);
  reader.read_u32(u32);
  reader.read_size(size);
  reader.read_u16(i16);
  EXPECT_EQ(u16, 0x0201);
  EXPECT_EQ(i32, 0x04030201);
  EXPECT_EQ(u32, 0xFFFFFFFEu);
  EXPECT_EQ(size, 4294967295u);  // zero-extended, not -1
  EXPECT_EQ(i16, -32768);
  EXPECT_TRUE(in.good());
}

TEST(BinIstream, BytesAndBools) {
  // The byte 0x02 reads as true, so any nonzero byte counts as true; 0x80 in an int8 is -128.
  std::istringstream in(bytes({0x02, 0x00, 0x80, 0x41}));
  tolvane::bin_istream reader(in);
  bool b1 = false, b2 = true;
  std::int8_t i8 = 0;
  char c = 0;
  reader.read_bool(b1);
  reader.read_bool(b2);
  reader.read_u8(i8);
  reader.read_u8(c);
  EXPECT_TRUE(b1);
  EXPECT_FALSE(b2);
  EXPECT_EQ(i8, -128);
  EXPECT_EQ(c, 'A');
}

TEST(BinIstream, ReadsPastTheEndFailTheStreamAndGiveDefinedValues) {
  std::istringstream in(bytes({0x7F}));
  tolvane::bin_istream reader(in);
  std::int32_t value = -1;
  // Only the low byte exists: 0x7F lands in the lowest position.
  reader.read_i32(value);
  EXPECT_TRUE(in.fail());
  EXPECT_EQ(value, 0x7F);  // the missing bytes count as 0

  std::istringstream empty("");
  tolvane::bin_istream at_end(empty);
  std::uint8_t byte = 0;
  bool flag = false;
  std::uint16_t u16 = 0xABCD;
  // On an empty stream each one-byte read sees the end-of-file value, which is nonzero, so the
  // bool comes out true.
  at_end.read_u8(byte);
  at_end.read_bool(flag);
  at_end.read_u16(u16);
  EXPECT_EQ(byte, 0xFF);  // the low byte of the end-of-file value
  EXPECT_TRUE(flag);
  EXPECT_EQ(u16, 0);
  EXPECT_TRUE(empty.fail());
}

TEST(BinIstream, StringsKeepTheirBytes) {
  // A count of 3 then 'a', 0, 'c', then a count of 0: the NUL inside the string must survive.
  std::istringstream in(bytes({3, 0, 0, 0, 'a', 0, 'c', 0, 0, 0, 0}));
  tolvane::bin_istream reader(in);
  std::string value;
  reader.read_string(value);
  EXPECT_EQ(value, bytes({'a', 0, 'c'}));
  reader.read_string(value);  // a count of 0 empties the destination
  EXPECT_EQ(value, "");
  EXPECT_TRUE(in.good());
}

TEST(BinIstream, LongStringRoundTrips) {
  // Byte i is (i * 7 + 3) mod 256; 7 is odd, so every byte value appears.
  std::string text(200000, '\0');
  for (std::size_t i = 0; i < text.size(); ++i) text[i] = static_cast<char>(i * 7 + 3);
  std::stringstream stream;
  tolvane::bin_ostream(stream).write_string(text);
  std::string value = "old";
  tolvane::bin_istream(stream).read_string(value);
  EXPECT_EQ(value, text);
  EXPECT_TRUE(stream.good());
}

// A damaged count must not make the reader allocate for bytes the input does not have.
TEST(BinIstream, StringCountBeyondTheInputStopsAtTheEnd) {
  // The count claims 4294967295 bytes and 3 follow. The reader keeps those 3, replacing
  // "previous", and the capacity check shows it did not reserve the claimed size.
  std::istringstream in(bytes({0xFF, 0xFF, 0xFF, 0xFF, 'x', 'y', 'z'}));
  tolvane::bin_istream reader(in);
  std::string value = "previous";
  reader.read_string(value);
  EXPECT_TRUE(in.fail());
  EXPECT_EQ(value, "xyz");
  EXPECT_LT(value.capacity(), 1u << 20);
}

// -99 means no position was attached and -100 that nothing was thrown, so each outcome stays
// distinct.
std::pair<int, std::string> failure_of(const tolvane::bin_istream& reader) {
  try {
    reader.fail("Bad header.");
  } catch (const tolvane::parse_error& e) {
    const int* pos = boost::get_error_info<tolvane::stream_pos>(e);
    const std::string* text = boost::get_error_info<tolvane::error_description>(e);
    return {pos ? *pos : -99, text ? *text : ""};
  }
  return {-100, ""};
}

TEST(BinIstream, FailCarriesPositionAndMessage) {
  // After reads of 4, 4 and 2 bytes the position is 10.
  std::istringstream in(std::string(20, 'x'));
  tolvane::bin_istream reader(in);
  std::uint32_t value = 0;
  std::uint16_t half = 0;
  reader.read_u32(value);
  reader.read_u32(value);
  reader.read_u16(half);
  EXPECT_EQ(failure_of(reader), std::make_pair(10, std::string("Bad header.")));

  std::string rest;
  reader.read_string(rest);  // the count 0x78787878 runs off the end
  EXPECT_TRUE(in.fail());
  // Once the stream has failed, the reported position is -1.
  EXPECT_EQ(failure_of(reader).first, -1);
}

}  // namespace
