/*
 * Tests lzma_compress and lzma_decompress: round trips across sizes, concatenated .xz streams
 * decoding to the joined data, an output argument left alone on failure, and damaged input
 * reported through the error's description. When the xz tool is installed, the output is also
 * compared byte for byte with xz -3, and xz's own output is decoded.
 */
#include "util/lzma.hpp"

#include <gtest/gtest.h>
#include <lzma.h>

#include <boost/exception/get_error_info.hpp>
#include <random>
#include <string>
#include <vector>

#include "tests/util/tool_pipe.hpp"
#include "util/exception.hpp"

namespace {

// Some text-like data that compresses, with a sprinkle of noise.
std::string sample(std::size_t size, unsigned seed) {
  // The same size and seed always give the same text, so the tests below rebuild expected data
  // with a second call.
  static const char* const words[] = {"maze ", "dot ", "monster ", "star ", "level\n", "wall "};
  std::mt19937 random(seed);
  std::string s;
  while (s.size() < size) {
    if (random() % 8 == 0)
      s.push_back(static_cast<char>(random()));
    else
      s += words[random() % 6];
  }
  s.resize(size);
  return s;
}

std::string description_of_failure(const std::string& input) {
  try {
    tolvane::lzma_decompress(input);
  } catch (const tolvane::error& e) {
    return *boost::get_error_info<tolvane::error_description>(e);
  }
  return "no failure";
}

TEST(Lzma, RoundTrips) {
  // 1023, 1024 and 1025 bytes sit around the size of the pieces fed to liblzma.
  for (const std::size_t size : {0, 1, 1023, 1024, 1025, 2048, 100000, 1000003}) {
    const std::string data = sample(size, static_cast<unsigned>(size));
    const std::string packed = tolvane::lzma_compress(data);
    EXPECT_EQ(tolvane::lzma_decompress(packed), data) << size;
  }
}

TEST(Lzma, ConcatenatedStreamsDecompressJoined) {
  const std::string a = sample(5000, 1);
  const std::string b = sample(3000, 2);
  // Each compressed piece is a whole stream, and decoding continues past the end of the first
  // stream.
  EXPECT_EQ(tolvane::lzma_decompress(tolvane::lzma_compress(a) + tolvane::lzma_compress(b)), a + b);
  // A stream made from empty input contributes nothing.
  EXPECT_EQ(tolvane::lzma_decompress(tolvane::lzma_compress("") + tolvane::lzma_compress(b)), b);
}

TEST(Lzma, OutputArgumentIsReplacedOnlyOnSuccess) {
  const std::string packed = tolvane::lzma_compress(sample(20000, 9));
  std::string output = "before";
  // Half a stream throws data_error, and output keeps its old value.
  EXPECT_THROW(tolvane::lzma_decompress(packed.substr(0, packed.size() / 2), output),
               tolvane::data_error);
  EXPECT_EQ(output, "before");
  tolvane::lzma_decompress(packed, output);
  EXPECT_EQ(output, sample(20000, 9));
  tolvane::lzma_compress("x", output);
  EXPECT_EQ(tolvane::lzma_decompress(output), "x");
}

// The block's CRC64 sits right before the index; the stream footer says how long the index is.
std::size_t check_offset(const std::string& xz) {
  // The stream footer is the last 12 bytes: CRC32, backward size, flags and magic.
  const std::size_t footer = xz.size() - 12;
  const auto* b = reinterpret_cast<const unsigned char*>(xz.data()) + footer + 4;
  const std::size_t backward = b[0] | (b[1] << 8) | (b[2] << 16) | (std::size_t{b[3]} << 24);
  // The stored backward size is the index length in four-byte units, minus one, and the eight-byte
  // CRC64 sits just before the index. For example, a stored 3 means a 16-byte index, so the check
  // starts 24 bytes before the footer.
  return footer - (backward + 1) * 4 - 8;
}

TEST(Lzma, DamagedInputFailsWithItsReason) {
  const std::string packed = tolvane::lzma_compress(sample(10000, 4));

  std::string bad_check = packed;
  // Flipping one bit of the stored check leaves the data readable but makes the check disagree.
  bad_check[check_offset(packed)] ^= 0x01;

  // A reserved bit in the stream flags, with the header's CRC32 made to match again.
  std::string bad_flags = packed;
  bad_flags[6] = 0x00;
  bad_flags[7] = 0x14;  // CRC64 plus a reserved bit
  const std::uint32_t crc = lzma_crc32(reinterpret_cast<const uint8_t*>(&bad_flags[6]), 2, 0);
  // The CRC32 of the two flag bytes is stored little-endian right after them.
  for (int i = 0; i < 4; ++i) bad_flags[8 + i] = static_cast<char>(crc >> (8 * i));

  struct failure_case {
    std::string input;
    std::string description;
  };
  const std::vector<failure_case> cases = {
      {"this is plain text, not compressed data", "The input is not in the .xz format"},
      {packed.substr(0, packed.size() - 30), "Compressed file is truncated or otherwise corrupt"},
      {packed.substr(0, 40), "Compressed file is truncated or otherwise corrupt"},
      {bad_check, "Compressed file is corrupt"},
      {bad_flags, "Unsupported compression options"},
  };
  for (std::size_t i = 0; i < cases.size(); ++i)
    EXPECT_EQ(description_of_failure(cases[i].input), cases[i].description) << "case " << i;
}

TEST(Lzma, AgreesWithXz) {
  if (!tool_pipe::available("xz")) GTEST_SKIP() << "xz is not installed";
  for (const std::size_t size : {0, 1, 1024, 70000, 300000}) {
    const std::string data = sample(size, static_cast<unsigned>(size) + 17);
    const std::string ours = tolvane::lzma_compress(data);

    const auto unpacked = tool_pipe::run("xz -dc", ours);
    ASSERT_EQ(unpacked.status, 0) << size;
    EXPECT_EQ(unpacked.output, data) << size;

    // xz is run with the CRC64 check and a single thread, the settings under which this library's
    // output must match its bytes exactly.
    const auto preset3 = tool_pipe::run("xz -3 -C crc64 -T1 -c", data);
    ASSERT_EQ(preset3.status, 0);
    EXPECT_EQ(ours, preset3.output) << "bytes differ from xz -3 for " << size;

    const auto extreme = tool_pipe::run("xz -9e -c", data);
    ASSERT_EQ(extreme.status, 0);
    EXPECT_EQ(tolvane::lzma_decompress(extreme.output), data) << size;
    // Streams from two different presets, joined, must still decode to the data twice.
    EXPECT_EQ(tolvane::lzma_decompress(preset3.output + extreme.output), data + data) << size;
  }
}

}  // namespace
