// Text labels, the Latin-1 conversion, the toolbar caption and the log line format.
#include <SDL.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "ScopedEnv.h"
#include "TestPaths.h"
#include "app/TexturePixels.h"
#include "WorkingDirectory.h"
#include "engine/EngineGlobals.h"
#include "ui/text/LabelText.h"
#include "engine/ProgramLog.h"
#include "ui/hud/Hud.h"
#include "ui/text/TextLabel.h"
#include "ui/toolbar/ToolbarCaption.h"

namespace fs = std::filesystem;

// Checks the text conversions and the log format as plain functions, then renders labels and looks
// at their pixels. The label tests share a fixture that sets up a window, the global renderer, the
// font library and the working directory. A label goes through init, an optional setTabColumns and
// then printf, which makes the texture. Its alpha values are read back and reduced to used columns
// or rows, so the tests check where text stands without depending on glyph shapes.
TEST(Utf8ToLatin1, ConvertsTwoByteLettersAndMarksEverythingElse) {
  // Some literals are split because a hex escape takes in every hex digit that follows: "\xb0C"
  // would be read as one code, not as a degree sign and a C.
  struct Case {
    std::string in, out;
  } cases[] = {
      {"abc", "abc"},
      {"\xc3\xbc", "\xfc"},                // ü
      {"Gr\xc3\xb6\xc3\x9f" "e", "Gr\xf6\xdf" "e"},  // Größe
      {"\xc2\xb0" "C", "\xb0" "C"},        // °C
      {"\xe2\x82\xac", "?"},               // a three-byte character: one "?"
      {"\xc4\x80", "?"},                   // two bytes, but a code of 256
      {"\x80\x81x", "?x"},                 // stray continuation bytes: one "?" for the run
      {"a\xc3", "a?"},                     // a two-byte lead at the very end
      {"\xf0\x9f\x98\x80!", "?!"},         // four bytes
  };
  for (const Case& c : cases) EXPECT_EQ(Utf8ToLatin1(c.in), c.out) << c.in;
}

TEST(LabelText, LatinOneTextIsShownAsUtf8) {
  // A code from 0x80 up becomes two bytes: 0xfc gives 0xc0 + 3 and 0x80 + 0x3c, which is c3 bc.
  EXPECT_EQ(Latin1ToUtf8("\xfc\xbb"), "\xc3\xbc\xc2\xbb");
  EXPECT_EQ(LabelUtf8("\xc3\xbc ok"), "\xc3\xbc ok");     // valid UTF-8 unchanged
  // A lone 0xb0 is a continuation byte without a lead, so the string is not valid UTF-8 and is
  // read as Latin-1 instead.
  EXPECT_EQ(LabelUtf8("\xb0" "C"), "\xc2\xb0" "C");       // Latin-1 degree sign
  // The round trip is lossless only because both letters have codes below 256; others would come
  // back as "?".
  EXPECT_EQ(Latin1ToUtf8(Utf8ToLatin1("Schlauch \xc3\xa4\xc3\xb6")), "Schlauch \xc3\xa4\xc3\xb6");
}

TEST(ProgramLog, PriorityNamesAndLineFormat) {
  const char* names[] = {"", "VERBOSE", "DEBUG", "INFO", "WARN", "ERROR", "CRITICAL", ""};
  // 0 and 7 lie just outside SDL's priorities, 1 to 6, and give an empty name.
  for (int p = 0; p <= 7; ++p) EXPECT_STREQ(LogPriorityName(p), names[p]) << p;
  std::tm moment{};
  moment.tm_year = 2026 - 1900;
  // Months count from 0, so 10 is November.
  moment.tm_mon = 10;
  moment.tm_mday = 12;
  moment.tm_hour = 17;
  moment.tm_min = 43;
  moment.tm_sec = 11;
  // -1 lets mktime work out daylight saving itself. The moment is local time and the expected line
  // shows the same hour, so the test does not depend on the machine's time zone.
  moment.tm_isdst = -1;
  EXPECT_EQ(FormatLogLine(std::mktime(&moment), 7, SDL_LOG_PRIORITY_WARN, "hello"),
            "2026-11-12 17:43:11.007 WARN: hello\n");
}

namespace {
// A dummy-driver window and renderer for the label tests, and the font engine.
class LabelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    ASSERT_EQ(TTF_Init(), 0);
    window_ = SDL_CreateWindow("labels", 0, 0, 640, 480, 0);
    ASSERT_NE(window_, nullptr);
    g_renderer = SDL_CreateRenderer(window_, -1, 0);
    ASSERT_NE(g_renderer, nullptr);
    // The directory is entered last, once the steps that can fail have passed.
    inRuntime_.emplace(tn::test::RuntimeDir());
  }
  void TearDown() override {
    inRuntime_.reset();
    // Labels are locals of the test bodies, so they are gone before the renderer that made their
    // textures. The global is cleared so that no later test finds a dangling renderer.
    SDL_DestroyRenderer(g_renderer);
    g_renderer = nullptr;
    SDL_DestroyWindow(window_);
    TTF_Quit();
    SDL_Quit();
  }

  // Alpha of every pixel of the label's texture, read back through a render target.
  std::vector<uint8_t> Alpha(const TextLabel& label) {
    // The box size serves as the texture size, giving w * h values row by row, the layout that
    // Used indexes.
    int w = label.destination().w, h = label.destination().h;
    std::vector<uint8_t> alpha;
    for (uint32_t p : tn::test::TexturePixels(g_renderer, label.texture(), w, h)) alpha.push_back(uint8_t(p >> 24));
    return alpha;
  }

  // Columns (or rows) that hold any text pixel, on a transparent background.
  static std::vector<bool> Used(const std::vector<uint8_t>& alpha, int w, int h, bool columns) {
    // Any alpha above 0 counts as text, so the label needs a background of alpha 0; with 96 every
    // column would be used.
    std::vector<bool> used(columns ? w : h, false);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        if (alpha[std::size_t(y) * w + x]) used[columns ? x : y] = true;
    return used;
  }

  // The range is half open, from inclusive and to exclusive, and is cut off at the end of the
  // list.
  static bool AnyIn(const std::vector<bool>& used, int from, int to) {
    for (int i = from; i < to && i < int(used.size()); ++i)
      if (used[i]) return true;
    return false;
  }

  SDL_Window* window_ = nullptr;
  // Optional, so that the directory is held from SetUp to TearDown rather than for the fixture's
  // whole life.
  std::optional<tn::test::ScopedDirectory> inRuntime_;
  // Set when the fixture is constructed, hence before SetUp calls SDL_Init, which picks the video
  // driver.
  tn::test::ScopedEnv video_{"SDL_VIDEODRIVER", "dummy"};
};
}  // namespace

TEST_F(LabelTest, TextureHasTheBoxSizeAndSitsAtThePosition) {
  TextLabel label;
  label.init(12, 34, 200, 40, TextLabel::BuiltInFont, 14, {0, 0, 0, 96});
  // init only stores the settings; there is no texture until the first printf.
  EXPECT_EQ(label.texture(), nullptr);
  label.printf("Tag %d, %s", 3, "a much longer text than the box can hold in one line of type");
  ASSERT_NE(label.texture(), nullptr);
  // The text is kept whole even though the box cannot show all of it.
  EXPECT_EQ(label.text(), "Tag 3, a much longer text than the box can hold in one line of type");
  EXPECT_EQ(label.destination().x, 12);
  EXPECT_EQ(label.destination().y, 34);
  EXPECT_EQ(label.destination().w, 200);
  EXPECT_EQ(label.destination().h, 40);
  // The background fills the whole box.
  for (uint8_t a : Alpha(label)) ASSERT_GE(a, 94);  // 96, give or take the read-back rounding
}

TEST_F(LabelTest, TabsPlacePiecesAtZeroOneTwelveAndOneEightyFour) {
  struct Case {
    const char* text;
    bool first, second, third;
  } cases[] = {
      {"i\ti\ti", true, true, true},
      {"i\ti\ti\ti", true, true, true},  // the fourth piece lands on the third
      {"i\t\ti\t\t\ti", true, true, true},  // empty pieces are dropped
      {"\t\ti", true, false, false},
  };
  for (const Case& c : cases) {
    TextLabel label;
    label.init(0, 0, 300, 22, TextLabel::BuiltInFont, 14, {0, 0, 0, 0});
    label.printf("%s", c.text);
    // The letter i is narrow enough to stay within 12 pixels of its column, so the stretches
    // between the columns must be empty. In the last case both empty pieces are dropped and the i
    // lands in the first column, at 0.
    std::vector<bool> columns = Used(Alpha(label), 300, 22, true);
    EXPECT_EQ(AnyIn(columns, 0, 12), c.first) << c.text;
    EXPECT_FALSE(AnyIn(columns, 12, 112)) << c.text;
    EXPECT_EQ(AnyIn(columns, 112, 124), c.second) << c.text;
    EXPECT_FALSE(AnyIn(columns, 124, 184)) << c.text;
    EXPECT_EQ(AnyIn(columns, 184, 196), c.third) << c.text;
    EXPECT_FALSE(AnyIn(columns, 196, 300)) << c.text;
  }
  // Without a tab the line starts at x = 3.
  TextLabel plain;
  plain.init(0, 0, 100, 22, TextLabel::BuiltInFont, 14, {0, 0, 0, 0});
  plain.printf("|");
  std::vector<bool> columns = Used(Alpha(plain), 100, 22, true);
  EXPECT_FALSE(AnyIn(columns, 0, 3));
  EXPECT_TRUE(AnyIn(columns, 3, 8));
}

TEST_F(LabelTest, TheMonitorsColumnsKeepItsValuesApart) {
  // The second line begins with blanks rather than directly with a tab: an empty piece would be
  // dropped and its values would move one column to the left.
  for (const char* line : {"  B-Layer \t0: 0x0000 \t1: 0x0000 (!)", "          \t2: 0x0000 \t3: 0x0000",
                           "  Pixel-Offset: \tX1: 8188 \tY1: 2388", "  Max. Screen:  \tW: 8192 \tH: 8192"}) {
    TextLabel label;
    label.init(0, 0, Hud::MonitorWidth, 22, TextLabel::BuiltInFont, 14, {0, 0, 0, 0});
    // Set before printf, because the columns take effect when the text is rendered; they replace
    // the default 0, 112 and 184.
    label.setTabColumns(Hud::MonitorColumns);
    label.printf("%s", line);
    std::vector<bool> columns = Used(Alpha(label), Hud::MonitorWidth, 22, true);
    // A blank gap before each column, and the last piece ends inside the label.
    EXPECT_FALSE(AnyIn(columns, Hud::MonitorColumns[1] - 4, Hud::MonitorColumns[1])) << line;
    EXPECT_TRUE(AnyIn(columns, Hud::MonitorColumns[1], Hud::MonitorColumns[1] + 12)) << line;
    EXPECT_FALSE(AnyIn(columns, Hud::MonitorColumns[2] - 4, Hud::MonitorColumns[2])) << line;
    EXPECT_TRUE(AnyIn(columns, Hud::MonitorColumns[2], Hud::MonitorColumns[2] + 12)) << line;
    EXPECT_FALSE(AnyIn(columns, Hud::MonitorWidth - 3, Hud::MonitorWidth)) << line;
  }
}

TEST_F(LabelTest, AnEmptyLineKeepsItsPlace) {
  TextLabel label;
  label.init(0, 0, 100, 60, TextLabel::BuiltInFont, 14, {0, 0, 0, 0});
  // Lines are 14 pixels apart, the font size, with tops at 3, 17 and 31. If the empty line were
  // lost, the second bar would start at 17 and show up in rows 20 to 31.
  label.printf("|\n\n|");
  std::vector<bool> rows = Used(Alpha(label), 100, 60, false);
  EXPECT_TRUE(AnyIn(rows, 3, 17));    // line 0 from y = 3
  EXPECT_FALSE(AnyIn(rows, 0, 3));
  EXPECT_FALSE(AnyIn(rows, 20, 31));  // line 1 is empty
  EXPECT_TRUE(AnyIn(rows, 31, 45));   // line 2 at 2 x 14 + 3
}

TEST_F(LabelTest, AnUnknownFontSourceShowsNothing) {
  TextLabel label;
  label.init(0, 0, 100, 22, 1, 14, {0, 0, 0, 144});
  label.printf("x");
  EXPECT_EQ(label.texture(), nullptr);
  // The failed printf does not keep its text either, so text and texture agree that nothing is
  // shown.
  EXPECT_EQ(label.text(), "");
}

TEST_F(LabelTest, NullFormatClearsAndPlaceRendersAgain) {
  TextLabel label;
  label.init(5, 5, 100, 22, TextLabel::ConsoleFont, 14, {0, 0, 0, 144});
  label.printf("> %s_", "ls");
  ASSERT_NE(label.texture(), nullptr);
  // -1 leaves a value as it is. place renders again from the stored text, so the caller need not
  // repeat the printf.
  label.place(-1, -1, -1, -1);
  ASSERT_NE(label.texture(), nullptr);
  EXPECT_EQ(label.text(), "> ls_");
  EXPECT_EQ(label.destination().x, 5);
  label.place(20, -1, 50, -1);
  EXPECT_EQ(label.destination().x, 20);
  EXPECT_EQ(label.destination().y, 5);
  EXPECT_EQ(label.destination().w, 50);
  label.printf(nullptr);
  EXPECT_EQ(label.texture(), nullptr);
  EXPECT_EQ(label.text(), "");
}

TEST_F(LabelTest, ToolbarCaptionIsMadeOnceAndRenderedOnlyOnChange) {
  // The caller owns the slot; the first draw fills it and later draws reuse the label.
  std::unique_ptr<TextLabel> slot;
  SDL_Rect box{10, 20, 110, 22};
  DrawToolbarCaption(slot, box, true, false, "Erde", true);
  ASSERT_TRUE(slot);
  EXPECT_EQ(slot->text(), "> Erde  \xc2\xbb");
  SDL_Texture* first = slot->texture();
  ASSERT_NE(first, nullptr);
  DrawToolbarCaption(slot, box, true, true, "Erde", true);
  // Only the second flag changed, and it does not enter the text, so the texture stays the same
  // one.
  EXPECT_EQ(slot->texture(), first);
  DrawToolbarCaption(slot, box, false, false, "Eis-Block", false);
  // With the first and last flags off, two blanks replace the "> " marker, which keeps the name's
  // indent, and the closing mark is gone.
  EXPECT_EQ(slot->text(), "  Eis-Block");
  EXPECT_EQ(slot->destination().x, 10);
}
