/*
 * Checks the project's SHA-512 against the standard empty-input digest and against the system
 * sha512sum tool on random data of sizes around block boundaries. It also checks that hashing two
 * buffers as a pair gives the same digest as hashing them joined. Fixed generator seeds make every
 * run hash the same bytes.
 */
#include "util/sha512.hpp"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "tests/util/tool_pipe.hpp"
#include "util/hex.hpp"

namespace {

std::string hex_of(const tolvane::sha512_digest& digest) {
  return tolvane::hex_encode(std::string(digest.begin(), digest.end()));
}

// Each byte keeps only the low 8 bits of one generator output, so the same seed always yields the
// same buffer.
std::string random_bytes(std::mt19937& random, std::size_t size) {
  std::string s(size, '\0');
  for (char& c : s) c = static_cast<char>(random());
  return s;
}

TEST(Sha512, EmptyInputHasTheStandardDigest) {
  EXPECT_EQ(hex_of(tolvane::sha512("")),
            "cf83e1357eefb8bdf1542850d66d8007d620e4050b5715dc83f4a921d36ce9ce"
            "47d0d13c5d85f2b0ff8318d2877eec2f63b931bd47417a81a538327af927da3e");
  // Two empty halves must hash like one empty buffer.
  EXPECT_EQ(tolvane::sha512_pair("", ""), tolvane::sha512(""));
}

TEST(Sha512, PairEqualsDigestOfTheJoinedBuffers) {
  std::mt19937 random(1);
  const std::string data = random_bytes(random, 1000);
  // Split points around the 128-byte block size.
  for (const std::size_t split : {0, 1, 127, 128, 129, 500, 1000}) {
    // A split of 0 leaves the first half empty and 1000 leaves the second empty.
    EXPECT_EQ(tolvane::sha512_pair(data.substr(0, split), data.substr(split)),
              tolvane::sha512(data))
        << split;
  }
}

TEST(Sha512, MatchesSha512sum) {
  if (!tool_pipe::available("sha512sum")) GTEST_SKIP() << "sha512sum is not installed";
  std::mt19937 random(2);
  // 111 bytes still fit the padding and 16-byte length into one block, while 112 forces an extra
  // block; 65537 spans many blocks.
  for (const std::size_t size : {0, 1, 111, 112, 128, 1000, 65537}) {
    const std::string data = random_bytes(random, size);
    const auto theirs = tool_pipe::run("sha512sum", data);
    ASSERT_EQ(theirs.status, 0);
    // sha512sum prints the 128 hex digits first, then the file name, so only that prefix is
    // compared.
    EXPECT_EQ(hex_of(tolvane::sha512(data)), theirs.output.substr(0, 128)) << size;
  }
}

}  // namespace
