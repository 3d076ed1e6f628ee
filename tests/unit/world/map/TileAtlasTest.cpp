// Scanning tile atlases for framed tiles and reading their cell shapes, on small drawn fixtures and the real atlas.
#include <SDL.h>
#include <SDL_image.h>
#include <gtest/gtest.h>

#include <filesystem>

#include "MapTestSupport.h"
#include "TestPaths.h"
#include "TileShapes.h"
#include "world/map/TileAtlas.h"

namespace {
// Draws small atlases pixel by pixel, saves them as PNG and checks which frames the scan finds and
// which cells of each frame count as filled. Fixture paints a background and marker outlines, and
// the scan takes the rectangle inside each outline as a tile. Later tests feed raw pixels to the
// edge search and run the whole chain on the real atlas, up to the shapes installed in a map.
constexpr uint8_t kMarker[3] = {50, 97, 168};

// A small RGB atlas drawn pixel by pixel and saved as PNG.
class Fixture {
 public:
  Fixture(int width, int height) : surface(SDL_CreateRGBSurfaceWithFormat(0, width, height, 24, SDL_PIXELFORMAT_RGB24)) {
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) set(x, y, 147, 187, 236);
  }
  ~Fixture() { SDL_FreeSurface(surface); }
  void set(int x, int y, uint8_t r, uint8_t g, uint8_t b) {
    // Rows are `pitch` bytes apart, which can be more than width * 3 because of padding.
    auto* p = static_cast<uint8_t*>(surface->pixels) + y * surface->pitch + x * 3;
    p[0] = r;
    p[1] = g;
    p[2] = b;
  }
  void marker(int x, int y) { set(x, y, kMarker[0], kMarker[1], kMarker[2]); }
  // An outline whose inner rectangle is w x h with its top-left corner at (x + 1, y + 1).
  void outline(int x, int y, int w, int h) {
    // The outline is two pixels larger than its inside: at x = 1 with w = 16 it covers columns 1
    // to 18 around the inner columns 2 to 17.
    for (int i = 0; i < w + 2; ++i) {
      marker(x + i, y);
      marker(x + i, y + h + 1);
    }
    for (int i = 0; i < h + 2; ++i) {
      marker(x, y + i);
      marker(x + w + 1, y + i);
    }
  }
  std::string save(const std::string& path) const {
    EXPECT_EQ(IMG_SavePNG(surface, path.c_str()), 0);
    return path;
  }
  // Owned by the fixture and freed in its destructor, so a Fixture must not be copied.
  SDL_Surface* surface;
};

class TileAtlasTest : public ::testing::Test {
 protected:
  std::string dir = tn::test::MakeTempDir("tn-atlas");
  void TearDown() override { std::filesystem::remove_all(dir); }
};

std::vector<TileFrame> scan(const std::string& path, int& count) {
  std::vector<TileFrame> frames;
  count = ScanTileAtlas(path, frames);
  return frames;
}
}  // namespace

TEST_F(TileAtlasTest, FramesInReadingOrder) {
  Fixture atlas(60, 42);
  // Drawn right one first, so the expected order can only come from the scan's position in the
  // picture.
  atlas.outline(21, 1, 16, 16);
  atlas.outline(1, 1, 16, 16);
  atlas.outline(1, 21, 10, 12);
  int count = 0;
  auto frames = scan(atlas.save(dir + "/a.png"), count);
  ASSERT_EQ(count, 3);
  ASSERT_EQ(frames.size(), 3u);
  const TileFrame expected[] = {{0, 2, 2, 16, 16}, {1, 22, 2, 16, 16}, {2, 2, 22, 10, 12}};
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(frames[i].index, expected[i].index);
    EXPECT_EQ(frames[i].x, expected[i].x);
    EXPECT_EQ(frames[i].y, expected[i].y);
    EXPECT_EQ(frames[i].width, expected[i].width);
    EXPECT_EQ(frames[i].height, expected[i].height);
  }
}

TEST_F(TileAtlasTest, GapInTheOutlineStretchesTheFrame) {
  Fixture atlas(44, 24);
  atlas.outline(0, 0, 16, 16);
  atlas.outline(22, 0, 16, 16);
  // The right edge is at x = 17. With the marker missing on row 1 the search runs on to x = 22,
  // and 22 - 1 gives the width of 21.
  atlas.set(17, 1, 147, 187, 236);  // gap in the right edge on the first inner row
  int count = 0;
  auto frames = scan(atlas.save(dir + "/gap.png"), count);
  ASSERT_EQ(count, 2);
  EXPECT_EQ(frames[0].width, 21);  // reaches the next outline at x = 22
  EXPECT_EQ(frames[0].height, 16);
}

TEST_F(TileAtlasTest, CutFrameIsNotCountedAndLaterKindsShift) {
  Fixture atlas(44, 20);
  atlas.outline(22, 0, 16, 16);
  // This broken outline comes first in reading order but takes no index, so the whole one at x =
  // 22 becomes kind 0 with its inside starting at 23.
  for (int i = 0; i < 18; ++i) atlas.marker(i, 0);  // top and left edges only: no bottom found
  for (int i = 0; i < 18; ++i) atlas.marker(0, i);
  int count = 0;
  auto frames = scan(atlas.save(dir + "/cut.png"), count);
  ASSERT_EQ(count, 1);
  EXPECT_EQ(frames[0].index, 0);
  EXPECT_EQ(frames[0].x, 23);
}

TEST_F(TileAtlasTest, CellShapesCountTwoOfFourPixelsInsideTheFrame) {
  Fixture atlas(30, 20);
  atlas.outline(0, 0, 16, 16);
  atlas.outline(20, 0, 6, 6);
  // Frame 0 at (1,1): cell (0,0) gets 2 pixels, cell (1,0) one, cell (7,7) all four.
  atlas.set(1, 1, 10, 10, 10);
  atlas.set(2, 2, 10, 10, 10);
  atlas.set(3, 1, 10, 10, 10);
  for (int y = 15; y <= 16; ++y)
    for (int x = 15; x <= 16; ++x) atlas.set(x, y, 200, 30, 30);
  // Frame 1 is 6 x 6: its own outline lies in cells 3 and beyond, which never count.
  for (int y = 1; y <= 6; ++y)
    for (int x = 21; x <= 26; ++x) atlas.set(x, y, 90, 60, 30);
  Map map;
  ASSERT_EQ(InstallTileAtlasShapes(map, atlas.save(dir + "/shapes.png")), 2);
  ASSERT_EQ(map.kindCount, 2);
  // Bit number is row * 8 + column: cell (0, 0) is bit 0 and cell (7, 7) bit 63. Cell (1, 0) with
  // its single pixel stays clear.
  EXPECT_EQ(map.kindMasks[0], (uint64_t(1) << 0) | (uint64_t(1) << 63));
  // Six pixels are three cells across and down, so the lowest three bits are set in each of the
  // first three row bytes.
  EXPECT_EQ(map.kindMasks[1], 0x070707ull);
}

TEST_F(TileAtlasTest, AtlasWithAlphaYieldsNoFrames) {
  SDL_Surface* rgba = SDL_CreateRGBSurfaceWithFormat(0, 20, 20, 32, SDL_PIXELFORMAT_RGBA32);
  SDL_FillRect(rgba, nullptr, SDL_MapRGBA(rgba->format, 147, 187, 236, 255));
  SDL_Rect line{0, 0, 18, 1};
  SDL_FillRect(rgba, &line, SDL_MapRGBA(rgba->format, 50, 97, 168, 255));
  std::string path = dir + "/rgba.png";
  ASSERT_EQ(IMG_SavePNG(rgba, path.c_str()), 0);
  SDL_FreeSurface(rgba);
  // One entry is put in beforehand to show that a failed scan leaves the caller's list alone.
  std::vector<TileFrame> frames{{7, 0, 0, 1, 1}};
  EXPECT_EQ(ScanTileAtlas(path, frames), -1);
  EXPECT_EQ(frames.size(), 1u);
  Map map;
  EXPECT_LE(InstallTileAtlasShapes(map, path), 0);
  EXPECT_EQ(map.kindCount, 0);
  EXPECT_EQ(ScanTileAtlas(dir + "/missing.png", frames), -1);
}

TEST(TileAtlasPixels, ValueAndEdges) {
  const uint8_t pixels[] = {50, 97, 168, 1, 2, 3, 147, 187, 236, 50, 97, 168};  // 4 x 1
  EXPECT_EQ(AtlasPixel(pixels, 0, 0, 12), AtlasMarker);
  EXPECT_EQ(AtlasPixel(pixels, 1, 0, 12), 0x010203u);
  EXPECT_EQ(AtlasPixel(pixels, 2, 0, 12), AtlasBackground);
  int right = 0, bottom = 0;
  // From x = 1 the next marker to the right is at 3. It is stored in `right` even though the call
  // fails for want of a bottom edge.
  EXPECT_FALSE(FindFrameEdges(pixels, 4, 1, 1, 0, 12, right, bottom));  // no marker below (1, 0)
  EXPECT_EQ(right, 3);
  EXPECT_FALSE(FindFrameEdges(pixels, 4, 1, 2, 0, 12, right, bottom));
  // A start that is itself a marker ends both searches at once, giving right 3 and bottom 0.
  EXPECT_TRUE(FindFrameEdges(pixels, 4, 1, 3, 0, 12, right, bottom));
  EXPECT_EQ(right, 3);
  EXPECT_EQ(bottom, 0);
}

TEST(GeneratedAtlas, FortyTwoFramesWithTheIntendedShapes) {
  const std::string path = tn::test::RuntimeDir() + "/" + TileAtlasPath;
  SDL_Surface* picture = IMG_Load(path.c_str());
  ASSERT_NE(picture, nullptr) << IMG_GetError();
  EXPECT_EQ(picture->format->BytesPerPixel, 3);
  std::vector<TileFrame> frames;
  ASSERT_EQ(ScanTileAtlasSurface(picture, frames), TileKindCount);
  // Marks the background as transparent in the surface before the first shape is read below.
  SDL_SetColorKey(picture, SDL_TRUE, SDL_MapRGB(picture->format, 147, 187, 236));
  for (int kind = 0; kind < TileKindCount; ++kind) {
    EXPECT_EQ(frames[kind].index, kind);
    EXPECT_EQ(frames[kind].width, 16);
    EXPECT_EQ(frames[kind].height, 16);
  }
  // Reads `picture` on each call, so the surface may be freed only after the last use of shape().
  auto shape = [&](int kind) { return TileCellShape(picture, frames[kind]); };
  const uint64_t all = ~uint64_t(0);
  EXPECT_EQ(shape(TileEmpty), 0u);
  for (int kind : {TileStone, TileIceBlock, TileEarth, TileSpring}) EXPECT_EQ(shape(kind), all) << kind;
  EXPECT_EQ(shape(TileCulvert), 0x0000FFFFFFFFFFFFull);         // ground on top, passage in the bottom rows
  EXPECT_EQ(shape(TileCulvertOpenTop), 0xFFFFFFFF00000000ull);  // open top half
  for (int kind = TileHoseFirst; kind <= TileHoseLast; ++kind) {
    const int32_t mask = HoseMaskOfKind(kind);
    // Each hose arm is probed at one middle cell of its side, which must be filled exactly when
    // the kind's mask has that direction. The corners must stay empty.
    auto cell = [&](int c, int r) { return (shape(kind) >> (r * 8 + c)) & 1; };
    EXPECT_EQ(cell(0, 3), (mask & HoseLeft) ? 1u : 0u) << kind;
    EXPECT_EQ(cell(7, 4), (mask & HoseRight) ? 1u : 0u) << kind;
    EXPECT_EQ(cell(3, 0), (mask & HoseUp) ? 1u : 0u) << kind;
    EXPECT_EQ(cell(4, 7), (mask & HoseDown) ? 1u : 0u) << kind;
    EXPECT_EQ(cell(0, 0) | cell(7, 7), 0u) << kind;
  }
  SDL_FreeSurface(picture);

  // Installed in a map: open kinds have no shape, the spring keeps its outlet open.
  Map map;
  ASSERT_EQ(tn::test::InstallGeneratedTileShapes(map), TileKindCount);
  for (int kind = 0; kind < TileKindCount; ++kind) {
    bool solid = kind == TileStone || kind == TileIceBlock || kind == TileEarth || kind == TileSpring ||
                 kind == TileCulvert || kind == TileCulvertOpenTop;
    // Hose pieces have drawn cells, as checked above, yet must give mask 0 once installed.
    EXPECT_EQ(map.kindMask(uint16_t(kind)) != 0, solid) << kind;
  }
  // Bits 59 and 60 are cells 3 and 4 of the bottom row (7 * 8 + 3 and + 4). The picture has them
  // filled, so the opening is made during installation.
  EXPECT_EQ(map.kindMask(TileSpring), all & ~((uint64_t(1) << 59) | (uint64_t(1) << 60)));
  map.placeTile(2, 2, TileCulvert, 0);
  // Tile (2, 2) begins at cell (16, 16). The culvert fills rows 0 to 5 and leaves 6 and 7 open, so
  // the border lies between these two checks.
  EXPECT_EQ(tn::test::CellAt(map, 16, 16 + 5), 1);
  EXPECT_EQ(tn::test::CellAt(map, 16, 16 + 6), 0);
}
