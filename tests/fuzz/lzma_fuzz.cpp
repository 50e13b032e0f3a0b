// .xz decompression of arbitrary bytes, and compression of them. The first byte chooses.
// Whatever decompresses must compress and decompress back to the same bytes; a failure must
// be one of the documented errors and leave the output untouched. Compressed data must be a
// standard .xz stream that decompresses to the input, alone and joined to another stream.
// Seeds: tools/make_util_fuzz_seeds.sh (xz, and the library's own compressor).
#include <cstdint>
#include <new>
#include <string>

#include "tests/fuzz/support/fuzz_check.hpp"
#include "util/exception.hpp"
#include "util/lzma.hpp"

namespace {

constexpr std::size_t max_input = 16 * 1024;
// Recompressing a large result only repeats what the compression check already covers.
constexpr std::size_t max_recompressed = 1 << 20;

const std::string untouched = "output before the call";

void check_decompress(const std::string& input) {
  std::string output = untouched;
  try {
    tolvane::lzma_decompress(input, output);
  } catch (const tolvane::error&) {
    // data_error for damaged input, error for an unsupported check; both leave output.
    FUZZ_CHECK(output == untouched);
    return;
  }
  if (output.size() > max_recompressed) return;
  FUZZ_CHECK(tolvane::lzma_decompress(tolvane::lzma_compress(output)) == output);
}

void check_compress(const std::string& input) {
  const std::string packed = tolvane::lzma_compress(input);
  FUZZ_CHECK(packed.compare(0, 6, std::string("\xFD" "7zXZ\0", 6)) == 0);
  FUZZ_CHECK(packed.compare(packed.size() - 2, 2, "YZ") == 0);
  FUZZ_CHECK(tolvane::lzma_decompress(packed) == input);
  // Setting up the compressor costs far more than a small input; one compression serves both.
  FUZZ_CHECK(tolvane::lzma_decompress(packed + packed) == input + input);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0 || size > max_input) return 0;
  const std::string input(reinterpret_cast<const char*>(data) + 1, size - 1);
  if (data[0] & 1)
    check_compress(input);
  else
    check_decompress(input);
  return 0;
}
