// Map drawing: which picture a tile shows, at which shade and alpha, and how its weathering advances.
#include "ui/paint/MapDrawing.h"

#include <SDL.h>

#include <algorithm>
#include <cmath>

#include "world/core/Seasons.h"
#include "world/core/PositionHash.h"
#include "world/map/TileKind.h"

namespace {
// Turns the visible part of the map into picture copies. A layer call first refreshes the surface
// rows, which the depth shade reads, then walks the tiles; DrawMapTile sends each to the
// procedural stone, ice or ground painting or to its plain sprite. Drawing is not read-only: it
// advances the weathering records kept in the map. Tiles go to the draw list, while pumps and
// hoses are copied straight to the renderer.
constexpr int kTile = 16;
constexpr uint64_t kBottomCellRow = 0xFFull << 56;

// The top byte of the mask above holds its lowest row of eight cells. One missing cell there is
// enough to count as open, and so does the top edge of the map.
bool IsOpenAbove(const Map& map, int col, int row) {
  return row == 0 || (map.solidMask(col, row - 1) & kBottomCellRow) != kBottomCellRow;
}

// First visible tile of an origin: 0 until the origin reaches a whole tile.
int FirstVisible(int origin) { return origin < kTile ? 0 : origin / kTile; }

// Only the position comes from the tile; size, source, centre, angle and flip stay those of the
// sprite record.
TileDraw SpriteDraw(const TileSprite& sprite, int x, int y) {
  TileDraw draw;
  draw.texture = sprite.texture;
  draw.source = sprite.source;
  draw.destination = {x, y, sprite.destination.w, sprite.destination.h};
  draw.centre = sprite.centre;
  draw.angle = sprite.angle;
  draw.flip = sprite.flip;
  return draw;
}

void DrawSprite(SDL_Renderer* renderer, const TileSprite& sprite, int x, int y) {
  if (!sprite.texture) return;
  const SDL_Rect destination{x, y, sprite.destination.w, sprite.destination.h};
  SDL_RenderCopyEx(renderer, sprite.texture, &sprite.source, &destination, sprite.angle, &sprite.centre,
                   SDL_RendererFlip(sprite.flip));
}

void DrawStoneOrIce(TileDrawList& out, Map& map, const MapScene& scene, int kind, int col, int row, int x, int y) {
  const uint32_t a = positionHashHalfMixed(col, row);  // the stone tufts test its bits
  // Three bits of the position hash choose one of the 8 variants, so a tile keeps its look from
  // frame to frame.
  const int v = int(positionHash(col, row) & 7u);
  const bool openAbove = IsOpenAbove(map, col, row);
  const SDL_Rect tile{x, y, kTile, kTile};
  // Ice is drawn at full brightness at every depth and returns before the weathering, so it keeps
  // no moss record.
  if (kind == TileIceBlock) {
    DrawTinted(out, scene.icePictures[v][openAbove ? 1 : 0], nullptr, tile, 1.0, 255);
    return;
  }
  const uint8_t shade = TileDepthShade(map, col, row);
  DrawTinted(out, scene.stonePictures[v][openAbove ? 1 : 0], nullptr, tile, 1.0, shade);
  const bool surface = map.surfaceRows.size() == size_t(map.width) && map.surfaceRows[size_t(col)] == row;
  // The hash lets roughly one in three stone tiles carry moss, and just where the stone is its
  // column's surface row.
  const bool tuftsGrow = openAbove && surface && (a >> 8) % 3 == 0 && map.isOpenAboveSurface(col, row);
  // Stone uses only the rim value; it becomes the alpha of the mossy picture laid over the plain
  // or lit one.
  const TileWeathering& weathering = MapWeatheringAt(map, col, row, false, tuftsGrow);
  DrawTinted(out, scene.stonePictures[v][2], nullptr, tile, weathering.rim, shade);
}

void DrawGround(TileDrawList& out, Map& map, const MapScene& scene, int kind, int col, int row, int x, int y) {
  const int v = int(positionHash(col, row) & 7u);
  // The part of the tile the ground covers: all of earth, the top of a culvert, the lower half of a
  // culvert open at the top. Its source is the top of the picture with the same height.
  const int height = kind == TileEarth ? kTile : kind == TileCulvert ? 7 : 8;
  // The open-top culvert's ground fills the lower 8 pixels, so it starts halfway down the tile.
  const int top = kind == TileCulvertOpenTop ? y + 8 : y;
  const SDL_Rect source{0, 0, kTile, height};
  const SDL_Rect ground{x, top, kTile, height};
  const uint8_t shade = TileDepthShade(map, col, row);

  const bool surface = map.isSurfaceEarth(col, row);
  // Grass and rim exclude each other: a surface tile grows grass, while other open ground grows
  // the moss rim.
  const bool rimGrows = !surface && (kind == TileCulvertOpenTop || IsOpenAbove(map, col, row));
  const TileWeathering weathering = MapWeatheringAt(map, col, row, surface, rimGrows);

  // Full grass hides the earth, so the base is skipped. Until then the rimmed picture fades in
  // over the plain one: at rim 0.5 the plain earth is opaque and the rimmed copy gets alpha 128.
  // At rim 1 the rimmed picture alone is the base.
  if (weathering.grass < 1) {
    const TileSprite& base = weathering.rim >= 1 ? scene.rimmedGroundPictures[v] : scene.groundPictures[v];
    DrawTinted(out, base, &source, ground, 1.0, shade);
    if (weathering.rim < 1) DrawTinted(out, scene.rimmedGroundPictures[v], &source, ground, weathering.rim, shade);
  }
  if (weathering.grass > 0) {
    // Bit 0 is an open left side and bit 1 an open right side, matching the order of
    // grassPictures. A neighbour counts as open only with no solid cell at all, and the map's
    // edges count as closed. Culverts keep index 0.
    int sides = 0;
    if (kind == TileEarth) {
      if (col > 0 && map.solidMask(col - 1, row) == 0) sides |= 1;
      if (col + 1 < map.width && map.solidMask(col + 1, row) == 0) sides |= 2;
    }
    DrawTinted(out, scene.grassPictures[v][sides], &source, ground, weathering.grass, map.tint);
  }
  if (kind == TileCulvert)
    DrawTinted(out, scene.culvertBeamPictures[v], nullptr, {x, y + 7, kTile, 4}, 1.0,
               weathering.grass < 1 ? shade : 255);
  // The blades stand in the 4 pixels above the ground. Rows are drawn from top to bottom, so
  // within a layer they lie over the tile above, which is already in the list.
  DrawTinted(out, scene.grassBladePictures[v], nullptr, {x, top - 4, kTile, 4}, weathering.grass, map.tint);
}
}  // namespace

MapScene g_mapScene;

uint8_t TileDepthShade(const Map& map, int col, int row) {
  // Without a surface row for each column there is no depth to measure, so the tile stays
  // unshaded.
  if (map.surfaceRows.size() != size_t(map.width) || col < 0 || col >= map.width) return 255;
  const int surface = map.surfaceRows[size_t(col)];
  if (surface >= row) return 255;
  // With the surface at row 10, row 13 gives 255 - 7 * 3 = 234. The cap at 6 also keeps the result
  // within a byte.
  return uint8_t(255 - 7 * std::min(row - surface, 6));
}

// Records move forward only when asked for, so a tile that was out of view catches up in one step,
// with the whole interval counted under the conditions of now. The returned reference points into
// map.weathering and holds only until that vector is reassigned.
TileWeathering& MapWeatheringAt(Map& map, int col, int row, bool grassGrows, bool rimGrows) {
  const size_t tiles = size_t(map.width) * size_t(map.height);
  // A map of another size discards every record, since the tile indexes no longer match.
  if (map.weathering.size() != tiles) map.weathering.assign(tiles, TileWeathering{});
  TileWeathering& record = map.weathering[map.tileIndex(col, row)];
  const double now = map.time;
  // A tile seen for the first time starts in its final state, so a fresh map does not begin bare
  // and grow over while watched.
  if (!record.valid) {
    record = {grassGrows ? 1.0f : 0.0f, rimGrows ? 1.0f : 0.0f, now, true};
    return record;
  }
  // If the clock was set back, the elapsed time counts as zero and the record just takes the new
  // time. As an example, grass at 0.5 reaches 0.75 after 3 hours of growing, or 0 after 3 hours of
  // fading.
  const double hours = std::max(0.0, (now - record.time) * 24.0 / DayUnits);
  const double grass = grassGrows ? std::min(1.0, record.grass + hours / 12) : std::max(0.0, record.grass - hours / 6);
  const double rim = rimGrows ? std::min(1.0, record.rim + hours / 24) : std::max(0.0, record.rim - hours / 12);
  record.grass = float(grass);
  record.rim = float(rim);
  record.time = now;
  return record;
}

MapColour SeasonTint(double yearFraction) {
  // Subtracting the floor maps any year, negative ones too, into 0..1: -0.25 becomes 0.75. An
  // activity of 0.5 gives the tint (235, 220, 188).
  const double d = Seasons::clampedVegetationActivity(yearFraction - std::floor(yearFraction));
  auto channel = [d](double v) { return uint8_t(std::lround(v + (255 - v) * d)); };
  return {channel(215), channel(185), channel(120)};
}

void DrawTinted(TileDrawList& out, const TileSprite& picture, const SDL_Rect* source, const SDL_Rect& destination,
                double alpha, uint8_t shade) {
  DrawTinted(out, picture, source, destination, alpha, MapColour{shade, shade, shade});
}

void DrawTinted(TileDrawList& out, const TileSprite& picture, const SDL_Rect* source, const SDL_Rect& destination,
                double alpha, MapColour colour) {
  if (!picture.texture || alpha <= 0) return;
  TileDraw draw;
  draw.texture = picture.texture;
  draw.tinted = true;
  // With no source rectangle the flag marks the whole picture, and draw.source keeps its default.
  draw.wholePicture = source == nullptr;
  if (source) draw.source = *source;
  draw.destination = destination;
  draw.red = colour.r;
  draw.green = colour.g;
  draw.blue = colour.b;
  // Capping at 1 before scaling keeps the value from wrapping in the byte.
  draw.alpha = uint8_t(std::lround(std::min(alpha, 1.0) * 255));
  out.add(draw);
}

void ComputeVisibleSurfaceRows(Map& map, const MapScene& scene, MapDrawArea area) {
  map.computeSurfaceRows(FirstVisible(scene.viewX), std::min(map.width - 1, (scene.viewX + area.width) / kTile + 1));
}

void DrawMapTile(TileDrawList& out, Map& map, const MapScene& scene, int layer, int col, int row) {
  const int kind = map.tileAt(col, row, layer);
  // Kinds from 1 to kindCount - 1 are drawable; zero and below add nothing to the list.
  if (kind <= 0 || kind >= map.kindCount) return;
  const int x = col * kTile - scene.viewX, y = row * kTile - scene.viewY;
  // The first picture stands for its whole set: if it has no texture, the tile falls through to
  // its plain sprite below.
  if ((kind == TileStone || kind == TileIceBlock) && scene.stonePictures[0][0].texture) {
    DrawStoneOrIce(out, map, scene, kind, col, row, x, y);
  } else if ((kind == TileEarth || kind == TileCulvert || kind == TileCulvertOpenTop) && scene.groundPictures[0].texture) {
    DrawGround(out, map, scene, kind, col, row, x, y);
  } else if (size_t(kind) < scene.tileSprites.size() && scene.tileSprites[size_t(kind)].texture) {
    out.add(SpriteDraw(scene.tileSprites[size_t(kind)], x, y));
  }
}

void DrawMapLayerTiles(TileDrawList& out, Map& map, const MapScene& scene, int layer, MapDrawArea area) {
  if (!Map::isLayer(layer)) return;
  const int lastCol = std::min(map.width - 1, (scene.viewX + area.width) / kTile);
  // One row further than the area's last, because grass blades reach 4 pixels up. With viewY 14
  // and height 480, row 31 starts at 482, yet its blades start at 478 and show.
  const int lastRow = std::min(map.height - 1, (scene.viewY + area.height) / kTile + 1);
  for (int row = FirstVisible(scene.viewY); row <= lastRow; ++row)
    for (int col = FirstVisible(scene.viewX); col <= lastCol; ++col) DrawMapTile(out, map, scene, layer, col, row);
}

void DrawMapLayers(TileDrawList& out, Map& map, const MapScene& scene, MapDrawArea area) {
  if (map.kindCount == 0) return;
  // Must come before the tiles, whose shade depends on these rows; one pass serves all layers.
  ComputeVisibleSurfaceRows(map, scene, area);
  for (int layer = 0; layer < Map::LayerCount; ++layer) DrawMapLayerTiles(out, map, scene, layer, area);
}

void DrawMapLayer(TileDrawList& out, Map& map, const MapScene& scene, int layer, MapDrawArea area) {
  if (map.kindCount == 0) return;
  ComputeVisibleSurfaceRows(map, scene, area);
  DrawMapLayerTiles(out, map, scene, layer, area);
}

// Bypasses the draw list, so these copies happen at once and are not part of what the list
// compares or replays.
void DrawPumpsAndHoses(SDL_Renderer* renderer, const Map& map, const MapScene& scene, MapDrawArea area) {
  if (map.kindCount == 0) return;
  const int lastCol = std::min(map.width - 1, (scene.viewX + area.width) / kTile);
  const int lastRow = std::min(map.height - 1, (scene.viewY + area.height) / kTile);
  for (int layer = 0; layer < Map::LayerCount; ++layer)
    for (int row = FirstVisible(scene.viewY); row <= lastRow; ++row)
      for (int col = FirstVisible(scene.viewX); col <= lastCol; ++col) {
        const int kind = map.tileAt(col, row, layer);
        // The kind must lie in the pump and hose range, within the tile set and within the sprite
        // list before it is used as an index.
        if (kind >= TilePump && kind <= TileHoseLast && kind < map.kindCount && size_t(kind) < scene.tileSprites.size())
          DrawSprite(renderer, scene.tileSprites[size_t(kind)], col * kTile - scene.viewX, row * kTile - scene.viewY);
      }
}
