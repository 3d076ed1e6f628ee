// Finding the soil of the map: soil tiles in row-major order and their contact cells, built once per map edit.
#include "ecology/soil/SoilRebuild.h"

#include <array>
#include <vector>

#include "ecology/soil/SoilState.h"
#include "ecology/soil/SoilStores.h"
#include "world/map/Map.h"
#include "world/map/TileKind.h"

namespace tn {

// Finds which map tiles are soil and which open cells border them, replacing the lists left by the
// previous run. The index, tile list and contact list refer to one another by position, so they
// are rebuilt together. Moisture and nutrient are kept per map tile instead and therefore survive
// for tiles that remain soil. The stores must already be sized to the map, because only the lists
// and the scratch deltas change length here.
bool HoldsSoil(const Map& map, int col, int row, uint64_t solidMask) {
  if (solidMask == 0) return false;
  for (int layer = 0; layer < Map::LayerCount; ++layer) {
    const int kind = map.tileAt(col, row, layer);
    if (kind == TileEarth || kind == TileCulvert || kind == TileCulvertOpenTop) return true;
  }
  return false;
}

void RebuildSoilTiles(SoilState& soil, const Map& map, int gridWidth, int gridHeight,
                      const std::function<void(double moisture, double nutrient)>& lost) {
  SoilFields& stores = SoilStores::of(soil);
  stores.soilTiles.clear();
  stores.soilContacts.clear();
  stores.openToppedTiles.clear();
  std::fill(stores.soilIndex.begin(), stores.soilIndex.end(), -1);
  const int wide = stores.tilesWide;
  const int high = stores.tilesHigh;
  std::vector<uint64_t> masks(size_t(wide) * size_t(high));
  for (int row = 0; row < high; ++row) {
    for (int col = 0; col < wide; ++col) masks[size_t(row) * size_t(wide) + size_t(col)] = map.solidMask(col, row);
  }
  auto maskAt = [&](int col, int row) { return masks[size_t(row) * size_t(wide) + size_t(col)]; };
  // Cell (10, 3) lies in tile (1, 0) at bit 3 x 8 + 2 = 26.
  auto solidCell = [&](int x, int y) { return (maskAt(x / 8, y / 8) >> ((y % 8) * 8 + x % 8)) & 1; };

  // Contacts of one tile lie in the 10 x 10 cells around it; each remembers its place in the list.
  std::array<int32_t, 100> contactAt{};
  constexpr uint64_t kAll = ~uint64_t(0);
  constexpr int kSteps[4][2] = {{0, -1}, {-1, 0}, {1, 0}, {0, 1}};  // above, left, right, below
  for (int row = 0; row < high; ++row) {
    for (int col = 0; col < wide; ++col) {
      const uint64_t mask = maskAt(col, row);
      if (!HoldsSoil(map, col, row, mask)) continue;
      const int32_t first = int32_t(stores.soilContacts.size());
      // A full tile whose neighbours inside the map are full too cannot touch an open cell, so its
      // search is skipped and its contact range stays empty.
      bool search = mask != kAll;
      for (const auto& step : kSteps) {
        const int nc = col + step[0], nr = row + step[1];
        if (nc >= 0 && nr >= 0 && nc < wide && nr < high && maskAt(nc, nr) != kAll) search = true;
      }
      bool openTop = false;
      if (search) {
        // Cleared for each tile, so an open cell is listed once per soil tile it touches and may
        // appear again in a neighbour's range.
        contactAt.fill(-1);
        for (int bit = 0; bit < 64; ++bit) {
          if (!((mask >> bit) & 1)) continue;
          const int cx = 8 * col + bit % 8, cy = 8 * row + bit / 8;
          for (int d = 0; d < 4; ++d) {
            const int x = cx + kSteps[d][0], y = cy + kSteps[d][1];
            if (x < 0 || y < 0 || x >= 8 * wide || y >= 8 * high || x >= gridWidth || y >= gridHeight) continue;
            if (solidCell(x, y)) continue;
            // d 0: the open cell lies above the solid one (side 0); 1, 2 beside (1); 3 below (2).
            const uint8_t side = d == 0 ? 0 : (d == 3 ? 2 : 1);
            // Local coordinates run from -1 to 8, and the shift by 1 maps them to 0..9. The cell
            // above the tile's top left corner gets 0 x 10 + 1 = 1.
            int32_t& known = contactAt[size_t((y - 8 * row + 1) * 10 + (x - 8 * col + 1))];
            if (known >= 0) {
              // Side 0 wins over whatever was recorded first. With solid cells at local (3, 3) and
              // (3, 5), the open cell (3, 4) is entered from bit 27 as side 2 and turned to side 0
              // by bit 43.
              if (side == 0) stores.soilContacts[size_t(known)].side = 0;
              continue;
            }
            known = int32_t(stores.soilContacts.size());
            stores.soilContacts.push_back({x, y, side});
          }
        }
        // Read only after the whole search, since a later solid cell can still change a contact's
        // side to 0.
        for (size_t c = size_t(first); c < stores.soilContacts.size(); ++c) openTop = openTop || stores.soilContacts[c].side == 0;
      }
      const int32_t position = int32_t(stores.soilTiles.size());
      stores.soilIndex[size_t(row) * size_t(wide) + size_t(col)] = position;
      if (openTop) stores.openToppedTiles.push_back(position);
      stores.soilTiles.push_back({col, row, mask, first, int32_t(stores.soilContacts.size())});
    }
  }
  // Runs once the index is complete, because -1 now reliably means no soil. The amounts are handed
  // over before they are zeroed, otherwise they would vanish from the caller's books.
  for (size_t tile = 0; tile < stores.soilIndex.size(); ++tile) {
    if (stores.soilIndex[tile] >= 0) continue;
    if (stores.soilMoisture[tile] == 0.0 && stores.earthNutrient[tile] == 0.0) continue;
    lost(stores.soilMoisture[tile], stores.earthNutrient[tile]);
    stores.soilMoisture[tile] = 0.0;
    stores.earthNutrient[tile] = 0.0;
  }
  // The deltas have one entry per soil tile in list order, not per map tile.
  stores.soilMoistureDelta.assign(stores.soilTiles.size(), 0.0);
  stores.soilNutrientDelta.assign(stores.soilTiles.size(), 0.0);
}

}  // namespace tn
