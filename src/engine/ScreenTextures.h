// The engine's screen textures and what each held when last drawn: world picture, tile cache, snapshot, canvas.
#pragma once

#include <SDL_rect.h>

#include <cstdint>
#include <vector>

#include "ui/paint/TileDrawBlocks.h"
#include "ui/paint/TileDrawList.h"

struct SDL_Texture;

struct ScreenTextures {
  SDL_Texture* worldTexture = nullptr;  // the drawn world, copied to the window at the zoom factor
  SDL_Texture* tileTexture = nullptr;   // the tile layers over the sky as last drawn
  TileDrawList tileDraws;               // this frame's tile drawing
  TileDrawList cachedTileDraws;         // the drawing tileTexture holds
  SDL_Rect cachedTileArea{0, 0, 0, 0};
  TileDrawBlocks tileBlocks;            // tileDraws binned, when compared block by block
  TileDrawBlocks cachedTileBlocks;      // cachedTileDraws binned
  std::vector<int> changedTileBlocks;
  bool tileTextureValid = false;
  SDL_Texture* snapshotTexture = nullptr;
  SDL_Rect snapshotRect{0, 0, 0, 0};
  std::vector<SDL_Rect> snapshotParts;  // of the uploaded frame: what shows of it (SnapshotParts.h)
  SDL_Texture* canvasTexture = nullptr;
  bool canvasUploaded = false;  // canvasTexture holds the canvas as it was at canvasUploadedEdits
  uint64_t canvasUploadedEdits = 0;
  SDL_Rect canvasUploadedArea{0, 0, 0, 0};
  bool canvasInked = false;  // a pixel of the uploaded canvas is not fully transparent
};
