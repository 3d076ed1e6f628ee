// The kinds of map tiles, their names and how their cell shape counts for the water.
#pragma once

#include <cstdint>

// The value of one tile in one map layer (16 bits in the layers and the map file).
enum TileKind : uint16_t {
  TileEmpty = 0,
  TileFungusSeed = 1,
  TileSeedDeciduous = 2,
  TileSeedConifer = 3,
  TileSeedBush = 4,
  TileSeedFlower = 5,
  TileCulvertOpenTop = 6,
  TileWaterLevelFirst = 7,  // 7..22: former water-level tiles, dropped on load, refused on placement
  TileWaterLevelLast = 22,
  TileStone = 23,
  TileIceBlock = 24,
  TileEarth = 25,
  TileSpring = 26,
  TileSun = 27,
  TileSeed = 28,
  TilePump = 29,
  TileHoseFirst = 30,  // 30..40: hose pieces, one per connection mask
  TileHoseLast = 40,
  TileCulvert = 41,
};

// Number of kinds the tile atlas holds, one frame each.
constexpr int TileKindCount = 42;

constexpr bool IsWaterLevelKind(int kind) { return kind >= TileWaterLevelFirst && kind <= TileWaterLevelLast; }
constexpr bool IsHoseKind(int kind) { return kind >= TileHoseFirst && kind <= TileHoseLast; }
// Seed tiles of plants and fungi.
constexpr bool IsSeedKind(int kind) { return (kind >= TileFungusSeed && kind <= TileSeedFlower) || kind == TileSeed; }

// How a kind's cell-shape mask counts: the mask as it is, no shape at all, or the spring's mask
// with its outlet (the two middle cells of the bottom cell row) left open.
enum KindShapeRule : uint8_t { ShapeFromMask = 0, ShapeNone = 1, ShapeSpringOutlet = 2 };

// The rule of a kind; kinds without a rule (42 and above) use their mask unchanged.
KindShapeRule ShapeRuleOf(int kind);

// The name the status line shows for a kind: "" for empty, "Tile" for 7..22 and unknown values.
const char* TileKindDisplayName(int kind);
