// Drawing the screenplay's arrow cursor, click flash and scene captions on top of the frame.
#include "screenplay/ScreenplayOverlay.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cmath>

#include "ui/text/LabelText.h"

namespace {
// Draws the arrow, the click flash and the caption from values handed in on each call and keeps no
// state between frames. A caption's size, strength and place come from small functions without
// side effects, which DrawCaptionText and its caller combine. DrawCaptionText switches blending on
// itself and leaves it on; DrawClickFlash does not, so its caller must do so or the flash will not
// fade.
constexpr SDL_Color kOutline{7, 12, 15, 255};
constexpr SDL_Color kFill{245, 250, 243, 255};
constexpr SDL_Color kFlash{240, 208, 91, 255};
constexpr double kFlashSeconds = 0.35;
constexpr int kFlashHalfSize = 12;
constexpr double kFlashGrowth = 28.0;
constexpr int kPointsPerWidth = 18;
constexpr int kPointsPerHeight = 22;
constexpr double kCaptionBottom = 0.85;
}  // namespace

const char* const kScreenplayCursorRows[15] = {
    "X.........", "XX........", "XOX.......", "XOOX......", "XOOOX.....", "XOOOOX....", "XOOOOOX...", "XOOOOOOX..",
    "XOOOOOOOX.", "XOOOOXXXXX", "XOOXOOX...", "XOX.XOOX..", "XX..XOOX..", "X....XOOX.", "......XX..",
};

void DrawScreenplayCursor(SDL_Renderer* renderer, int x, int y) {
  for (int row = 0; row < 15; ++row) {
    for (int column = 0; column < 10; ++column) {
      const char cell = kScreenplayCursorRows[row][column];
      if (cell == '.') continue;
      const SDL_Color& colour = cell == 'X' ? kOutline : kFill;
      SDL_SetRenderDrawColor(renderer, colour.r, colour.g, colour.b, colour.a);
      // Two pixels per cell, so the arrow covers 20 x 30 pixels to the right of and below (x, y).
      const SDL_Rect square{x + 2 * column, y + 2 * row, 2, 2};
      SDL_RenderFillRect(renderer, &square);
    }
  }
}

void DrawClickFlash(SDL_Renderer* renderer, int x, int y, double secondsLeft) {
  if (!(secondsLeft > 0.0)) return;
  // Halfway, with 0.175 s left, alpha is 127 and the half-size 4 + 12 = 16. More than 0.35 s left
  // would not fit alpha's 8 bits.
  const auto alpha = uint8_t(int(secondsLeft * 255.0 / kFlashSeconds));
  const int half = int((kFlashSeconds - secondsLeft) * kFlashGrowth) + kFlashHalfSize;
  SDL_SetRenderDrawColor(renderer, kFlash.r, kFlash.g, kFlash.b, alpha);
  const SDL_Rect square{x - half, y - half, 2 * half, 2 * half};
  SDL_RenderDrawRect(renderer, &square);
}

int CaptionFontSize(int windowWidth, int windowHeight) {
  // The tighter side decides: 1280 x 720 gives 71.1 and 32.7, so the size is 33.
  const double quotient = std::min(double(windowWidth) / kPointsPerWidth, double(windowHeight) / kPointsPerHeight);
  return std::max(int(std::lround(quotient)), kSmallestCaptionFont);
}

double CaptionStrength(uint32_t elapsedMs) {
  // Taken as doubles, since an unsigned difference would wrap to a huge value once the caption's
  // time is over.
  const double shown = elapsedMs, left = double(kCaptionShowMs) - shown;
  // The smaller ramp wins: 150 ms after the start and 150 ms before the end both give 0.5. Past
  // the end the negative ramp is raised to 0.
  return std::max(0.0, std::min({left / kCaptionFadeMs, shown / kCaptionFadeMs, 1.0}));
}

SDL_Rect CaptionTextRect(int windowWidth, int windowHeight, int textWidth, int textHeight) {
  // At a height of 720 the bottom is at 612, so a text 40 high starts at 572. A text wider than
  // the window gets a negative x and is cut on both sides.
  return {(windowWidth - textWidth) / 2, int(windowHeight * kCaptionBottom) - textHeight, textWidth, textHeight};
}

bool DrawCaptionText(SDL_Renderer* renderer, const CaptionFrame& frame, const std::string& text) {
  // Screenplays are UTF-8; a caption that is not valid UTF-8 is read as Latin-1 like the labels.
  SDL_Surface* surface = TTF_RenderUTF8_Blended(frame.font, LabelUtf8(text).c_str(), SDL_Color{255, 255, 255, 255});
  if (!surface) return false;
  SDL_Texture* texture = SDL_CreateTextureFromSurface(renderer, surface);
  // The text's size comes from the surface, so it is read before the surface is freed; the texture
  // has its own copy of the pixels.
  const SDL_Rect textRect = CaptionTextRect(frame.windowWidth, frame.windowHeight, surface->w, surface->h);
  SDL_FreeSurface(surface);
  if (!texture) return false;
  const int margin = frame.fontSize / 2;
  const SDL_Rect box{textRect.x - margin, textRect.y - margin, textRect.w + 2 * margin, textRect.h + 2 * margin};
  SDL_SetRenderDrawBlendMode(renderer, SDL_BLENDMODE_BLEND);
  // Box and text are scaled by the same strength and fade together; at 0.5 the box has alpha 77
  // and the text 128.
  SDL_SetRenderDrawColor(renderer, 0, 0, 0, uint8_t(std::lround(kCaptionBoxAlpha * frame.strength)));
  SDL_RenderFillRect(renderer, &box);
  SDL_SetTextureBlendMode(texture, SDL_BLENDMODE_BLEND);
  SDL_SetTextureAlphaMod(texture, uint8_t(std::lround(255 * frame.strength)));
  SDL_RenderCopy(renderer, texture, nullptr, &textRect);
  // The texture is made anew on each call, so it must be released here or every captioned frame
  // would leak one.
  SDL_DestroyTexture(texture);
  return true;
}
