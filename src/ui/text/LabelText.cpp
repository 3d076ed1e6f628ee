// Latin-1 and UTF-8 conversions for the labels and opening their fonts.
#include "ui/text/LabelText.h"

#include <SDL_ttf.h>
#include <utf8.h>

#include "ui/text/TextLabel.h"
#include "ui/text/EmbeddedFont.h"
#include "util/DataFileLog.h"

std::string Utf8ToLatin1(const std::string& text) {
  std::string out;
  out.reserve(text.size());
  std::size_t i = 0;
  while (i < text.size()) {
    auto byte = static_cast<unsigned char>(text[i]);
    if (byte < 0x80) {
      out += char(byte);
      ++i;
    } else if ((byte & 0xE0) == 0xC0 && i + 1 < text.size()) {
      unsigned code = (byte & 0x1Fu) << 6 | (static_cast<unsigned char>(text[i + 1]) & 0x3Fu);
      out += code < 256 ? char(code) : '?';
      i += 2;
    } else {
      out += '?';
      ++i;
      while (i < text.size() && (static_cast<unsigned char>(text[i]) & 0xC0) == 0x80) ++i;
    }
  }
  return out;
}

std::string Latin1ToUtf8(const std::string& text) {
  std::string out;
  out.reserve(text.size() * 2);
  for (char c : text) {
    auto byte = static_cast<unsigned char>(c);
    if (byte < 0x80) {
      out += c;
    } else {
      out += char(0xC0 | (byte >> 6));
      out += char(0x80 | (byte & 0x3F));
    }
  }
  return out;
}

std::string LabelUtf8(const std::string& text) {
  return utf8::is_valid(text.begin(), text.end()) ? text : Latin1ToUtf8(text);
}

TTF_Font* OpenLabelFont(int32_t fontSource, int32_t pointSize) {
  TTF_Font* font = nullptr;
  // Without its font file the console's labels show nothing; the program goes on.
  // The font file stays open while the font lives: the data file's descriptor is close-on-exec, so
  // no child of a Lua line holds it.
  if (fontSource == TextLabel::ConsoleFont) {
    font = LoadDataFile(TextLabel::ConsoleFontPath, DataFileKind::Font,
                        [pointSize](SDL_RWops* stream) { return TTF_OpenFontRW(stream, 1, pointSize); });
  }
  if (fontSource == TextLabel::BuiltInFont) {
    SDL_RWops* stream = SDL_RWFromConstMem(g_embeddedVeraFont, int(g_embeddedVeraFontSize));
    if (stream) font = TTF_OpenFontRW(stream, 1, pointSize);
  }
  if (font) TTF_SetFontStyle(font, TTF_STYLE_BOLD);
  return font;
}
