// A fixed-size box of text rendered once into a texture and copied to the window every frame.
#pragma once

#include <SDL_rect.h>

#include <array>
#include <cstdint>
#include <string>

struct SDL_Texture;

struct LabelColour {
  uint8_t r, g, b, a;
};

class TextLabel {
 public:
  // Font sources: the built-in Vera Sans, or the console font file (built-in when the file is missing).
  static constexpr int32_t BuiltInFont = 0;
  static constexpr int32_t ConsoleFont = 2;
  static constexpr const char* ConsoleFontPath = "data/VeraMono.ttf";
  // Column positions of tab-separated pieces: first, second, third and later. The second leaves room
  // for the monitor's widest caption ("  Max. Screen:  ", 107 pixels at 14 points).
  static constexpr int kTabColumns[3] = {0, 112, 184};

  TextLabel() = default;
  ~TextLabel();
  TextLabel(const TextLabel&) = delete;
  TextLabel& operator=(const TextLabel&) = delete;

  // Sets the geometry and colours; renders nothing yet (no SDL call).
  void init(int32_t x, int32_t y, int32_t width, int32_t height, int32_t fontSource, int32_t fontSize,
            LabelColour background, LabelColour text = {255, 255, 255, 255});
  // Formats and renders the text (UTF-8; text that is not valid UTF-8 is read as Latin-1).
  // A null format frees the texture and empties the text. Failures keep the old picture.
  void printf(const char* format, ...) __attribute__((format(printf, 2, 3)));
  // Replaces each argument that is not -1, then renders the current text again.
  void place(int32_t x, int32_t y, int32_t width, int32_t height);
  // Copies the texture to its destination on g_renderer.
  void draw() const;
  void setPosition(int32_t x, int32_t y);
  // A channel of -1 is kept.
  void setBackground(int r, int g, int b, int a);
  // Other column positions for tab-separated pieces (kTabColumns until then); applies from the next render.
  void setTabColumns(const std::array<int, 3>& columns) { tabColumns_ = columns; }
  // From the next render, lines wider than the box break at blanks (inside a word only where it alone
  // is wider) and the box grows downwards to hold every line, up to kTallestWrappedBox. Off: text
  // longer than the box is clipped at its edge.
  void setWrapping(bool on) { wrapping_ = on; }
  // A plain setter of the box size, like setPosition: the next print renders at that size.
  void setSize(int32_t width, int32_t height);

  // Where a line's text starts in the box, and the margin kept free at the box's right and bottom edges
  // when the text wraps.
  static constexpr int32_t kTextInset = 3;
  static constexpr int32_t kTallestWrappedBox = 8192;

  SDL_Texture* texture() const { return texture_; }
  const SDL_Rect& destination() const { return destination_; }
  const std::string& text() const { return text_; }
  int32_t x() const { return x_; }
  int32_t y() const { return y_; }
  int32_t width() const { return width_; }
  int32_t height() const { return height_; }
  int32_t fontSize() const { return fontSize_; }

 private:
  void render(const std::string& text);

  SDL_Texture* texture_ = nullptr;
  SDL_Rect destination_{0, 0, 0, 0};
  std::string text_;
  LabelColour textColour_{255, 255, 255, 255};
  LabelColour background_{0, 0, 0, 0};
  int32_t fontSource_ = BuiltInFont;
  int32_t fontSize_ = 14;
  int32_t x_ = 0, y_ = 0;
  int32_t width_ = 0, height_ = 0;
  std::array<int, 3> tabColumns_{kTabColumns[0], kTabColumns[1], kTabColumns[2]};
  bool wrapping_ = false;
};
