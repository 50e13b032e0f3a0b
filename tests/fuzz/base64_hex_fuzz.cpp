// Base64 and hexadecimal decoding of arbitrary text. The first byte chooses the decoder.
// Whatever decodes must re-encode to the canonical form, which decodes back to the same bytes.
#include <utf8.h>

#include <cstdint>
#include <string>

#include "tests/fuzz/support/fuzz_check.hpp"
#include "util/base64.hpp"
#include "util/exception.hpp"
#include "util/hex.hpp"

namespace {

void check_base64(const std::string& text) {
  std::string bytes;
  try {
    bytes = tolvane::base64_decode(text);
  } catch (const tolvane::data_error&) {
    return;
  }
  const std::string canonical = tolvane::base64_encode(bytes);
  FUZZ_CHECK(tolvane::base64_decode(canonical) == bytes);
  FUZZ_CHECK(tolvane::base64_encode(tolvane::base64_decode(canonical)) == canonical);
}

void check_hex(const std::string& text) {
  std::string bytes;
  try {
    bytes = tolvane::hex_decode(text);
  } catch (const tolvane::data_error&) {
    return;
  } catch (const utf8::exception&) {
    return;
  }
  const std::string canonical = tolvane::hex_encode(bytes);
  FUZZ_CHECK(canonical.size() == 2 * bytes.size());
  FUZZ_CHECK(tolvane::hex_decode(canonical) == bytes);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const std::string text(reinterpret_cast<const char*>(data) + 1, size - 1);
  if (data[0] & 1)
    check_hex(text);
  else
    check_base64(text);
  return 0;
}
