// Shape rules and display names of the tile kinds.
#include "world/map/TileKind.h"

namespace {
// Answers two questions about a tile kind from its number alone: how its cell mask counts and what
// it is called. The name table is indexed directly by the kind's value, so its entries must stay
// in TileKind order and fill all TileKindCount places; a shorter list would leave null pointers at
// the end.
constexpr const char* kDisplayNames[TileKindCount] = {
    "",                      // 0
    "Pilz-Saat",             // 1
    "Laubbaum-Saat",         // 2
    "Nadelbaum-Saat",        // 3
    "Busch-Saat",            // 4
    "Blumen-Saat",           // 5
    "Durchlass oben offen",  // 6
    "Tile", "Tile", "Tile", "Tile", "Tile", "Tile", "Tile", "Tile",  // 7..14
    "Tile", "Tile", "Tile", "Tile", "Tile", "Tile", "Tile", "Tile",  // 15..22
    "Stein",                 // 23
    "Eis-Block",             // 24
    "Erde",                  // 25
    "Quelle",                // 26
    "Sonne",                 // 27
    "Saat",                  // 28
    "Pumpe",                 // 29
    "Schlauch", "Schlauch", "Schlauch", "Schlauch", "Schlauch", "Schlauch",  // 30..35
    "Schlauch", "Schlauch", "Schlauch", "Schlauch", "Schlauch",             // 36..40
    "Durchlass",             // 41
};
}  // namespace

KindShapeRule ShapeRuleOf(int kind) {
  // Numbers outside the table keep their mask, while known kinds not named here, such as seeds,
  // pumps and hoses, fall through to no shape.
  if (kind == TileCulvertOpenTop || kind == TileStone || kind == TileIceBlock || kind == TileEarth ||
      kind == TileCulvert || kind < 0 || kind >= TileKindCount)
    return ShapeFromMask;
  if (kind == TileSpring) return ShapeSpringOutlet;
  return ShapeNone;
}

const char* TileKindDisplayName(int kind) {
  if (kind < 0 || kind >= TileKindCount) return "Tile";
  return kDisplayNames[kind];
}
