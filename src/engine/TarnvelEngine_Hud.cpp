// Panels on the window: minimap, clock line, Info panel, monitor.
#include <SDL.h>

#include "world/core/CA.h"
#include "world/map/Map.h"
#include "engine/TarnvelEngine.h"
#include "ui/text/LabelText.h"
#include "ui/view/Minimap.h"
#include "ui/hud/Monitor.h"
#include "ui/hud/StatusLine.h"
#include "ui/paint/MapScene.h"

namespace {
// Draws the panels from the simulation and the map, redoing the costly part of each only when
// needed. The minimap and the Info panel go by a timer, the clock by a key of its reading, the
// monitor by comparing its text. In between, the finished texture or label is drawn again, so
// these methods can run each frame.
constexpr uint32_t kMinimapInterval = 500;  // ms
constexpr uint32_t kInfoInterval = 250;     // ms
}  // namespace

void TarnvelEngine::rebuildMinimap() {
  // The marks are copied out first, because the pixel builder reads them from plantMarks and not
  // from g_ca.
  g_ca->copyPlantMarks(plantMarks);
  BuildMinimapPixels(*g_world, plantMarks, minimapWidth, minimapHeight, minimapPixels);
}

void TarnvelEngine::drawMinimap() {
  if (!showMinimap || !g_renderer || !g_world) return;
  const uint32_t now = SDL_GetTicks();
  // The texture is made on first use. If that fails the method returns with the pointer still
  // null, so the next call tries again.
  if (!minimapTexture) {
    minimapTexture =
        SDL_CreateTexture(g_renderer, SDL_PIXELFORMAT_RGBA8888, SDL_TEXTUREACCESS_STREAMING, minimapWidth, minimapHeight);
    if (!minimapTexture) return;
    SDL_SetTextureBlendMode(minimapTexture, SDL_BLENDMODE_BLEND);
    minimapPixels.assign(size_t(minimapWidth) * size_t(minimapHeight), 0);
    // Backdating the time makes the test below pass in this same call, so a new texture is filled
    // before it is shown. At 200 ms the subtraction wraps around, yet now minus the stored value
    // is still exactly 500.
    minimapUpdateTime = now - kMinimapInterval;
  }
  if (now - minimapUpdateTime >= kMinimapInterval) {
    rebuildMinimap();
    SDL_UpdateTexture(minimapTexture, nullptr, minimapPixels.data(), minimapWidth * 4);
    minimapUpdateTime = now;
  }
  const SDL_Rect area = minimapRect();
  SDL_RenderCopy(g_renderer, minimapTexture, nullptr, &area);
  SDL_SetRenderDrawBlendMode(g_renderer, SDL_BLENDMODE_BLEND);
  SDL_SetRenderDrawColor(g_renderer, 255, 255, 255, 140);
  SDL_RenderDrawRect(g_renderer, &area);
  // The view frame is worked out within the same rectangle the minimap was copied to, so the two
  // line up.
  const SDL_Rect view =
      MinimapViewRect(*g_world, area, {g_mapScene.viewX, g_mapScene.viewY}, {g_drawWidth, g_drawHeight});
  SDL_SetRenderDrawColor(g_renderer, 255, 255, 255, 255);
  SDL_RenderDrawRect(g_renderer, &view);
  // The blend mode stays with the renderer after this call, so it is put back for whatever draws
  // next.
  SDL_SetRenderDrawBlendMode(g_renderer, SDL_BLENDMODE_NONE);
}

void TarnvelEngine::drawClock() {
  double totalTime = 0, yearFraction = 0;
  int year = 0;
  // If one of the three values cannot be had, no clock is drawn in this call, not even the
  // previous text.
  if (!g_ca->totalTime(totalTime) || !g_ca->yearFraction(yearFraction) || !g_ca->year(year)) return;
  const ClockReading clock = ReadClock(totalTime, yearFraction, year);
  const int64_t key = ClockKey(clock);
  if (key != clockKey) {
    clockLabel->printf("%s", ClockText(clock).c_str());
    clockKey = key;
  }
  clockLabel->draw();
}

void TarnvelEngine::drawStatusLine() {
  if (!infoMode || !g_world) return;
  const uint32_t now = SDL_GetTicks();
  // Zero counts as overdue. A refresh at 1000 ms sets 1250, so a call at 1249 still draws the old
  // text, even if infoCell has changed.
  if (infoRefreshTime == 0 || now >= infoRefreshTime) {
    infoRefreshTime = now + kInfoInterval;
    std::string cellText;
    // A negative x means no cell is chosen, and cellInfo is then not asked.
    const bool haveCellText = infoCell.x >= 0 && g_ca->cellInfo(infoCell.x, infoCell.y, cellText);
    const std::string text = InfoPanelText(*g_world, infoCell, haveCellText, cellText);
    statusLabel->setPosition(showToolbar ? 60 : 10, 40);
    statusLabel->place(-1, -1, 470, InfoPanelHeight(text));
    statusLabel->printf("%s", Utf8ToLatin1(text).c_str());
  }
  statusLabel->draw();
}

void TarnvelEngine::drawMonitor() {
  if (!g_world) return;
  const MonitorView view{mousePos,
                         {worldXAt(mousePos.x), worldYAt(mousePos.y)},
                         {g_mapScene.viewX, g_mapScene.viewY},
                         {g_drawWidth, g_drawHeight},
                         {g_windowWidth, g_windowHeight}};
  const std::string text = MonitorText(*g_world, view);
  // A label without a texture is printed again even when its text is unchanged, since there would
  // be no picture to draw.
  if (text != monitorLabel->text() || !monitorLabel->texture()) monitorLabel->printf("%s", text.c_str());
  monitorLabel->draw();
}
