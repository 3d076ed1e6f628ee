// The water core's persistent state: the cell grids, the stores of chunks, clocks, books, tiles, pumps,
// dirt, oxygen and temperature, and the passes of the tick with their scratch. WaterCore holds it as a
// private base; world/core/WaterCore.h is the face the rest of the program sees.
#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

#include "world/core/CellGrid.h"
#include "world/core/ChunkActivity.h"
#include "world/core/CoreClocks.h"
#include "world/core/SimulationLock.h"
#include "world/core/TickInputs.h"
#include "world/core/TickScheduler.h"
#include "world/core/WaterBooks.h"
#include "world/dirt/DirtOverlay.h"
#include "world/dirt/DirtStore.h"
#include "world/dirt/transport/DirtTransportPass.h"
#include "world/flow/cells/CellPhasePass.h"
#include "world/flow/displacement/DisplacementPass.h"
#include "world/flow/head/HeadPass.h"
#include "world/flow/horizontal/HorizontalFlowPass.h"
#include "world/map/SourceTiles.h"
#include "world/pumps/PumpStore.h"
#include "world/quality/OxygenStore.h"
#include "world/quality/TemperatureStore.h"
#include "world/quality/biology/BiologyPass.h"
#include "world/quality/temperature/TemperaturePass.h"

class Map;

// The water core's stores, a private base of WaterCore: its own members reach them, the passes of
// world/ through world/core/WaterCoreStores.h, the tests through tn::test::StateAccess.
struct WaterCoreFields {
  // Geometry.
  static constexpr int ChunkSize = 16;
  static constexpr float WetThreshold = 1e-4f;

  // ==== members, in the order of the world's composition ==========================================
  CellGrid<uint8_t> wetFlagsNext;
  // Water thread writes (the tick's copy, the adapter's stores, springs, displacement) with relaxed
  // stores; the refresh and main threads read without the lock through LoadRelaxed (slot 5).
  CellGrid<float> cellMass;
  CellGrid<float> cellMassNext;
  CellGrid<float> horizontalFlux;
  CellGrid<float> verticalFlux;
  CellGrid<float> weightAbove;
  CellGrid<float> cellsAbove;
  CellGrid<float> cellsBelow;
  CellGrid<float> compressionBelow;
  CellGrid<uint8_t> confinedFlags;
  std::vector<int32_t> confinedTopRow;  // width
  CellGrid<float> cellHead;             // of this tick's marked cells, for the face fluxes
  CellGrid<float> cellConductance;
  std::atomic<double> headTimeAverage{0.0};  // ms; water thread writes, the console reads
  // Which thread does which work in the tick: pieces of the marked chunks, batches, bands.
  tn::TickScheduler scheduler;
  int32_t width = 4096;  // cells
  int32_t height = 1200;
  // The Map's cell layers (wet flags; kinds 0 open, 1 solid, 2 ice): written by the water thread and by
  // map edits under the lock, with relaxed stores where the painters may look; the refresh thread, the
  // minimap and the map drawing read them unlocked with LoadRelaxed.
  CellRows<uint8_t> wetFlags;
  CellRows<uint8_t> cellKind;
  CellGrid<uint8_t> cellKindSnapshot;
  SimulationLock simLock;  // the tick and every locked CA slot (CA.h says which)
  tn::WaterBooks waterBooks;  // the reservoir, the balance's baseline and the flows' rounding
  tn::ChunkActivity chunkActivity;  // the chunks' states, edges, marks, moves and calm test
  tn::SourceTiles tileLists;  // the springs, suns and edited tiles of the map, and the edit they were read at
  tn::PumpStore pumpStore;  // the pumps, the parcels in their hoses, the flow's average and the pump view
  tn::CoreClocks clockStore;  // the tick counter, total time, year clock and time step
  TickInputs currentTickInputs;  // water thread: taken at the tick's start, read by its passes
  tn::DirtStore dirtStore;  // the dirt records, their books and the totals per source
  int32_t dirtTickCounter = 0;
  // The overlay's cells: water thread publishes, the refresh thread fetches (its mutex).
  tn::DirtOverlay overlayStore;
  tn::OxygenStore oxygenStore;  // the oxygen levels and demands per chunk
  tn::TemperatureStore temperatureStore;  // the temperature records and their view
  Map* world = nullptr;  // the map the grid was sized to

  // ==== the passes of the tick, each with its own scratch ==========================================
  tn::HeadPass headPass;
  tn::HorizontalFlowPass horizontalFlow;
  tn::CellPhasePass cellsPass;
  tn::DisplacementPass displacement;
  tn::DirtTransportPass dirtTransport;
  tn::BiologyPass biologyPass;
  tn::TemperaturePass temperaturePass;
};
