// The map drawing of one frame as a list of picture copies, compared with the last frame's and replayed.
#pragma once

#include <SDL_rect.h>

#include <cstdint>
#include <vector>

struct SDL_Renderer;
struct SDL_Texture;

// One copy of a picture. A tinted copy sets the picture's colour modulation and alpha first and puts
// the alpha back to opaque after; a plain one copies with whatever the picture has.
struct TileDraw {
  SDL_Texture* texture = nullptr;
  SDL_Rect source{0, 0, 0, 0};
  SDL_Rect destination{0, 0, 0, 0};
  SDL_Point centre{0, 0};
  int32_t angle = 0;
  int32_t flip = 0;
  bool tinted = false;
  bool wholePicture = false;  // tinted only: the source is the whole picture
  uint8_t red = 255;  // colour modulation of a tinted copy
  uint8_t green = 255;
  uint8_t blue = 255;
  uint8_t alpha = 255;

  bool operator==(const TileDraw& other) const;
};

// Makes one copy onto the renderer's target.
void ReplayTileDraw(SDL_Renderer* renderer, const TileDraw& draw);

class TileDrawList {
 public:
  void clear() { draws_.clear(); }
  void add(const TileDraw& draw) { draws_.push_back(draw); }
  const std::vector<TileDraw>& draws() const { return draws_; }
  bool operator==(const TileDrawList& other) const { return draws_ == other.draws_; }
  // Copies every picture in order onto the renderer's target.
  void replay(SDL_Renderer* renderer) const;

 private:
  std::vector<TileDraw> draws_;
};
