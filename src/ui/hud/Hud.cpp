// Drawing the heads-up parts: minimap, clock line, Info panel, monitor.
#include "ui/hud/Hud.h"

#include <SDL.h>

#include "ui/hud/StatusLine.h"
#include "ui/paint/RenderTarget.h"
#include "ui/text/LabelText.h"
#include "ui/view/Minimap.h"
#include "world/core/CA.h"
#include "world/map/Map.h"

namespace {
constexpr uint32_t kMinimapInterval = 500;  // ms
constexpr uint32_t kInfoInterval = 250;     // ms

std::unique_ptr<TextLabel> HudLabel(int32_t x, int32_t y, int32_t width, int32_t height, LabelColour background) {
  auto label = std::make_unique<TextLabel>();
  label->init(x, y, width, height, TextLabel::BuiltInFont, 14, background);
  return label;
}
}  // namespace

Hud::Hud(int32_t windowWidth)
    : statusLabel(HudLabel(0, 0, 400, 100, {0, 0, 0, 160})),
      monitorLabel(HudLabel(windowWidth - 250, 93, 240, 190, {0, 0, 100, 128})),
      clockLabel(HudLabel(10, 10, 340, 22, {0, 0, 0, 96})) {
  // The third column starts behind the widest value of the second, so "0: 0x0000" and "1: 0x0000"
  // stay apart.
  monitorLabel->setTabColumns(MonitorColumns);
}

Hud::~Hud() {
  // Has to run while the renderer still exists, because SDL_DestroyRenderer frees the renderer's
  // textures itself.
  if (minimapTexture_) SDL_DestroyTexture(minimapTexture_);
}

void Hud::placeMonitor(int32_t windowWidth, bool minimapShown) {
  monitorLabel->place(windowWidth - MonitorWidth - 10, minimapShown ? 93 : 10, MonitorWidth, 300);
}

void Hud::drawMinimap(CA& ca, const Map& map, int32_t windowWidth, SDL_Point viewOrigin, SDL_Point drawn) {
  if (!g_renderer) return;
  const uint32_t now = SDL_GetTicks();
  if (!minimapTexture_) {
    minimapTexture_ = SDL_CreateTexture(g_renderer, SDL_PIXELFORMAT_RGBA8888, SDL_TEXTUREACCESS_STREAMING, MinimapWidth,
                                        MinimapHeight);
    if (!minimapTexture_) return;
    SDL_SetTextureBlendMode(minimapTexture_, SDL_BLENDMODE_BLEND);
    minimapPixels_.assign(size_t(MinimapWidth) * size_t(MinimapHeight), 0);
    // Back-dating the last update by one interval makes the test below pass in this same frame, so
    // a new texture is filled before it is first copied to the screen.
    minimapUpdateTime_ = now - kMinimapInterval;
  }
  // The unsigned difference stays correct when the millisecond counter wraps around to 0.
  if (now - minimapUpdateTime_ >= kMinimapInterval) {
    ca.copyPlantMarks(plantMarks_);
    BuildMinimapPixels(map, plantMarks_, MinimapWidth, MinimapHeight, minimapPixels_);
    // The pitch is in bytes: four for each 32-bit pixel of a row.
    SDL_UpdateTexture(minimapTexture_, nullptr, minimapPixels_.data(), MinimapWidth * 4);
    minimapUpdateTime_ = now;
  }
  const SDL_Rect area = MinimapRect(windowWidth);
  SDL_RenderCopy(g_renderer, minimapTexture_, nullptr, &area);
  SDL_SetRenderDrawBlendMode(g_renderer, SDL_BLENDMODE_BLEND);
  SDL_SetRenderDrawColor(g_renderer, 255, 255, 255, 140);
  SDL_RenderDrawRect(g_renderer, &area);
  const SDL_Rect view = MinimapViewRect(map, area, viewOrigin, drawn);
  SDL_SetRenderDrawColor(g_renderer, 255, 255, 255, 255);
  SDL_RenderDrawRect(g_renderer, &view);
  // Back to no blending, so that later fills replace pixels instead of mixing with them.
  SDL_SetRenderDrawBlendMode(g_renderer, SDL_BLENDMODE_NONE);
}

void Hud::drawClock(CA& ca) {
  double totalTime = 0, yearFraction = 0;
  int year = 0;
  // If the simulation cannot deliver one of the three values, the clock is left out of this frame.
  if (!ca.totalTime(totalTime) || !ca.yearFraction(yearFraction) || !ca.year(year)) return;
  const ClockReading clock = ReadClock(totalTime, yearFraction, year);
  const int64_t key = ClockKey(clock);
  // The key starts at -1, which no reading from day 1 on produces, so the first drawing prints the
  // text.
  if (key != clockKey_) {
    clockLabel->printf("%s", ClockText(clock).c_str());
    clockKey_ = key;
  }
  clockLabel->draw();
}

void Hud::drawInfoPanel(CA& ca, const Map& map, SDL_Point infoCell, bool toolbarShown) {
  const uint32_t now = SDL_GetTicks();
  // 0 means due at once, which is how refreshInfoSoon gets a newly picked cell shown without
  // waiting out the interval.
  if (infoRefreshTime == 0 || now >= infoRefreshTime) {
    infoRefreshTime = now + kInfoInterval;
    std::string cellText;
    // A negative x stands for no chosen cell; the simulation is then not asked, and InfoPanelText
    // returns its hint.
    const bool haveCellText = infoCell.x >= 0 && ca.cellInfo(infoCell.x, infoCell.y, cellText);
    const std::string text = InfoPanelText(map, infoCell, haveCellText, cellText);
    statusLabel->setPosition(toolbarShown ? 60 : 10, 40);
    // The height follows from the line feeds in the text, so the text must be complete before the
    // label is sized.
    statusLabel->place(-1, -1, 470, InfoPanelHeight(text));
    statusLabel->printf("%s", Utf8ToLatin1(text).c_str());
  }
  statusLabel->draw();
}

void Hud::drawMonitor(const Map& map, const MonitorView& view) {
  const std::string text = MonitorText(map, view);
  // Compares the whole text, since nearly all of it can change with a mouse move. Without a
  // texture the text is printed even if it is unchanged.
  if (text != monitorLabel->text() || !monitorLabel->texture()) monitorLabel->printf("%s", text.c_str());
  monitorLabel->draw();
}
