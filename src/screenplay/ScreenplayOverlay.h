// What a running screenplay draws over the frame: its arrow cursor, the click flash and scene captions.
#pragma once

#include <SDL_rect.h>

#include <cstdint>
#include <string>

struct SDL_Renderer;
struct _TTF_Font;

constexpr const char* kCaptionFontPath = "data/fonts/Vera.ttf";
constexpr uint32_t kCaptionShowMs = 2500;
constexpr uint32_t kCaptionFadeMs = 300;
constexpr int kCaptionBoxAlpha = 153;
constexpr int kSmallestCaptionFont = 16;

// The arrow, 10 x 15 cells of 2 x 2 pixels: 'X' outline, 'O' fill, '.' nothing. Hot spot top left.
extern const char* const kScreenplayCursorRows[15];

// Draws the arrow with its top-left corner at (x, y).
void DrawScreenplayCursor(SDL_Renderer* renderer, int x, int y);
// The square of a button press, secondsLeft of 0.35 s: it grows from a half-size of 12 while it fades.
void DrawClickFlash(SDL_Renderer* renderer, int x, int y, double secondsLeft);

// Font size for a window: the smaller of width / 18 and height / 22, rounded, at least 16.
int CaptionFontSize(int windowWidth, int windowHeight);
// Strength 0..1 of a caption shown for elapsedMs: fades in and out over 300 ms each.
double CaptionStrength(uint32_t elapsedMs);
// Where a text of the given size stands: centred, its bottom at 85 % of the window height.
SDL_Rect CaptionTextRect(int windowWidth, int windowHeight, int textWidth, int textHeight);

struct CaptionFrame {
  _TTF_Font* font;
  int fontSize;
  int windowWidth, windowHeight;
  double strength;  // 0..1, from CaptionStrength
};

// Renders the UTF-8 caption in white on its dark box; false when nothing could be drawn (the caller
// skips this frame).
bool DrawCaptionText(SDL_Renderer* renderer, const CaptionFrame& frame, const std::string& text);
