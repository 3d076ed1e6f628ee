// The runner's share of each frame's drawing: caption timing and font, flash and cursor at its position.
#include <SDL.h>
#include <SDL_ttf.h>

#include <cmath>

#include "screenplay/DemoRunner.h"
#include "engine/EngineGlobals.h"
#include "screenplay/ScreenplayOverlay.h"
#include "util/RegularFileStream.h"

void DemoRunner::drawOverlay(SDL_Renderer* renderer) {
  if (state != DemoState::Running) return;
  const int x = int(std::lround(cursor.x)), y = int(std::lround(cursor.y));
  drawCaption(renderer);
  SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
  DrawClickFlash(renderer, x, y, clickFlash);
  DrawScreenplayCursor(renderer, x, y);
  SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_NONE);
}

void DemoRunner::drawCaption(SDL_Renderer* renderer) {
  if (caption.empty()) return;
  const uint32_t shown = now_ - captionStart;
  if (shown >= kCaptionShowMs) {
    caption.clear();
    closeCaptionFont();
    return;
  }
  const int size = CaptionFontSize(g_windowWidth, g_windowHeight);
  if (size != captionFontSize_) {
    closeCaptionFont();
    // A size whose font failed is not tried again until the window size changes it.
    captionFontSize_ = size;
    // Open while the font lives: RegularFileStream's descriptor is close-on-exec, so no child of a Lua
    // line holds it.
    SDL_RWops* stream = RegularFileStream(kCaptionFontPath);
    captionFont_ = stream ? TTF_OpenFontRW(stream, 1, size) : nullptr;
    if (!captionFont_) SDL_Log("Demo: Schrift %s fehlt: %s", kCaptionFontPath, SDL_GetError());
  }
  if (!captionFont_) return;
  DrawCaptionText(renderer, CaptionFrame{captionFont_, size, g_windowWidth, g_windowHeight, CaptionStrength(shown)},
                  caption);
}
