// Image files: the 16-bit e5p format (read), the native 32-bit "Kestrove bitmap" format
// (read and written) and BMP (read), chosen by file extension.
//
// Readers take the whole file content (or, for e5p, a stream) and report malformed input
// through bin_istream::fail, so every reader error is a tolvane::parse_error carrying the
// byte position. Sizes are checked against what the input holds before any pixel memory
// is allocated: a damaged header cannot make a reader allocate more than the file could
// fill. A size whose element count reaches 2^31 ends in std::length_error, as for any image.
// The extension table is built once, on first use, and is read-only afterwards.
#pragma once

#include <functional>
#include <string>
#include <unordered_map>
#include <utility>

#include "util/bin_istream.hpp"
#include "util/image.hpp"

namespace tolvane {

using image_save_function = std::function<std::string(const image32&)>;
using image_load_function = std::function<image32(const std::string&)>;

// Extension (exact, case counts, without the dot) -> save and load functions; a format
// that is never written has an empty save function.
const std::unordered_map<std::string, std::pair<image_save_function, image_load_function>>&
image_format_table();

// An unknown extension logs a warning and falls back on the "Kestrove bitmap" format; so
// does saving as "e5p", which cannot be written.
image32 load_image(const std::string& data, const std::string& extension);
std::string save_image(const image32& picture, const std::string& extension);
bool is_image_extension(const std::string& extension);

// Reads one e5p image and leaves the stream just after it.
image32 read_e5p(bin_istream& in);
// The whole file must be one e5p image and nothing more.
image32 read_e5p(const std::string& data);

image32 read_bitmap(const std::string& data);
// The box's origin is not stored: the image reads back with its box at (0, 0).
std::string write_bitmap(const image32& picture);

// Uncompressed or bit-field BMPs of 8, 15, 16, 24 or 32 bits per pixel, bottom-up or
// top-down; other depths give a black image of the right size when the file holds their
// pixels. Any alpha is dropped.
image32 read_bmp(const std::string& data);
// BMP is never written: always the empty string.
std::string write_bmp(const image32& picture);

}  // namespace tolvane
