// The shown parts of a snapshot frame: blocks holding a pixel of alpha above 0, joined into runs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "OwnedCanvas.h"
#include "ui/paint/SnapshotParts.h"
#include "util/Canvas.h"

namespace {
struct PartPixel {
  int x, y;
  uint32_t value;  // RGBA8888
};

std::string DescribeParts(const std::vector<SDL_Rect>& parts) {
  std::string text;
  for (const SDL_Rect& r : parts)
    text += std::to_string(r.x) + "," + std::to_string(r.y) + " " + std::to_string(r.w) + "x" + std::to_string(r.h) + ";";
  return text;
}

TEST(SnapshotParts, BlocksWithAVisiblePixelJoinedIntoRunsAndCutToTheFrame) {
  static_assert(kSnapshotPartSide == 32);
  // A 100 x 70 frame: blocks of columns 0, 32, 64, 96 (4 wide) and rows 0, 32, 64 (6 high).
  const struct {
    const char* what;
    std::vector<PartPixel> pixels;
    std::string expected;
  } cases[] = {
      {"a transparent frame", {}, ""},
      {"colour without alpha shows nothing", {{5, 5, 0xFFFFFF00u}}, ""},
      {"the faintest alpha shows its block", {{40, 33, 0x00000001u}}, "32,32 32x32;"},
      {"an opaque pixel in the last corner", {{99, 69, 0x000000FFu}}, "96,64 4x6;"},
      {"neighbouring blocks form one run", {{31, 0, 0xFFu}, {32, 31, 0x80u}, {64, 10, 0x01u}}, "0,0 96x32;"},
      {"a gap splits a row's runs", {{0, 40, 0xFFu}, {70, 40, 0xFFu}, {99, 63, 0xFFu}}, "0,32 32x32;64,32 36x32;"},
      {"rows of blocks stay apart", {{10, 10, 0xFFu}, {10, 50, 0xFFu}}, "0,0 32x32;0,32 32x32;"},
  };
  for (const auto& c : cases) {
    tn::test::CanvasPtr frame{CanvasCreate(100, 70)};
    for (const PartPixel& p : c.pixels) frame->pixels[size_t(p.y) * 100 + size_t(p.x)] = p.value;
    std::vector<SDL_Rect> parts{{1, 2, 3, 4}};  // whatever it held is replaced
    FindShownParts(*frame, parts);
    EXPECT_EQ(DescribeParts(parts), c.expected) << c.what;
  }
}

TEST(SnapshotParts, OnlyThePaintedSizeIsLookedAt) {
  // The buffer holds more than the frame painted into it: the frame's width is its pitch.
  tn::test::CanvasPtr frame{CanvasCreate(64, 64)};
  frame->width = 40;
  frame->height = 10;
  frame->pixels[9 * 40 + 39] = 0xFFu;  // the frame's last pixel
  frame->pixels[40 * 10] = 0xFFu;      // just after the frame
  std::vector<SDL_Rect> parts;
  FindShownParts(*frame, parts);
  EXPECT_EQ(DescribeParts(parts), "32,0 8x10;");
}
}  // namespace
