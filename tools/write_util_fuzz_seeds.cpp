// Writes the fuzz seeds that the library's own writers make: .xz data from lzma_compress,
// "Kestrove bitmap" files from write_bitmap and binary streams from bin_ostream. Each file
// starts with the byte by which its harness chooses what to read. The output is the same on
// every run. tools/make_util_fuzz_seeds.sh runs this and the real tools for the other seeds.
//
// Usage: write_util_fuzz_seeds CORPUS_FOLDER   (the folder holding one folder per harness)
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>

#include "util/bin_ostream.hpp"
#include "util/image.hpp"
#include "util/image_file.hpp"
#include "util/lzma.hpp"

namespace {

std::string corpus;

void write_seed(const std::string& harness, const std::string& name, char selector,
                const std::string& content) {
  std::ofstream file(corpus + "/" + harness + "/" + name, std::ios::binary);
  file << selector << content;
  if (!file) {
    std::fprintf(stderr, "Cannot write %s/%s\n", harness.c_str(), name.c_str());
    std::exit(1);
  }
}

void write_lzma_seeds() {
  const std::string text = "The maze wraps at every edge.\nEat every dot.\n";
  write_seed("lzma", "own-compressor-text", '\0', tolvane::lzma_compress(text));
  write_seed("lzma", "own-compressor-empty", '\0', tolvane::lzma_compress(""));
  write_seed("lzma", "own-compressor-two-streams", '\0',
             tolvane::lzma_compress("first") + tolvane::lzma_compress("second"));
  write_seed("lzma", "compress-text", '\1', text);
}

void write_image_seeds() {
  tolvane::image32 picture(tolvane::point{3, 2});
  const std::uint32_t pixels[] = {0x00FF0000, 0x0000FF00, 0x000000FF,
                                  0xFF000000, 0x80404040, 0x00FFFFFF};
  for (std::size_t i = 0; i < picture.pixels.size(); ++i) picture.pixels[i] = pixels[i];
  write_seed("images", "bitmap-3x2", '\1', tolvane::write_bitmap(picture));
  write_seed("images", "bitmap-empty", '\1', tolvane::write_bitmap(tolvane::image32()));
}

// The script names the kinds in the harness's order: u8, i8, char, bool, u16, i16, i32,
// i32 unsigned, u32, u32 signed, size, string.
void write_bin_stream_seeds() {
  std::ostringstream stream;
  tolvane::bin_ostream out(stream);
  out.write_u8(std::uint8_t{0xFE});
  out.write_u8(std::int8_t{-3});
  out.write_u8('v');
  out.write_u8(std::uint8_t{2});
  out.write_i16(std::uint16_t{0x0201});
  out.write_i16(std::int16_t{-2});
  out.write_i32(std::int32_t{-2});
  out.write_i32(std::uint32_t{0x04030201});
  out.write_i32(std::uint32_t{0xFFFFFFFF});
  out.write_i32(std::int32_t{7});
  out.write_i32(std::uint32_t{1122});
  out.write_string("abc");
  const std::string every_kind = {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11};
  write_seed("bin_stream", "every-kind", char(every_kind.size()), every_kind + stream.str());

  std::ostringstream strings;
  tolvane::bin_ostream string_out(strings);
  string_out.write_string("");
  string_out.write_string("Vexo v2.0");
  string_out.write_string(std::string(1, '\0'));
  write_seed("bin_stream", "strings", '\3', std::string(3, '\13') + strings.str());
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "Usage: write_util_fuzz_seeds CORPUS_FOLDER\n");
    return 2;
  }
  corpus = argv[1];
  write_lzma_seeds();
  write_image_seeds();
  write_bin_stream_seeds();
  return 0;
}
