// SHA-512 digests of whole buffers (libsodium). No initialisation needed, no failure,
// thread-safe.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace tolvane {

using sha512_digest = std::array<std::uint8_t, 64>;

sha512_digest sha512(const std::string& data);
// The digest of first followed by second, without joining them in memory.
sha512_digest sha512_pair(const std::string& first, const std::string& second);

}  // namespace tolvane
