/*
 * Computes SHA-512 digests through libsodium, of one string or of two strings taken in sequence.
 */
#include "util/sha512.hpp"

#include <sodium.h>

namespace tolvane {

namespace {
const unsigned char* bytes_of(const std::string& data) {
  return reinterpret_cast<const unsigned char*>(data.data());
}
}  // namespace

sha512_digest sha512(const std::string& data) {
  sha512_digest digest{};
  crypto_hash_sha512(digest.data(), bytes_of(data), data.size());
  return digest;
}

sha512_digest sha512_pair(const std::string& first, const std::string& second) {
  sha512_digest digest{};
  crypto_hash_sha512_state state;
  crypto_hash_sha512_init(&state);
  // Feeding both strings into one state gives the digest of their concatenation without building
  // the joined string.
  crypto_hash_sha512_update(&state, bytes_of(first), first.size());
  crypto_hash_sha512_update(&state, bytes_of(second), second.size());
  crypto_hash_sha512_final(&state, digest.data());
  return digest;
}

}  // namespace tolvane
