#include "game/sprites.hpp"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <vector>

namespace tolvane::vexo {
namespace {

// One sheet record: 12 unused bytes, big-endian width and height, little-endian pixels.
std::vector<unsigned char> record(int width, int height, const std::vector<uint16_t>& pixels) {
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
    std::fwrite(bytes.data(), 1, bytes.size(), file);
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
  EXPECT_EQ(std::ftell(f.file), 16 + 12);
}

TEST(ReadSprite, OpaqueSpriteHasNoColourKey) {
  temp_file f(record(2, 1, {0x0000, 0x7FFF}));
  const surface_ptr s = read_sprite(f.file);
  ASSERT_TRUE(s);
  EXPECT_EQ(SDL_HasColorKey(s.get()), SDL_FALSE);
  EXPECT_EQ(pixel(s.get(), 0, 0), 0xFF000000u);
}

TEST(ReadSprite, EmptyRecordReadsNoPixels) {
  temp_file f(record(0, 5, {}) + record(1, 1, {0x001F}));
  const surface_ptr empty = read_sprite(f.file);
  ASSERT_TRUE(empty);
  EXPECT_EQ(empty->w, 0);
  EXPECT_EQ(empty->h, 5);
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
    std::filesystem::current_path(root_);
  }
  void TearDown() override {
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
  sprites[7] = surface_ptr(SDL_CreateRGBSurface(0, 1, 1, 32, 0, 0, 0, 0));
  EXPECT_FALSE(load_sprites());
  for (const auto& s : sprites) EXPECT_FALSE(s);
}

TEST_F(SheetTest, ShortSheetFillsTheRecordsItHolds) {
  std::vector<unsigned char> cut_third = record(2, 2, {1, 2, 3, 4});
  cut_third.resize(cut_third.size() - 3);
  write_sheet(record(1, 1, {0x7C00}) + record(2, 1, {0x8000, 0}) + cut_third);
  EXPECT_TRUE(load_sprites());
  ASSERT_TRUE(sprites[0]);
  ASSERT_TRUE(sprites[1]);
  EXPECT_EQ(sprites[1]->w, 2);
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
  EXPECT_FALSE(sprites[1]);
  free_sprites();
  for (const auto& s : sprites) EXPECT_FALSE(s);
}

}  // namespace
}  // namespace tolvane::vexo
