// Rendering text labels: lines at the font size apart, tab-separated pieces in three columns.
#include "ui/text/TextLabel.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <algorithm>
#include <cstdarg>
#include <cstdint>
#include <vector>

#include "ui/paint/RenderTarget.h"
#include "ui/text/LabelText.h"
#include "ui/text/TextWrap.h"
#include "util/StringFunctions.h"

namespace {
// Paints text into a texture when it changes, so that drawing a frame is a single copy. Printing
// formats the text and passes it to the renderer, which splits it into lines, wraps them if asked,
// blits them onto a surface and swaps the texture; placing renders the stored text again. The
// plain setters only change fields, and the picture follows at the next render.
std::vector<std::string> Split(const std::string& text, char separator, bool dropEmpty) {
  std::vector<std::string> pieces;
  std::size_t start = 0;
  for (;;) {
    std::size_t end = text.find(separator, start);
    std::string piece = text.substr(start, end == std::string::npos ? std::string::npos : end - start);
    // Without dropEmpty, blank lines survive and keep their height. With it, "A\t\tB" gives just A
    // and B, so doubled tabs do not skip a column.
    if (!(dropEmpty && piece.empty())) pieces.push_back(piece);
    if (end == std::string::npos) return pieces;
    start = end + 1;
  }
}

// Renders one piece of text and copies it onto the label's surface at (x, y).
void BlitPiece(SDL_Surface* target, TTF_Font* font, const std::string& piece, SDL_Color colour, int x, int y) {
  if (piece.empty()) return;
  SDL_Surface* rendered = TTF_RenderUTF8_Blended(font, LabelUtf8(piece).c_str(), colour);
  if (!rendered) return;
  SDL_SetSurfaceBlendMode(rendered, SDL_BLENDMODE_BLEND);
  SDL_Rect place{x, y, rendered->w, rendered->h};
  SDL_BlitSurface(rendered, nullptr, target, &place);
  SDL_FreeSurface(rendered);
}

// Every line without a tab, broken to the width; lines with tabs keep their columns.
std::vector<std::string> WrapLines(TTF_Font* font, const std::vector<std::string>& lines, int width) {
  std::vector<std::string> wrapped;
  for (const std::string& line : lines) {
    if (line.find('\t') != std::string::npos) {
      wrapped.push_back(line);
      continue;
    }
    // Converted before wrapping because the wrapper cuts at UTF-8 character boundaries; the pieces
    // stay valid, so BlitPiece does not convert them a second time.
    for (std::string& piece : WrapLine(font, LabelUtf8(line), width)) wrapped.push_back(std::move(piece));
  }
  return wrapped;
}

}  // namespace

TextLabel::~TextLabel() {
  if (texture_) SDL_DestroyTexture(texture_);
}

void TextLabel::init(int32_t x, int32_t y, int32_t width, int32_t height, int32_t fontSource, int32_t fontSize,
                     LabelColour background, LabelColour text) {
  x_ = x;
  y_ = y;
  width_ = width;
  height_ = height;
  fontSource_ = fontSource;
  fontSize_ = fontSize;
  background_ = background;
  textColour_ = text;
  destination_ = {x, y, 0, 0};
}

void TextLabel::printf(const char* format, ...) {
  // After this a call to place renders the empty text, which shows the background alone.
  if (!format) {
    if (texture_) SDL_DestroyTexture(texture_);
    texture_ = nullptr;
    text_.clear();
    return;
  }
  va_list args;
  va_start(args, format);
  std::string text = FormatText(format, args);
  va_end(args);
  render(text);
}

void TextLabel::render(const std::string& text) {
  // The early returns come before text_ is assigned, so the previous text and texture both stay.
  if (width_ <= 0 || height_ <= 0 || !g_renderer) return;
  TTF_Font* font = OpenLabelFont(fontSource_, fontSize_);
  if (!font) return;
  std::vector<std::string> lines = Split(text, '\n', false);
  int32_t height = height_;
  if (wrapping_) {
    lines = WrapLines(font, lines, width_ - 2 * kTextInset);
    // The last line that holds text ends inside the box, with the margin below it.
    std::size_t used = lines.size();
    while (used > 0 && lines[used - 1].empty()) --used;
    if (used > 0) {
      // With font size 14, five used lines and a font height of 17 this is 4 * 14 + 3 + 17 + 3 =
      // 79: a box 60 high grows to 79, one 100 high stays at 100. The 64-bit product cannot
      // overflow with many lines.
      const int64_t needed = int64_t(used - 1) * fontSize_ + kTextInset + TTF_FontHeight(font) + kTextInset;
      // The upper bound is never below height_, as clamp requires, so a box set taller than the
      // limit keeps its own height.
      height = int32_t(std::clamp<int64_t>(needed, height_, std::max(height_, kTallestWrappedBox)));
    }
  }
  SDL_Surface* surface = SDL_CreateRGBSurfaceWithFormat(0, width_, height, 32, SDL_PIXELFORMAT_ARGB8888);
  if (!surface) {
    TTF_CloseFont(font);
    return;
  }
  SDL_FillRect(surface, nullptr,
               SDL_MapRGBA(surface->format, background_.r, background_.g, background_.b, background_.a));
  if (texture_) SDL_DestroyTexture(texture_);
  texture_ = nullptr;
  // From place the argument is text_ itself, and assigning it to itself leaves it unchanged.
  text_ = text;

  SDL_Color colour{textColour_.r, textColour_.g, textColour_.b, textColour_.a};
  for (std::size_t k = 0; k < lines.size(); ++k) {
    int y = int(k) * fontSize_ + kTextInset;
    if (y >= height) break;
    const std::string& line = lines[k];
    if (line.find('\t') == std::string::npos) {
      BlitPiece(surface, font, line, colour, kTextInset, y);
      continue;
    }
    std::vector<std::string> pieces = Split(line, '\t', true);
    for (std::size_t i = 0; i < pieces.size(); ++i)
      BlitPiece(surface, font, pieces[i], colour, tabColumns_[i < 2 ? i : 2], y);
  }
  TTF_CloseFont(font);

  texture_ = SDL_CreateTextureFromSurface(g_renderer, surface);
  if (texture_) SDL_SetTextureBlendMode(texture_, SDL_BLENDMODE_BLEND);
  // Takes the surface's size rather than height_, so a box grown by wrapping is drawn unscaled.
  destination_ = {x_, y_, surface->w, surface->h};
  SDL_FreeSurface(surface);
}

// As -1 means keep, a label cannot be moved to coordinate -1 here; setPosition can store it.
void TextLabel::place(int32_t x, int32_t y, int32_t width, int32_t height) {
  if (x != -1) x_ = x;
  if (y != -1) y_ = y;
  if (width != -1) width_ = width;
  if (height != -1) height_ = height;
  render(text_);
}

void TextLabel::draw() const {
  if (texture_ && g_renderer) SDL_RenderCopy(g_renderer, texture_, nullptr, &destination_);
}

// Leaves destination_ alone: draw keeps using the old place until the next render.
void TextLabel::setPosition(int32_t x, int32_t y) {
  x_ = x;
  y_ = y;
}

void TextLabel::setSize(int32_t width, int32_t height) {
  width_ = width;
  height_ = height;
}

void TextLabel::setBackground(int r, int g, int b, int a) {
  if (r != -1) background_.r = uint8_t(r);
  if (g != -1) background_.g = uint8_t(g);
  if (b != -1) background_.b = uint8_t(b);
  if (a != -1) background_.a = uint8_t(a);
}
