// What grows or lives on the ground as the renderer sees it: the homes of animals, the fungi and the
// plants, asked in that order at cell and at quarter-cell resolution; the first layer that paints wins.
#include <cstdint>

#include "animals/AnimalPopulation.h"
#include "ecology/fungi/FungusScene.h"
#include "simulation/Simulation.h"

uint32_t Simulation::vegetationColorAtCell(int column, int row) {
  if (const uint32_t den = animals.denColourAt(column, row); den != 0) return den;
  if (const uint32_t fungus = fungi.pixelAtCell(column, row); fungus != 0) return fungus;
  return plantPictures.cellColour(column, row);
}

int Simulation::vegetationColorAtPixel(int cellX, int cellY, uint32_t out[4]) {
  if (const uint32_t den = animals.denColourAt(cellX, cellY); den != 0) {
    for (int i = 0; i < 4; ++i) out[i] = den;
    return 4;
  }
  uint32_t fungus[4];
  const int painted = fungi.quartersAtCell(cellX, cellY, fungus);
  if (painted == 4) {
    for (int i = 0; i < 4; ++i) out[i] = fungus[i];
    return 4;
  }
  // Fungi stand in front of plants, seeds and plant pictures.
  const int plantQuarters = plantPictures.pixelAt(cellX, cellY, out);
  return tn::FungusInFront(fungus, painted, out, plantQuarters);
}
