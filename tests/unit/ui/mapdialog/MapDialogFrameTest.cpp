// The map dialog in the running engine: opened by the toolbar, taking the input first, its message, and its picture.
#include <gtest/gtest.h>

#include <SDL.h>

#include <string>
#include <vector>

#include "app/EngineFixture.h"
#include "ui/mapdialog/MapDialog.h"
#include "ui/toolbar/ToolbarTable.h"

namespace tn::test {
namespace {

class MapDialogFrame : public RunningEngine {
 protected:
  // The window pixel after drawing the dialog alone over black.
  std::vector<uint32_t> drawOverBlack() {
    SDL_SetRenderTarget(g_renderer, nullptr);
    SDL_SetRenderDrawColor(g_renderer, 0, 0, 0, 255);
    SDL_RenderClear(g_renderer);
    engine_->mapDialog.draw(*g_world, g_windowWidth);
    std::vector<uint32_t> pixels(size_t(g_windowWidth) * size_t(g_windowHeight));
    SDL_RenderReadPixels(g_renderer, nullptr, SDL_PIXELFORMAT_RGBA8888, pixels.data(), g_windowWidth * 4);
    return pixels;
  }
  static uint32_t At(const std::vector<uint32_t>& pixels, int x, int y) { return pixels[size_t(y) * 1024 + size_t(x)]; }
  static int Red(uint32_t rgba) { return int(rgba >> 24); }
  static int Blue(uint32_t rgba) { return int((rgba >> 8) & 0xFF); }
};

TEST_F(MapDialogFrame, TheToolbarsMapsEntryOpensTheDialogWhichTakesTheInputFirst) {
  const int row = ToolIndexByName("Karten (Speichern/Laden)");
  ASSERT_GE(row, 0);
  const SDL_Rect entry = engine_->toolbar.toolRect(row);
  engine_->toolbar.openToolRow = 2;
  button(SDL_MOUSEBUTTONDOWN, SDL_BUTTON_LEFT, entry.x + 5, entry.y + 5);
  EXPECT_TRUE(engine_->mapDialog.shown);
  EXPECT_EQ(engine_->toolbar.openToolRow, -1);
  EXPECT_EQ(engine_->toolbar.currentTool, 0) << "no tool chosen";

  // Typing goes into the name, not into the console; Escape closes the dialog instead of ending the program.
  text("Neu");
  EXPECT_EQ(engine_->mapDialog.nameInput, "Neu");
  EXPECT_FALSE(engine_->loop.consoleShown);
  // Motion the dialog takes still moves the program's pointer.
  SDL_Event motion{};
  motion.type = SDL_MOUSEMOTION;
  motion.motion.x = 300;
  motion.motion.y = 263;
  engine_->handleEvent(motion);
  EXPECT_EQ(engine_->pointer.mousePos.x, 300);
  EXPECT_EQ(engine_->pointer.mousePos.y, 263);
  key(SDLK_ESCAPE);
  EXPECT_FALSE(engine_->mapDialog.shown);
  EXPECT_FALSE(engine_->loop.quit);
  key(SDLK_ESCAPE);
  EXPECT_TRUE(engine_->loop.quit);
}

TEST_F(MapDialogFrame, AMessageOfTheDialogIsShownInLatin1ForThreeSeconds) {
  engine_->mapDialog.open(*g_world);
  engine_->mapDialog.message = "Karte \"Über\" geladen";
  SDL_Event up{};
  up.type = SDL_KEYUP;
  engine_->handleEvent(up);
  EXPECT_EQ(engine_->labels.message->text(), "Karte \"\xDC" "ber\" geladen\n");
  EXPECT_EQ(engine_->loop.messageFrames, 3 * engine_->loop.fps);
  EXPECT_EQ(engine_->mapDialog.message, "");
}

TEST_F(MapDialogFrame, TheDialogDrawsItsTextsInSlotOrder) {
  engine_->mapDialog.open(*g_world);
  engine_->mapDialog.list = {{"Wald", "data/maps/Wald.map", 10, 0}, {"See", "data/maps/See.map", 10, 0}};
  engine_->mapDialog.selected = 1;
  engine_->mapDialog.status = "Gespeichert.";
  g_world->currentPath = "data/maps/See.map";
  engine_->mapDialog.draw(*g_world, g_windowWidth);
  const std::vector<std::string>& texts = engine_->mapDialog.labelTexts;
  ASSERT_EQ(texts.size(), 6u + 2 * 2 + 8 + 3);
  EXPECT_EQ(texts[0], " Karten speichern und laden");
  EXPECT_EQ(texts[1], " Speichern");
  EXPECT_EQ(texts[2], "als \"See\" (neu)");
  EXPECT_TRUE(texts[3] == " _" || texts[3] == " neuer Name") << texts[3];
  EXPECT_EQ(texts[4], " Speichern unter");
  EXPECT_EQ(texts[5], " Laden (Doppelklick oder \"Laden\"):");
  EXPECT_EQ(texts[6], "  Wald");
  EXPECT_EQ(texts[8], "> See  (aktuell)");
  EXPECT_EQ(texts[9], MapDateText(0));
  for (size_t slot = 10; slot < 18; ++slot) EXPECT_EQ(texts[slot], "") << slot;
  EXPECT_EQ(texts[18], " Gespeichert.");
  EXPECT_EQ(texts[19], " Laden");
  EXPECT_EQ(texts[20], " Schließen");
  // The rows' labels end 170 pixels before the date column.
  EXPECT_EQ(engine_->mapDialog.labelRects[8].w, 476 - 170);
  EXPECT_EQ(engine_->mapDialog.labelRects[9].x, 274 + 476 - 170);

  engine_->mapDialog.nameInput = "Neu";
  engine_->mapDialog.list.clear();
  engine_->mapDialog.draw(*g_world, g_windowWidth);
  EXPECT_TRUE(texts[3] == " Neu_" || texts[3] == " Neu") << texts[3];
  EXPECT_EQ(texts[5], " Keine gespeicherten Karten");
}

TEST_F(MapDialogFrame, ThePanelButtonsAndScrollBarShowTheirState) {
  engine_->mapDialog.open(*g_world);
  engine_->mapDialog.list.assign(25, SavedMapEntry{"m", "data/maps/m.map", 1, 0});
  engine_->mapDialog.top = 15;
  engine_->mapDialog.selected = -1;
  std::vector<uint32_t> pixels = drawOverBlack();
  // The panel's dark blue at a spot no element covers, its white outline at the corner.
  const uint32_t panel = At(pixels, 266, 114);
  EXPECT_NEAR(Red(panel), 16 * 232 / 255, 1);
  EXPECT_NEAR(Blue(panel), 40 * 232 / 255, 1);
  EXPECT_GT(Red(At(pixels, 262, 110)), 100);
  // "Speichern unter" and "Laden" are dimmer while disabled.
  const int saveAsDisabled = Red(At(pixels, 740, 200)), loadDisabled = Red(At(pixels, 420, 538));
  // The scroll bar right of the rows, at the last of 16 positions: rows 250..487, 95 pixels high.
  const int barTop = 250 + 238 * 15 / 25;
  EXPECT_GT(Red(At(pixels, 754, barTop + 2)), 100);
  EXPECT_LT(Red(At(pixels, 754, barTop - 3)), 40);

  engine_->mapDialog.nameInput = "Neu";
  engine_->mapDialog.selected = 20;
  pixels = drawOverBlack();
  EXPECT_GT(Red(At(pixels, 740, 200)), saveAsDisabled);
  EXPECT_GT(Red(At(pixels, 420, 538)), loadDisabled);
  // Hovered buttons light up further.
  engine_->mapDialog.hovered = map_dialog::LoadButton;
  const int loadEnabled = Red(At(pixels, 420, 538));
  pixels = drawOverBlack();
  EXPECT_GT(Red(At(pixels, 420, 538)), loadEnabled);
}

}  // namespace
}  // namespace tn::test
