// Whole-buffer .xz compression and decompression (liblzma).
//
// Compression writes one standard .xz stream, preset 3 with a CRC64 check, that any .xz
// tool reads. Decompression accepts several streams back to back and returns their contents
// joined, with no memory limit. Failures throw: data_error for input that is not .xz, is
// corrupt or truncated, or uses unsupported options; error for an unsupported check or an
// unexpected liblzma result; std::bad_alloc when liblzma runs out of memory. The output
// argument is replaced only on success. No state is kept between calls; thread-safe.
#pragma once

#include <string>

namespace tolvane {

void lzma_decompress(const std::string& input, std::string& output);
std::string lzma_decompress(const std::string& input);

void lzma_compress(const std::string& input, std::string& output);
std::string lzma_compress(const std::string& input);

}  // namespace tolvane
