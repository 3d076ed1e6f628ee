// Rendering formatted text with the built-in font into an RGBA canvas.
#include "ui/text/TextCanvas.h"

#include <SDL.h>
#include <SDL_ttf.h>

#include <cstdarg>
#include <cstdio>

#include "util/MediaLoading.h"
#include "ui/text/EmbeddedFont.h"

// Draws one text into a new canvas: the built-in font is opened from memory for this call alone,
// the text is formatted into a fixed buffer and rendered to a surface, and the surface is
// converted and freed. The caller gets the canvas or null.
Canvas* RenderTextCanvas(int pointSize, uint32_t colour, const char* format, ...) {
  SDL_RWops* fontStream = SDL_RWFromConstMem(g_embeddedVeraFont, static_cast<int>(g_embeddedVeraFontSize));
  if (!fontStream) {
    std::printf("fm == NULL\n");
    return nullptr;
  }
  SDL_RWseek(fontStream, 0, RW_SEEK_SET);
  // The 1 hands the stream to SDL_ttf, which closes it with the font and also when opening fails.
  TTF_Font* font = TTF_OpenFontRW(fontStream, 1, pointSize);
  if (!font) {
    std::printf("fh == NULL\n");
    return nullptr;
  }
  if (!format) {
    TTF_CloseFont(font);
    return nullptr;
  }
  char text[1024];
  va_list args;
  va_start(args, format);
  std::vsnprintf(text, sizeof text, format, args);
  va_end(args);

  // The highest byte is red: 0xFF8000FF gives 255, 128, 0 and alpha 255.
  SDL_Color color{static_cast<Uint8>(colour >> 24), static_cast<Uint8>(colour >> 16),
                  static_cast<Uint8>(colour >> 8), static_cast<Uint8>(colour)};
  SDL_Surface* rendered = TTF_RenderUTF8_Blended(font, text, color);
  TTF_CloseFont(font);
  if (!rendered) {
    std::printf("s == NULL\n");
    return nullptr;
  }
  Canvas* canvas = CanvasFromSurface(rendered);
  SDL_FreeSurface(rendered);
  return canvas;
}
