// The drawing side of the map: the origin of the drawn area and the tile set's pictures.
#pragma once

#include <SDL_rect.h>

#include <array>
#include <cstdint>
#include <vector>

struct SDL_Texture;

// The engine's sprite record of one picture: its source in the texture, size, rotation and flip.
struct TileSprite {
  int32_t angle = 0;  // degrees
  SDL_Rect destination{0, 0, 16, 16};
  SDL_Rect source{0, 0, 16, 16};
  SDL_Point centre{8, 8};
  int32_t flip = 0;  // SDL_RendererFlip
  SDL_Texture* texture = nullptr;
};

struct MapScene {
  static constexpr int GroundVariants = 8;

  int32_t viewX = 0;  // visible origin in world pixels, 16 a tile; written by the engine
  int32_t viewY = 0;
  std::vector<TileSprite> tileSprites;  // one per kind, set by the engine's tile set loader

  // Ground pictures of the tile set, 8 variants, made and released by the engine; a slot without a
  // texture is empty.
  std::array<TileSprite, GroundVariants> groundPictures{};        // plain earth
  std::array<TileSprite, GroundVariants> rimmedGroundPictures{};  // earth with a moss line on top
  std::array<TileSprite, GroundVariants> culvertBeamPictures{};   // 16 x 4 underside strip
  std::array<std::array<TileSprite, 3>, GroundVariants> stonePictures{};  // plain, lit top, lit top + moss
  std::array<std::array<TileSprite, 3>, GroundVariants> icePictures{};    // no snow, snow, snow
  std::array<std::array<TileSprite, 4>, GroundVariants> grassPictures{};  // bit 0 left side, bit 1 right side
  std::array<TileSprite, GroundVariants> grassBladePictures{};    // 16 x 4 grass tufts
};

// The one map scene of the program: the engine's drawing and its input read and move it.
extern MapScene g_mapScene;
