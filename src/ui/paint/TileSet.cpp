// Loading the tile set: atlas frames become tile pictures and cell shapes; ground pictures are painted.
#include "ui/paint/TileSet.h"

#include <SDL.h>
#include <SDL_image.h>

#include "world/map/Map.h"
#include "ui/paint/RenderTarget.h"
#include "ui/paint/GroundPainter.h"
#include "ui/paint/GroundPictures.h"
#include "world/map/TileAtlas.h"
#include "ui/paint/MapScene.h"
#include "util/DataFileLog.h"

namespace {
constexpr int kTileSide = 16;

void Replace(TileSprite& slot, ImageTexture picture) {
  // When painting failed the slot keeps the picture it has.
  if (!picture.texture) return;
  if (slot.texture) SDL_DestroyTexture(slot.texture);
  slot.texture = picture.texture;
}

template <typename Slots>
void ReleaseAll(Slots& slots) {
  for (auto& slot : slots) ReleaseImage(slot);
}
}  // namespace

// The caller owns the returned surface and frees it; the atlas itself is left unchanged. Returns
// null when the conversion fails.
SDL_Surface* TransparentAtlasCopy(SDL_Surface* atlas) {
  SDL_Surface* copy = SDL_ConvertSurfaceFormat(atlas, SDL_PIXELFORMAT_ARGB8888, 0);
  if (!copy) return nullptr;
  for (int y = 0; y < copy->h; ++y) {
    // The pitch is in bytes and can exceed four times the width, so the row is found in bytes
    // before the cast.
    auto* row = reinterpret_cast<uint32_t*>(static_cast<uint8_t*>(copy->pixels) + y * copy->pitch);
    for (int x = 0; x < copy->w; ++x) row[x] = (row[x] & 0xffffffu) == AtlasBackground ? 0u : row[x] | 0xff000000u;
  }
  return copy;
}

void InstallGroundPictures(SDL_Renderer* renderer, MapScene& scene) {
  for (int v = 0; v < MapScene::GroundVariants; ++v) {
    // One earth surface is the base of this variant's ground, moss and grass pictures, so it is
    // freed only at the end of the pass.
    SDL_Surface* earth = PaintEarth(kTileSide, kTileSide, v);
    if (!earth) continue;
    scene.groundPictures[v] = TextureFromSurface(renderer, earth, true);
    scene.rimmedGroundPictures[v] = PaintMossLine(renderer, earth, v);
    for (int e = 0; e < 4; ++e) scene.grassPictures[v][e] = PaintGrassTop(renderer, earth, v, e);
    scene.grassBladePictures[v] = PaintGrassTufts(renderer, kTileSide, v);
    scene.culvertBeamPictures[v] = PaintUnderside(renderer, kTileSide, v);
    for (int f = 0; f < 3; ++f) {
      scene.stonePictures[v][f] = PaintStone(renderer, kTileSide, kTileSide, v, f);
      scene.icePictures[v][f] = PaintIce(renderer, kTileSide, kTileSide, v, f);
    }
    // The size test guards the indexing when the atlas has few frames. Stone and ice block are
    // replaced only if earth has an atlas picture as well as their own.
    if (v == 0 && scene.tileSprites.size() > size_t(TileIceBlock) && scene.tileSprites[TileEarth].texture) {
      Replace(scene.tileSprites[TileEarth], PaintGrassTop(renderer, earth, 0, 3));
      if (scene.tileSprites[TileStone].texture)
        Replace(scene.tileSprites[TileStone], PaintStone(renderer, kTileSide, kTileSide, 0, 1));
      if (scene.tileSprites[TileIceBlock].texture)
        Replace(scene.tileSprites[TileIceBlock], PaintIce(renderer, kTileSide, kTileSide, 0, 1));
    }
    SDL_FreeSurface(earth);
  }
}

void ReleaseTilePictures(MapScene& scene) {
  ReleaseAll(scene.tileSprites);
  // LoadTileSet appends to this list and the position is the tile kind, so leftover entries would
  // shift every new one.
  scene.tileSprites.clear();
  ReleaseAll(scene.groundPictures);
  ReleaseAll(scene.rimmedGroundPictures);
  ReleaseAll(scene.culvertBeamPictures);
  ReleaseAll(scene.grassBladePictures);
  for (auto& set : scene.stonePictures) ReleaseAll(set);
  for (auto& set : scene.icePictures) ReleaseAll(set);
  for (auto& set : scene.grassPictures) ReleaseAll(set);
}

int LoadTileSet(SDL_Renderer* renderer, Map& map, MapScene& scene, std::vector<TileFrame>& tileSizes) {
  tileSizes.clear();
  SDL_Surface* atlas =
      LoadDataFile(TileAtlasPath, DataFileKind::Picture, [](SDL_RWops* stream) { return IMG_Load_RW(stream, 1); });
  // Without its atlas the map has no tile pictures and shapes, and the engine goes on.
  if (!atlas) return 0;
  SDL_Surface* copy = TransparentAtlasCopy(atlas);
  SDL_SetColorKey(atlas, SDL_TRUE, SDL_MapRGB(atlas->format, 147, 187, 236));
  int count = ScanTileAtlasSurface(atlas, tileSizes);
  if (count <= 0) LogDataFileProblem(TileAtlasPath, count < 0 ? "not a 24-bit RGB picture" : "no tile frames in it");
  // Either surface may be null here, which SDL_FreeSurface accepts. Returning before the release
  // below leaves the scene's pictures and the map's shapes as they were.
  if (!copy || count <= 0) {
    SDL_FreeSurface(copy);
    SDL_FreeSurface(atlas);
    return 0;
  }
  std::vector<uint64_t> shapes;
  // Shapes are read from the atlas before it is freed, in frame order, so a shape, its sprite and
  // its entry in tileSizes share one index.
  for (const TileFrame& frame : tileSizes) shapes.push_back(TileCellShape(atlas, frame));
  SDL_FreeSurface(atlas);

  ReleaseTilePictures(scene);
  map.setKindMasks(std::move(shapes));
  for (const TileFrame& frame : tileSizes)
    scene.tileSprites.push_back(TextureFromRect(renderer, copy, frame.x, frame.y, frame.width, frame.height));
  // Runs after the sprites are in place, because variant 0 replaces some of them; with the list
  // still empty its size test would skip that.
  InstallGroundPictures(renderer, scene);
  SDL_FreeSurface(copy);
  map.rebuildCellMasks();
  return 1;
}
