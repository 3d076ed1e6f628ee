// The message line shows every message whole: the longest the program can show wrap inside their box,
// which stays inside the window, with no glyph cut at its edges.
#include <SDL.h>
#include <SDL_ttf.h>
#include <gtest/gtest.h>

#include <atomic>
#include <string>
#include <vector>

#include "app/EngineFixture.h"
#include "app/TexturePixels.h"
#include "engine/StartMap.h"
#include "ui/text/LabelText.h"
#include "ui/text/TextWrap.h"

namespace {
// A path of folders named like people name them, about length bytes long, without blanks.
std::string LongPath(std::size_t length) {
  std::string path;
  for (int i = 0; path.size() + 1 < length; ++i) path += "/ordner-" + std::to_string(i) + "-mit-einem-langen-namen";
  path.resize(length - 4);
  return path + ".map";
}

class MessageLine : public tn::test::RunningEngine {
 protected:
  // Shows text the way the map dialog hands its messages over (in Latin-1, a line feed after it).
  void showThroughDialog(const std::string& utf8) {
    engine_->mapDialog.open(*g_world);
    engine_->mapDialog.message = utf8;
    SDL_Event up{};
    up.type = SDL_KEYUP;
    engine_->handleEvent(up);
    engine_->mapDialog.shown = false;
  }

  // Checks the shown message: the box lies in the window, its margins hold no text, and every line
  // the text wraps into is drawn in it.
  void expectWholeInItsBox(const std::string& what) {
    const TextLabel& label = *engine_->labels.message;
    const SDL_Rect box = label.destination();
    ASSERT_NE(label.texture(), nullptr) << what;
    EXPECT_GE(box.x, 0) << what;
    EXPECT_LE(box.x + box.w, g_windowWidth) << what;
    EXPECT_LE(box.y + box.h, g_windowHeight) << what;

    TTF_Font* font = OpenLabelFont(TextLabel::BuiltInFont, label.fontSize());
    ASSERT_NE(font, nullptr);
    std::size_t lines = 0;
    std::string text = label.text();
    if (!text.empty() && text.back() == '\n') text.pop_back();
    for (std::size_t at = 0;;) {
      const std::size_t end = text.find('\n', at);
      lines += WrapLine(font, LabelUtf8(text.substr(at, end == std::string::npos ? end : end - at)), box.w - 6).size();
      if (end == std::string::npos) break;
      at = end + 1;
    }
    TTF_CloseFont(font);

    // Text is white on a black background: ink has red in it.
    const std::vector<uint32_t> pixels = tn::test::TexturePixels(g_renderer, label.texture(), box.w, box.h);
    std::vector<bool> column(box.w, false), row(box.h, false);
    for (int y = 0; y < box.h; ++y)
      for (int x = 0; x < box.w; ++x)
        if ((pixels[std::size_t(y) * box.w + x] >> 16) & 0xFF) column[x] = row[y] = true;
    for (int x = box.w - 3; x < box.w; ++x) EXPECT_FALSE(column[x]) << what << ": ink in the right margin at " << x;
    for (int y = box.h - 3; y < box.h; ++y) EXPECT_FALSE(row[y]) << what << ": ink in the bottom margin at " << y;
    const int size = label.fontSize();
    for (std::size_t k = 0; k < lines; ++k) {
      bool inked = false;
      for (int y = int(k) * size + 6; y < int(k) * size + size && y < box.h; ++y) inked = inked || row[y];
      EXPECT_TRUE(inked) << what << ": line " << k << " of " << lines;
    }
  }
};

TEST_F(MessageLine, TheLongestMessagesWrapInsideTheirBox) {
  const std::string fileName(250, 'k');  // a file name near the system's 255-byte limit
  struct Shown {
    std::string what;
    std::string path;
  } inUse[] = {
      {"the map in use (the issue's case)", "data/game.map"},
      {"a saved map of a long name", "data/maps/" + fileName + ".map"},
      {"a path with blanks and long names", "/home/anna/Meine Karten/" + fileName + "/Sommer am See.map"},
      {"the longest path the system can name", LongPath(4095)},
  };
  for (const Shown& s : inUse) {
    engine_->showMapInUse(s.path);
    expectWholeInItsBox(s.what);
  }

  showThroughDialog(NoticeOfMissingMap(LongPath(1000)).window);
  expectWholeInItsBox("the notice of a missing start map");
  showThroughDialog("Karte \"" + fileName + "\" ohne Wasser geladen: ihr Wasserzustand war nicht lesbar");
  expectWholeInItsBox("a map loaded without its water");

  engine_->screenshot.path = "/nicht/da" + LongPath(4000);
  std::atomic<int32_t> running{1};
  engine_->frame(running);
  ASSERT_EQ(engine_->labels.message->text().rfind("Screenshot failed: ", 0), 0u) << engine_->labels.message->text();
  expectWholeInItsBox("a screenshot that failed");
}

TEST_F(MessageLine, ShortMessagesKeepTheirBoxAndALongOneNeedsNoTruncation) {
  engine_->showMapInUse("data/game.map");
  EXPECT_EQ(engine_->labels.message->destination().w, 300);
  EXPECT_GT(engine_->labels.message->destination().h, 45) << "three lines need more than the two-line box";
  std::atomic<int32_t> running{1};
  engine_->frame(running);
  // The next message starts from the usual box again.
  SDL_Event key{};
  key.type = SDL_KEYDOWN;
  key.key.keysym.sym = SDLK_PAGEUP;
  engine_->handleEvent(key);
  EXPECT_EQ(engine_->labels.message->text(), "Setting fps to 61\n");
  EXPECT_EQ(engine_->labels.message->destination().w, 300);
  EXPECT_EQ(engine_->labels.message->destination().h, 45);

  // A message longer than any fixed buffer arrives whole.
  const std::string path = LongPath(4095);
  engine_->showMapInUse(path);
  EXPECT_EQ(engine_->labels.message->text(),
            "\"" + path + "\" nicht geladen: ein anderes laufendes Tarnvel benutzt diese Karte\n");
}
}  // namespace
