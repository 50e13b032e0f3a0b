// Base64 text of byte strings, standard alphabet.
//
// The encoder writes lines of at most 64 characters, each ending with a line feed (so any
// non-empty output ends with exactly one). The decoder is lenient where it does no harm:
// it skips line feeds anywhere, also takes the URL-safe "-" and "_", stops at the first
// "=" and does not insist on padding or on whole groups; any other stray character (a CR,
// a blank) throws data_error "Illegal base64 character". Stateless and thread-safe.
#pragma once

#include <string>

namespace tolvane {

std::string base64_encode(const std::string& bytes);
std::string base64_decode(const std::string& text);

}  // namespace tolvane
