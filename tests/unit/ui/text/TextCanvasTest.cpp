// Text rendered with the built-in font into an RGBA canvas.
#include <gtest/gtest.h>

#include <SDL_ttf.h>

#include <memory>

#include "ui/text/EmbeddedFont.h"
#include "ui/text/TextCanvas.h"

namespace {
// Renders formatted text with the built-in font and checks the canvas size, the pixel colour and
// the cases that give null. The fixture starts the font library before each of its tests and shuts
// it down afterwards, so the last test, a plain TEST, finds it not started. Canvases are owned by
// the caller and go back through CanvasFree.
class TextCanvas : public ::testing::Test {
 protected:
  void SetUp() override { ASSERT_EQ(TTF_Init(), 0) << TTF_GetError(); }
  void TearDown() override { TTF_Quit(); }
};

TEST(EmbeddedFont, IsVeraTtf) {
  EXPECT_EQ(g_embeddedVeraFontSize, 65932u);
  EXPECT_EQ(g_embeddedVeraFont[0], 0x00);  // TrueType version 1.0: 00 01 00 00
  EXPECT_EQ(g_embeddedVeraFont[1], 0x01);
}

TEST_F(TextCanvas, RendersInTheGivenColour) {
  std::unique_ptr<Canvas, decltype(&CanvasFree)> canvas(RenderTextCanvas(20, 0x20C040FF, "%s %d", "Tarnvel", 42),
                                                        &CanvasFree);
  ASSERT_NE(canvas, nullptr);
  EXPECT_GT(canvas->width, 40u);
  EXPECT_GT(canvas->height, 10u);
  int opaque = 0;
  for (uint32_t i = 0; i < canvas->width * canvas->height; ++i) {
    uint32_t pixel = canvas->pixels[i];
    // Alpha is the lowest byte. Fully transparent pixels are background, so only pixels the text
    // touched must have the colour 0x20C040.
    if ((pixel & 0xFF) == 0) continue;
    EXPECT_EQ(pixel >> 8, 0x20C040u);  // blended text keeps its colour and varies alpha only
    opaque += (pixel & 0xFF) == 0xFF;
  }
  EXPECT_GT(opaque, 20);

  std::unique_ptr<Canvas, decltype(&CanvasFree)> wider(RenderTextCanvas(20, 0x20C040FF, "Tarnvel 42 and more"),
                                                       &CanvasFree);
  ASSERT_NE(wider, nullptr);
  EXPECT_GT(wider->width, canvas->width);
  EXPECT_EQ(wider->height, canvas->height);
}

TEST_F(TextCanvas, NoFormatOrNothingToRenderGivesNull) {
  EXPECT_EQ(RenderTextCanvas(12, 0xFFFFFFFF, nullptr), nullptr);
  ::testing::internal::CaptureStdout();
  // The format is valid here but the result is an empty string, which gives null too, with a
  // message on stdout.
  EXPECT_EQ(RenderTextCanvas(12, 0xFFFFFFFF, "%s", ""), nullptr);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "s == NULL\n");
}

// Without TTF_Init no font can be opened, so the failure comes before any text is rendered.
TEST(TextCanvasWithoutTtf, FontThatCannotOpenGivesNull) {
  ::testing::internal::CaptureStdout();
  EXPECT_EQ(RenderTextCanvas(12, 0xFFFFFFFF, "x"), nullptr);
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), "fh == NULL\n");
}
}  // namespace
