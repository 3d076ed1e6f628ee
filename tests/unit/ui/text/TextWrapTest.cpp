// Word wrapping of label text: lines that fit the width, broken at blanks, nothing lost; and a wrapping
// label that grows to hold its lines.
#include <SDL.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "ScopedEnv.h"
#include "TestPaths.h"
#include "WorkingDirectory.h"
#include "app/TexturePixels.h"
#include "engine/EngineGlobals.h"
#include "ui/text/LabelText.h"
#include "ui/text/TextLabel.h"
#include "ui/text/TextWrap.h"

namespace {
int TextWidth(TTF_Font* font, const std::string& text) {
  int w = 0, h = 0;
  TTF_SizeUTF8(font, text.c_str(), &w, &h);
  return w;
}

// True when the lines are the text with only the blanks at the breaks dropped, in order.
bool KeepsEverythingButBreakBlanks(const std::vector<std::string>& lines, const std::string& text) {
  std::size_t at = 0;
  for (std::size_t i = 0; i < lines.size(); ++i) {
    if (text.compare(at, lines[i].size(), lines[i]) != 0) return false;
    at += lines[i].size();
    if (i + 1 < lines.size() && at < text.size() && text[at] == ' ') ++at;
  }
  return at == text.size();
}

bool IsWholeUtf8(const std::string& text) {
  return !text.empty() && (static_cast<unsigned char>(text.front()) & 0xC0) != 0x80 && LabelUtf8(text) == text;
}

class TextWrapTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    ASSERT_EQ(TTF_Init(), 0);
    window_ = SDL_CreateWindow("wrap", 0, 0, 640, 480, 0);
    ASSERT_NE(window_, nullptr);
    g_renderer = SDL_CreateRenderer(window_, -1, 0);
    ASSERT_NE(g_renderer, nullptr);
    font_ = OpenLabelFont(TextLabel::BuiltInFont, 16);
    ASSERT_NE(font_, nullptr);
  }
  void TearDown() override {
    TTF_CloseFont(font_);
    SDL_DestroyRenderer(g_renderer);
    g_renderer = nullptr;
    SDL_DestroyWindow(window_);
    TTF_Quit();
    SDL_Quit();
  }

  SDL_Window* window_ = nullptr;
  TTF_Font* font_ = nullptr;
  tn::test::ScopedEnv video_{"SDL_VIDEODRIVER", "dummy"};
};
}  // namespace

TEST_F(TextWrapTest, LinesFitTheWidthBreakAtBlanksAndLoseNothing) {
  const std::string longWord(300, 'w');
  std::string umlauts;
  for (int i = 0; i < 60; ++i) umlauts += "\xc3\xa4";  // ä, two bytes each
  struct Case {
    std::string text;
    bool wordsWhole;  // every word fits alone: breaks fall on blanks only
  } cases[] = {
      {"\"data/game.map\" nicht geladen: ein anderes laufendes Tarnvel benutzt diese Karte", true},
      {"Zoom 100%", true},
      {"/tmp/ein sehr langer Ordner/" + longWord + "/karte.map nicht geladen", false},
      {umlauts + " " + umlauts, false},
      {"a  b   c    d " + longWord, false},
  };
  for (const Case& c : cases) {
    const std::vector<std::string> lines = WrapLine(font_, c.text, 294);
    ASSERT_FALSE(lines.empty()) << c.text;
    for (const std::string& line : lines) {
      EXPECT_LE(TextWidth(font_, line), 294) << line;
      EXPECT_TRUE(IsWholeUtf8(line)) << "no character is cut in two: " << line;
    }
    EXPECT_TRUE(KeepsEverythingButBreakBlanks(lines, c.text)) << c.text;
    if (c.wordsWhole) {
      std::string joined;
      for (const std::string& line : lines) joined += (joined.empty() ? "" : " ") + line;
      EXPECT_EQ(joined, c.text);
    }
    // No line could have taken the next one's first word as well.
    for (std::size_t i = 0; c.wordsWhole && i + 1 < lines.size(); ++i)
      EXPECT_GT(TextWidth(font_, lines[i] + " " + lines[i + 1].substr(0, lines[i + 1].find(' '))), 294) << lines[i];
  }
  EXPECT_EQ(WrapLine(font_, "", 294), std::vector<std::string>{""});
  EXPECT_EQ(WrapLine(font_, "kurz", 294), std::vector<std::string>{"kurz"});
}

TEST_F(TextWrapTest, AWrappingLabelGrowsDownwardsAndKeepsItsMargins) {
  tn::test::ScopedDirectory inRuntime(tn::test::RuntimeDir());
  const std::string text = "\"/a/rather/long/folder/name/game.map\" nicht geladen: ein anderes laufendes Tarnvel benutzt diese Karte\n";
  TextLabel label;
  label.init(10, 40, 300, 45, TextLabel::BuiltInFont, 16, {0, 0, 0, 0});
  label.setWrapping(true);
  label.printf("%s", text.c_str());
  ASSERT_NE(label.texture(), nullptr);
  EXPECT_EQ(label.text(), text);
  const int w = label.destination().w, h = label.destination().h;
  EXPECT_EQ(w, 300);
  const std::size_t lines = WrapLine(font_, text.substr(0, text.size() - 1), 294).size();
  ASSERT_GE(lines, 3u);
  EXPECT_EQ(h, int(lines - 1) * 16 + 3 + TTF_FontHeight(font_) + 3) << "the trailing line feed adds no line";
  std::vector<bool> column(w, false), row(h, false);
  const std::vector<uint32_t> pixels = tn::test::TexturePixels(g_renderer, label.texture(), w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      if (pixels[std::size_t(y) * w + x] >> 24) column[x] = row[y] = true;
  for (int x = w - 3; x < w; ++x) EXPECT_FALSE(column[x]) << "right margin, x " << x;
  for (int y = h - 3; y < h; ++y) EXPECT_FALSE(row[y]) << "bottom margin, y " << y;
  for (std::size_t k = 0; k < lines; ++k) {
    bool inked = false;
    for (int y = int(k) * 16 + 6; y < int(k) * 16 + 15; ++y) inked = inked || row[y];
    EXPECT_TRUE(inked) << "line " << k;
  }

  // A short text keeps the box; without wrapping a long text is clipped in a box of the same size.
  label.printf("Zoom 100%%\n");
  EXPECT_EQ(label.destination().h, 45);
  label.setWrapping(false);
  label.printf("%s", text.c_str());
  EXPECT_EQ(label.destination().h, 45);
}
