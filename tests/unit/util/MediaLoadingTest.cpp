// Surface pixels by bytes per pixel, and pictures loaded into RGBA canvases (or null when unreadable).
#include <gtest/gtest.h>

#include <SDL.h>
#include <SDL_image.h>

#include <filesystem>
#include <string>

#include "FileText.h"
#include "TestPaths.h"
#include "util/MediaLoading.h"
#include "OwnedCanvas.h"

namespace {
// Checks raw pixel reads from SDL surfaces and the loading of pictures into canvases. Small
// surfaces are built byte by byte so the expected numbers can be worked out by hand. The picture
// tests save a PNG in SetUp and load it back from the file and from memory, which must give the
// same pixels. Surfaces and canvases sit in owning pointers, so a failed check does not leak them.
struct SurfaceDeleter {
  void operator()(SDL_Surface* surface) const { SDL_FreeSurface(surface); }
};
using SurfacePtr = std::unique_ptr<SDL_Surface, SurfaceDeleter>;

using tn::test::CanvasPtr;

// Makes a surface of 2 x 1 pixels and fills it from the start of its only row. The list must fit
// that row, for example at most 8 bytes at 32 bits, since nothing here checks its length.
SurfacePtr SurfaceWithBytes(int depth, Uint32 format, std::initializer_list<uint8_t> bytes) {
  SurfacePtr surface(SDL_CreateRGBSurfaceWithFormat(0, 2, 1, depth, format));
  uint8_t* p = static_cast<uint8_t*>(surface->pixels);
  for (uint8_t byte : bytes) *p++ = byte;
  return surface;
}

TEST(SurfacePixel, ReadsByBytesPerPixel) {
  auto four = SurfaceWithBytes(32, SDL_PIXELFORMAT_ARGB8888, {0x10, 0x20, 0x30, 0x40});
  // On a little-endian machine the bytes form 0x40302010, that is alpha 40, red 30, green 20, blue
  // 10. The result has alpha moved to the lowest byte: 0x30201040.
  EXPECT_EQ(SurfacePixel(four.get(), 0, 0), 0x30201040u);
  auto three = SurfaceWithBytes(24, SDL_PIXELFORMAT_RGB24, {0x01, 0x02, 0x03});
  // The first byte in memory becomes the lowest byte of the result, so 01 02 03 reads as 0x030201.
  EXPECT_EQ(SurfacePixel(three.get(), 0, 0), 0x030201u);
  auto two = SurfaceWithBytes(16, SDL_PIXELFORMAT_RGB565, {0x34, 0x12});
  EXPECT_EQ(SurfacePixel(two.get(), 0, 0), 0x1234u);
  auto one = SurfaceWithBytes(8, SDL_PIXELFORMAT_INDEX8, {0x00, 0x9A});
  // An 8-bit surface gives the stored index 0x9A itself, not a colour from the palette.
  EXPECT_EQ(SurfacePixel(one.get(), 1, 0), 0x9Au);
}

TEST(SurfacePixel, OutsideTheSurfaceIsZero) {
  // Both pixels are filled with values other than zero, so a 0 below must come from the range
  // check. x = 2 and y = 1 are each one past the end.
  auto four = SurfaceWithBytes(32, SDL_PIXELFORMAT_ARGB8888, {1, 2, 3, 4, 5, 6, 7, 8});
  EXPECT_EQ(SurfacePixel(four.get(), 2, 0), 0u);
  EXPECT_EQ(SurfacePixel(four.get(), 0, 1), 0u);
  EXPECT_EQ(SurfacePixel(four.get(), -1, 0), 0u);
  EXPECT_EQ(SurfacePixel(nullptr, 0, 0), 0u);
}

class PictureFiles : public ::testing::Test {
 protected:
  void SetUp() override {
    // A 2 x 1 picture: red, then half-transparent blue.
    SurfacePtr picture(SDL_CreateRGBSurfaceWithFormat(0, 2, 1, 32, SDL_PIXELFORMAT_RGBA32));
    uint8_t* p = static_cast<uint8_t*>(picture->pixels);
    // RGBA32 means the byte order red, green, blue, alpha on either kind of machine, so the array
    // can be copied as it is.
    const uint8_t rgba[] = {255, 0, 0, 255, 0, 0, 255, 128};
    std::copy(std::begin(rgba), std::end(rgba), p);
    path_ = dir_.path() + "/picture.png";
    ASSERT_EQ(IMG_SavePNG(picture.get(), path_.c_str()), 0) << SDL_GetError();
  }

  static void ExpectRedThenBlue(const Canvas* canvas) {
    // The assertion leaves this helper on null, before the pointer is used below.
    ASSERT_NE(canvas, nullptr);
    EXPECT_EQ(canvas->width, 2u);
    EXPECT_EQ(canvas->height, 1u);
    // Canvas pixels hold red in the top byte and alpha in the lowest, so an alpha of 128 ends the
    // second pixel in 80.
    EXPECT_EQ(canvas->pixels[0], 0xFF0000FFu);
    EXPECT_EQ(canvas->pixels[1], 0x0000FF80u);
  }

  tn::test::TempFolder dir_{"media-loading"};
  std::string path_;
};

TEST_F(PictureFiles, FileAndMemoryGiveRgbaCanvases) {
  ::testing::internal::CaptureStdout();
  CanvasPtr fromFile(LoadCanvasFromFile(path_.c_str()));
  EXPECT_EQ(::testing::internal::GetCapturedStdout(),
            "Loaded surface with a size of 2x1\nLoaded object with a size of 2x1\n");
  ExpectRedThenBlue(fromFile.get());
  // Reading the same PNG back gives both loaders identical bytes, so a difference would lie in the
  // loading path.
  std::string bytes = tn::test::ReadFileText(path_);
  CanvasPtr fromMemory(LoadCanvasFromMemory(bytes.data(), bytes.size()));
  ExpectRedThenBlue(fromMemory.get());
}

TEST_F(PictureFiles, UnreadablePicturesGiveNull) {
  ::testing::internal::CaptureStdout();
  EXPECT_EQ(LoadCanvasFromFile((dir_.path() + "/missing.png").c_str()), nullptr);
  std::string printed = ::testing::internal::GetCapturedStdout();
  // Searching backwards from position 0 can match only at the start, so this tests the beginning
  // of the output. What is printed after "tile_data == " is left out of the comparison.
  EXPECT_EQ(printed.rfind("Failed loading '" + dir_.path() + "/missing.png'\ns == NULL (tile_data == ", 0), 0u) << printed;
  EXPECT_NE(printed.find("IMG_Load_RW: "), std::string::npos);

  const char garbage[] = "this is no picture at all";
  ::testing::internal::CaptureStdout();
  // sizeof counts the terminating zero too, which does not matter for bytes that are no picture.
  EXPECT_EQ(LoadCanvasFromMemory(garbage, sizeof garbage), nullptr);
  EXPECT_NE(::testing::internal::GetCapturedStdout().find("IMG_Load_RW: "), std::string::npos);
  EXPECT_EQ(LoadCanvasFromStream(nullptr), nullptr);
}
}  // namespace
