// Checks the committed sprite sheet against what the game's drawing code expects of each sprite:
// the sheet is read here byte by byte, independently of the game's own loader, so a broken file
// is caught even if the loader forgives it.

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

namespace {

constexpr int sprite_count = 134;
constexpr uint16_t transparent = 0x8000;

struct Sprite {
  int width = 0;
  int height = 0;
  std::vector<uint16_t> pixels;

  uint16_t at(int x, int y) const { return pixels[static_cast<size_t>(y) * width + x]; }
  bool opaque(int x, int y) const { return at(x, y) != transparent; }
  int opaque_count() const {
    return static_cast<int>(
        std::count_if(pixels.begin(), pixels.end(), [](uint16_t p) { return p != transparent; }));
  }
};

struct Sheet {
  std::vector<Sprite> sprites;
  size_t bytes_read = 0;
  size_t file_size = 0;
};

// Parses records until the data runs out; a record cut short ends the parse.
Sheet parse_sheet(const std::vector<uint8_t>& data) {
  Sheet sheet;
  sheet.file_size = data.size();
  size_t pos = 0;
  while (pos + 16 <= data.size()) {
    Sprite s;
    s.width = data[pos + 12] * 256 + data[pos + 13];
    s.height = data[pos + 14] * 256 + data[pos + 15];
    const size_t count = static_cast<size_t>(s.width) * s.height;
    if (pos + 16 + 2 * count > data.size()) break;
    pos += 16;
    s.pixels.resize(count);
    for (size_t i = 0; i < count; ++i, pos += 2)
      s.pixels[i] = static_cast<uint16_t>(data[pos] | data[pos + 1] << 8);
    sheet.sprites.push_back(std::move(s));
  }
  sheet.bytes_read = pos;
  return sheet;
}

class SpriteSheetFile : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    std::ifstream in(std::string(VEXO_SOURCE_DIR) + "/data/vexo/graphics", std::ios::binary);
    ASSERT_TRUE(in) << "data/vexo/graphics cannot be opened";
    const std::vector<uint8_t> data((std::istreambuf_iterator<char>(in)),
                                    std::istreambuf_iterator<char>());
    sheet_ = new Sheet(parse_sheet(data));
  }
  static void TearDownTestSuite() {
    delete sheet_;
    sheet_ = nullptr;
  }
  static const Sprite& sprite(int n) { return sheet_->sprites.at(static_cast<size_t>(n)); }

  static Sheet* sheet_;
};

Sheet* SpriteSheetFile::sheet_ = nullptr;

std::vector<int> wall_sprites() {
  std::vector<int> walls{0};
  for (int n = 14; n <= 37; ++n) walls.push_back(n);
  for (int n = 56; n <= 65; ++n) walls.push_back(n);
  for (int n = 86; n <= 90; ++n) walls.push_back(n);
  for (int n = 92; n <= 96; ++n) walls.push_back(n);
  for (int n = 103; n <= 107; ++n) walls.push_back(n);
  return walls;
}

TEST_F(SpriteSheetFile, HoldsExactly134RecordsEndingAtTheEndOfTheFile) {
  ASSERT_EQ(sheet_->sprites.size(), static_cast<size_t>(sprite_count));
  EXPECT_EQ(sheet_->bytes_read, sheet_->file_size);
  for (int n = 0; n < sprite_count; ++n) {
    EXPECT_GT(sprite(n).width, 0) << "sprite " << n;
    EXPECT_GT(sprite(n).height, 0) << "sprite " << n;
    EXPECT_GT(sprite(n).opaque_count(), 0) << "sprite " << n << " shows nothing";
    // The reader ignores bit 15 of a colour; our writer never sets it, so the only value
    // with that bit is the transparent one.
    for (const uint16_t p : sprite(n).pixels) {
      if (p & 0x8000) {
        EXPECT_EQ(p, transparent) << "sprite " << n;
      }
    }
  }
}

TEST_F(SpriteSheetFile, ParserStopsAtACutRecord) {
  // The check above relies on the parser noticing a short file; feed it one.
  std::vector<uint8_t> data(16 + 2 * 3 * 2, 0);
  data[13] = 3;
  data[15] = 2;
  EXPECT_EQ(parse_sheet(data).sprites.size(), 1u);
  data.pop_back();
  const Sheet cut = parse_sheet(data);
  EXPECT_EQ(cut.sprites.size(), 0u);
  EXPECT_NE(cut.bytes_read, cut.file_size);
}

// The maze repaints every cell with a wall tile, the dot or black, so these must cover their
// whole 48x48 cell: a transparent pixel would leave the previous frame showing through.
TEST_F(SpriteSheetFile, WallTilesAndDotAreOpaqueCells) {
  std::vector<int> cells = wall_sprites();
  ASSERT_EQ(cells.size(), 50u);
  cells.push_back(1);
  for (const int n : cells) {
    const Sprite& s = sprite(n);
    ASSERT_EQ(s.width, 48) << "sprite " << n;
    ASSERT_EQ(s.height, 48) << "sprite " << n;
    EXPECT_EQ(s.opaque_count(), 48 * 48) << "sprite " << n << " has transparent pixels";
  }
  // The dot is drawn on black: black at the rim, something bright in the middle.
  EXPECT_EQ(sprite(1).at(0, 0), 0);
  EXPECT_NE(sprite(1).at(24, 24), 0);
}

TEST_F(SpriteSheetFile, EveryLevelHasAWallTileOfItsOwn) {
  std::set<std::vector<uint16_t>> seen;
  for (const int n : wall_sprites())
    EXPECT_TRUE(seen.insert(sprite(n).pixels).second) << "wall sprite " << n << " repeats";
}

// Bodies, overlays and effects are drawn over the maze at a cell's corner, and direction marks
// are shifted up to two pixels toward the heading: all of them keep a transparent rim two
// pixels wide so nothing spills into the next cell.
TEST_F(SpriteSheetFile, FiguresAre48SquareWithTransparentSurroundings) {
  std::vector<int> figures;
  for (int n = 4; n <= 11; ++n) figures.push_back(n);
  figures.push_back(13);
  for (int n = 42; n <= 55; ++n) figures.push_back(n);
  for (int n = 66; n <= 83; ++n) figures.push_back(n);
  for (const int n : {91, 97, 98}) figures.push_back(n);
  for (int n = 121; n <= 125; ++n) figures.push_back(n);
  for (const int n : figures) {
    const Sprite& s = sprite(n);
    ASSERT_EQ(s.width, 48) << "sprite " << n;
    ASSERT_EQ(s.height, 48) << "sprite " << n;
    EXPECT_LT(s.opaque_count(), 48 * 48 / 2) << "sprite " << n << " hides its cell";
    for (int i = 0; i < 48; ++i)
      for (const int edge : {0, 1, 46, 47}) {
        EXPECT_FALSE(s.opaque(i, edge)) << "sprite " << n << " at " << i << "," << edge;
        EXPECT_FALSE(s.opaque(edge, i)) << "sprite " << n << " at " << edge << "," << i;
      }
  }
}

TEST_F(SpriteSheetFile, ScorePanelIconsFitTheir24PixelPlaces) {
  for (const int n : {12, 84, 85, 126, 127, 128, 129, 130, 131, 132, 133}) {
    const Sprite& s = sprite(n);
    EXPECT_LE(s.width, 24) << "sprite " << n;
    EXPECT_LE(s.height, 24) << "sprite " << n;
    EXPECT_GE(s.width, 12) << "sprite " << n;
    EXPECT_FALSE(s.opaque(0, 0)) << "sprite " << n;
  }
  // Variants must be told apart on the panel.
  EXPECT_NE(sprite(128).pixels, sprite(129).pixels);
  EXPECT_NE(sprite(130).pixels, sprite(131).pixels);
}

// draw_box places a 16x16 fill per text cell, 16x4 edges above and below, 4x16 edges left and
// right and 4x4 corners; the menu cursor takes one text cell.
TEST_F(SpriteSheetFile, BoxTilesAndCursorHaveTheirCellSizes) {
  struct Expected {
    int sprite, width, height;
    bool fully_opaque;
  };
  const std::vector<Expected> table{
      {38, 16, 16, true}, {39, 16, 4, true},  {40, 4, 16, true},
      {41, 4, 4, true},   {3, 16, 16, false},
  };
  for (const Expected& e : table) {
    const Sprite& s = sprite(e.sprite);
    EXPECT_EQ(s.width, e.width) << "sprite " << e.sprite;
    EXPECT_EQ(s.height, e.height) << "sprite " << e.sprite;
    if (e.fully_opaque) {
      EXPECT_EQ(s.opaque_count(), e.width * e.height) << "sprite " << e.sprite;
    }
  }
  EXPECT_FALSE(sprite(3).opaque(0, 0));
}

TEST_F(SpriteSheetFile, FontHasADistinctGlyphForEveryPrintableCharacter) {
  const Sprite& font = sprite(2);
  ASSERT_EQ(font.width, 256);
  ASSERT_EQ(font.height, 256);
  // draw_text takes byte c from the cell at (16 * (c & 15), 16 * (c >> 4)).
  auto cell = [&](int c) {
    std::vector<uint16_t> pixels;
    for (int y = 0; y < 16; ++y)
      for (int x = 0; x < 16; ++x) pixels.push_back(font.at(16 * (c & 15) + x, 16 * (c >> 4) + y));
    return pixels;
  };
  auto inked = [](const std::vector<uint16_t>& p) {
    return std::count_if(p.begin(), p.end(), [](uint16_t v) { return v != transparent; });
  };
  EXPECT_EQ(inked(cell(' ')), 0);
  std::set<std::vector<uint16_t>> seen;
  for (int c = 33; c <= 126; ++c) {
    const std::vector<uint16_t> glyph = cell(c);
    EXPECT_GT(inked(glyph), 0) << "no glyph for '" << static_cast<char>(c) << "'";
    EXPECT_TRUE(seen.insert(glyph).second) << "'" << static_cast<char>(c) << "' looks like another";
  }
}

// The intro lays each row out from the letters' widths and drops them onto a floor found from
// their heights plus fixed offsets; both rows must fit the 640x480 screen.
TEST_F(SpriteSheetFile, TitleLettersFitTheScreenAndShareABaseline) {
  struct Entry {
    int sprite, dy;
  };
  const std::vector<std::vector<Entry>> rows{
      {{108, 0},
       {109, 21},
       {110, 7},
       {111, 21},
       {112, 21},
       {113, 22},
       {-1, 16},
       {114, 0},
       {112, 21},
       {115, 21},
       {116, 1},
       {112, 21}},
      {{117, 19}, {113, 22}, {112, 21}, {118, 21}, {112, 21}, {111, 21}, {119, 10}, {118, 21}},
  };
  for (const auto& row : rows) {
    int total = 0;
    std::set<int> bottoms;
    for (const Entry& e : row) {
      if (e.sprite < 0) {
        total += e.dy;
        continue;
      }
      const Sprite& s = sprite(e.sprite);
      total += s.width + 1;
      bottoms.insert(e.dy + s.height);
      EXPECT_LE(e.dy + s.height, 480);
    }
    EXPECT_LE(total, 640);
    EXPECT_GE(total, 320) << "a row this short looks lost on the screen";
    // Round letters may dip below the line by a pixel or two, nothing more.
    EXPECT_LE(*bottoms.rbegin() - *bottoms.begin(), 3);
  }
}

TEST_F(SpriteSheetFile, TitlePictureFitsTheScreen) {
  const Sprite& title = sprite(120);
  EXPECT_LE(title.width, 640);
  EXPECT_LE(title.height, 480);
  EXPECT_GE(title.width, 200);
  // The attract mode's maze shows around the picture.
  EXPECT_FALSE(title.opaque(0, 0));
}

}  // namespace
