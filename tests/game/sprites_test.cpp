/*
 * Tests how sprites are read from the sheet. read_sprite is given sheet records that are built in
 * memory and written to anonymous temporary files. load_sprites is run against scratch directories
 * and then against the sheet shipped with the game. A record is a 16-byte header followed by width
 * × height little-endian 16-bit pixels. The tests check the pixel conversion and the colour key.
 * They also check where the file position ends up and how truncated input leaves the sprite empty.
 */
#include "game/sprites.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace tolvane::vexo {
namespace {

// One sheet record: 12 unused bytes, big-endian width and height, little-endian pixels.
std::vector<unsigned char> record(int width, int height, const std::vector<uint16_t>& pixels) {
  // The 0xAA filler shows that the reader skips these 12 bytes whatever they hold.
  std::vector<unsigned char> r(12, 0xAA);
  r.push_back(static_cast<unsigned char>(width >> 8));
  r.push_back(static_cast<unsigned char>(width & 0xFF));
  r.push_back(static_cast<unsigned char>(height >> 8));
  r.push_back(static_cast<unsigned char>(height & 0xFF));
  for (const uint16_t v : pixels) {
    r.push_back(static_cast<unsigned char>(v & 0xFF));
    r.push_back(static_cast<unsigned char>(v >> 8));
  }
  return r;
}

// An anonymous file holding the bytes, positioned at its start.
struct temp_file {
  explicit temp_file(const std::vector<unsigned char>& bytes) : file(std::tmpfile()) {
    // An empty byte list writes nothing, which leaves a file with nothing left to read.
    if (!bytes.empty()) std::fwrite(bytes.data(), 1, bytes.size(), file);
    std::rewind(file);
  }
  ~temp_file() { std::fclose(file); }
  std::FILE* file;
};

std::vector<unsigned char> operator+(std::vector<unsigned char> a,
                                     const std::vector<unsigned char>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

uint32_t pixel(SDL_Surface* s, int x, int y) {
  // pitch is in bytes, so it is divided by 4 to get the row stride in 32-bit pixels.
  return static_cast<const uint32_t*>(s->pixels)[y * s->pitch / 4 + x];
}

TEST(ReadSprite, ConvertsPixelsAndKeysTheTransparentOne) {
  // Bit 15 is ignored except in 0x8000 itself, so 0xFFFF is opaque white.
  temp_file f(record(3, 2, {0x8000, 0x7FFF, 0xFFFF, 0x0421, 0x7C00, 0x001F}));
  const surface_ptr s = read_sprite(f.file);
  ASSERT_TRUE(s);
  EXPECT_EQ(s->w, 3);
  EXPECT_EQ(s->h, 2);
  EXPECT_EQ(s->format->format, SDL_PIXELFORMAT_ARGB8888);
  EXPECT_EQ(pixel(s.get(), 0, 0), 0xFFFF00FFu);
  EXPECT_EQ(pixel(s.get(), 1, 0), 0xFFF8F8F8u);
  EXPECT_EQ(pixel(s.get(), 2, 0), 0xFFF8F8F8u);
  EXPECT_EQ(pixel(s.get(), 0, 1), 0xFF080808u);
  EXPECT_EQ(pixel(s.get(), 1, 1), 0xFFF80000u);
  EXPECT_EQ(pixel(s.get(), 2, 1), 0xFF0000F8u);
  uint32_t key = 0;
  ASSERT_EQ(SDL_GetColorKey(s.get(), &key), 0);
  EXPECT_EQ(key, 0xFFFF00FFu);
  // After the 16-byte header come six pixels at 2 bytes each, which is 12 more bytes; reading
  // stops exactly at the end of the record.
  EXPECT_EQ(std::ftell(f.file), 16 + 12);
}

TEST(ReadSprite, OpaqueSpriteHasNoColourKey) {
  temp_file f(record(2, 1, {0x0000, 0x7FFF}));
  const surface_ptr s = read_sprite(f.file);
  ASSERT_TRUE(s);
  // With no 0x8000 pixel the surface gets no key, and 0x0000 reads as opaque black.
  EXPECT_EQ(SDL_HasColorKey(s.get()), SDL_FALSE);
  EXPECT_EQ(pixel(s.get(), 0, 0), 0xFF000000u);
}

TEST(ReadSprite, EmptyRecordReadsNoPixels) {
  temp_file f(record(0, 5, {}) + record(1, 1, {0x001F}));
  const surface_ptr empty = read_sprite(f.file);
  ASSERT_TRUE(empty);
  EXPECT_EQ(empty->w, 0);
  EXPECT_EQ(empty->h, 5);
  // A zero width means zero pixel bytes, so only the header is consumed and the next record is
  // read from the right place.
  EXPECT_EQ(std::ftell(f.file), 16);
  const surface_ptr next = read_sprite(f.file);
  ASSERT_TRUE(next);
  EXPECT_EQ(pixel(next.get(), 0, 0), 0xFF0000F8u);
}

TEST(ReadSprite, RecordsThatRunPastTheEndStayEmpty) {
  struct truncated_case {
    const char* name;
    std::vector<unsigned char> bytes;
  };
  std::vector<unsigned char> cut = record(4, 4, std::vector<uint16_t>(16, 0x1234));
  // Dropping one byte leaves 31 of the 32 pixel bytes.
  cut.resize(cut.size() - 1);
  std::vector<unsigned char> header_only = record(1, 1, {});
  const std::vector<truncated_case> cases = {
      {"nothing left", {}},
      {"header cut short", std::vector<unsigned char>(9, 0)},
      {"last pixel byte missing", cut},
      {"pixels missing", header_only},
      {"absurd size", record(0xFFFF, 0xFFFF, {1, 2, 3})},
  };
  for (const truncated_case& t : cases) {
    SCOPED_TRACE(t.name);
    temp_file f(t.bytes);
    EXPECT_FALSE(read_sprite(f.file));
    // A second read after a failure must also give nothing; it must not take the leftover bytes as
    // a new record.
    EXPECT_FALSE(read_sprite(f.file));
  }
}

// Runs the body with a scratch working directory, as load_sprites reads a relative path.
class SheetTest : public ::testing::Test {
 protected:
  void SetUp() override {
    char pattern[] = "/tmp/vexo_sprites_XXXXXX";
    root_ = mkdtemp(pattern);
    previous_ = std::filesystem::current_path();
    // load_sprites opens data/vexo/graphics relative to the working directory, so each test gets
    // its own fresh one.
    std::filesystem::current_path(root_);
  }
  void TearDown() override {
    // Sprites are freed before the directory is removed, so the global table does not carry
    // surfaces into other tests.
    free_sprites();
    std::filesystem::current_path(previous_);
    std::filesystem::remove_all(root_);
  }
  void write_sheet(const std::vector<unsigned char>& bytes) {
    std::filesystem::create_directories("data/vexo");
    std::ofstream("data/vexo/graphics", std::ios::binary)
        .write(reinterpret_cast<const char*>(bytes.data()),
               static_cast<std::streamsize>(bytes.size()));
  }
  std::filesystem::path root_;
  std::filesystem::path previous_;
};

TEST_F(SheetTest, MissingSheetLeavesEverySpriteEmpty) {
  // A sprite left over from earlier shows that a failed load still empties the whole table.
  sprites[7] = surface_ptr(SDL_CreateRGBSurface(0, 1, 1, 32, 0, 0, 0, 0));
  EXPECT_FALSE(load_sprites());
  for (const auto& s : sprites) EXPECT_FALSE(s);
}

TEST_F(SheetTest, ShortSheetFillsTheRecordsItHolds) {
  std::vector<unsigned char> cut_third = record(2, 2, {1, 2, 3, 4});
  cut_third.resize(cut_third.size() - 3);
  write_sheet(record(1, 1, {0x7C00}) + record(2, 1, {0x8000, 0}) + cut_third);
  // A sheet that ends inside the third record still counts as loaded. The complete records fill
  // slots 0 and 1, and everything after them stays empty.
  EXPECT_TRUE(load_sprites());
  ASSERT_TRUE(sprites[0]);
  ASSERT_TRUE(sprites[1]);
  EXPECT_EQ(sprites[1]->w, 2);
  // The 0x8000 pixel in the second record gives that sprite a colour key.
  EXPECT_EQ(SDL_HasColorKey(sprites[1].get()), SDL_TRUE);
  for (int i = 2; i < sprite_count; ++i) EXPECT_FALSE(sprites[i]) << i;
}

TEST_F(SheetTest, ReloadingReplacesEverySprite) {
  write_sheet(record(1, 1, {0}) + record(1, 1, {0}));
  ASSERT_TRUE(load_sprites());
  write_sheet(record(3, 1, {0, 0, 0}));
  ASSERT_TRUE(load_sprites());
  ASSERT_TRUE(sprites[0]);
  EXPECT_EQ(sprites[0]->w, 3);
  // The first sheet filled slot 1 and the second holds only one record, so a reload must clear
  // stale slots as well as overwrite them.
  EXPECT_FALSE(sprites[1]);
  free_sprites();
  for (const auto& s : sprites) EXPECT_FALSE(s);
}

}  // namespace
}  // namespace tolvane::vexo

namespace tolvane::vexo {
namespace {

// The sheet shipped with the game, read from the repository root where the tests run.
TEST(CommittedSheet, HoldsExactly134RecordsToTheEnd) {
  // The relative path assumes the tests run from the repository root.
  std::FILE* file = std::fopen("data/vexo/graphics", "rb");
  ASSERT_NE(file, nullptr);
  std::fseek(file, 0, SEEK_END);
  const long size = std::ftell(file);
  long position = 0;
  int records = 0;
  while (position + 16 <= size) {
    unsigned char header[16];
    std::fseek(file, position, SEEK_SET);
    ASSERT_EQ(std::fread(header, 1, 16, file), 16u);
    // The header bytes at 12–15 give the big-endian width and height, so each record is 16 + 2 × w
    // × h bytes. For example, a 48 × 48 record takes 16 + 4608 bytes.
    position += 16 + 2L * (header[12] * 256 + header[13]) * (header[14] * 256 + header[15]);
    ++records;
  }
  std::fclose(file);
  EXPECT_EQ(records, sprite_count);
  // If position equals size, no bytes follow the last record and the last record is not cut short.
  EXPECT_EQ(position, size);
}

struct role_size {
  const char* role;
  std::vector<int> numbers;
  int width, height;
  // A value of -1 skips the colour-key check for that role.
  int keyed;  // 1 has transparent pixels, 0 none, -1 either
};

TEST(CommittedSheet, EverySpriteIsThereAtItsRolesSize) {
  ASSERT_TRUE(load_sprites());
  for (int i = 0; i < sprite_count; ++i) {
    ASSERT_TRUE(sprites[i]) << i;
    EXPECT_GT(sprites[i]->w * sprites[i]->h, 0) << i;
  }
  std::vector<int> walls = {0};
  for (int i = 14; i <= 37; ++i) walls.push_back(i);
  for (int i = 56; i <= 65; ++i) walls.push_back(i);
  for (int i = 86; i <= 90; ++i) walls.push_back(i);
  for (int i = 92; i <= 96; ++i) walls.push_back(i);
  for (int i = 103; i <= 107; ++i) walls.push_back(i);
  std::vector<int> figures = {4,  5,  6,  7,  8,  9,  10, 11, 13, 42, 43,  44,  45,  46,  47, 48,
                              49, 50, 51, 52, 53, 54, 55, 91, 97, 98, 121, 122, 123, 124, 125};
  for (int i = 66; i <= 83; ++i) figures.push_back(i);
  const std::vector<role_size> roles = {
      {"wall tiles", walls, 48, 48, 0},
      {"dot", {sprite_dot}, 48, 48, 0},
      {"font", {sprite_font}, 256, 256, -1},
      {"menu cursor", {sprite_menu_cursor}, 16, 16, -1},
      {"box fill", {sprite_box_fill}, 16, 16, -1},
      {"box edge above and below", {sprite_box_edge_horizontal}, 16, 4, -1},
      {"box edge left and right", {sprite_box_edge_vertical}, 4, 16, -1},
      {"box corner", {sprite_box_corner}, 4, 4, -1},
      {"figures, overlays and effects", figures, 48, 48, 1},
  };
  for (const role_size& r : roles) {
    for (const int n : r.numbers) {
      SCOPED_TRACE(std::string(r.role) + " " + std::to_string(n));
      EXPECT_EQ(sprites[n]->w, r.width);
      EXPECT_EQ(sprites[n]->h, r.height);
      if (r.keyed >= 0) {
        EXPECT_EQ(SDL_HasColorKey(sprites[n].get()), r.keyed == 1 ? SDL_TRUE : SDL_FALSE);
      }
    }
  }
  // The title picture must fit on the 640 × 480 screen.
  EXPECT_LE(sprites[sprite_title_picture]->w, 640);
  EXPECT_LE(sprites[sprite_title_picture]->h, 480);
  free_sprites();
}

}  // namespace
}  // namespace tolvane::vexo
