// The birds' view of the world and their behaviour, written against the cell-access contract: trees,
// perches, drinking places and nests (BirdTrees.h, BirdWater.h), decisions (BirdThink.h), flight and
// path search (BirdFlight.h) and the work of each state in the tick (BirdWork.h). Include BirdPasses.h.
#pragma once

#include <cmath>
#include <concepts>
#include <cstdint>
#include <vector>

#include "animals/AnimalLife.h"
#include "animals/AnimalStores.h"
#include "animals/birds/FlightPathBuffers.h"
#include "ecology/plants/PlantPopulation.h"
#include "ecology/snowice/SnowIceState.h"
#include "world/core/CellAccess.h"

enum BirdSpecies : int32_t { BirdBlackbird = 0, BirdBlueTit = 1, BirdRobin = 2, BirdSparrow = 3 };

// Modes of the tree choice.
inline constexpr int TreeAny = 0;
inline constexpr int TreeForage = 2;
inline constexpr int TreeSeeds = 98;

namespace tn {

// What the birds need of the grid beyond the contract: the cell kind (0 open, 2 frozen, else solid; 1
// outside the grid) and whether the cell's chunk is awake.
template <class World>
concept BirdCellAccess = CellAccess<World> && requires(const World& cw, int x, int y) {
  { cw.cellKind(x, y) } -> std::convertible_to<uint8_t>;
  { cw.chunkMarked(x, y) } -> std::convertible_to<bool>;
};

// A drinking place: the cell (or for snow the pile key in drinkX) and where the bird stands.
struct DrinkingPlace {
  int drinkX = -1;
  int drinkY = -1;
  int standX = 0;
  int standY = 0;
  bool fromSnow = false;
};

// The world besides the cells, as the birds see it.
struct BirdSurroundings {
  AnimalPopulation& animals;
  PlantPopulation& plants;
  SnowIceState& snow;
  AnimalGround ground;
  FlightPathBuffers& paths;
  int32_t year = 1;  // the year counter
};

template <BirdCellAccess World>
class Birds {
 public:
  Birds(World& cells, BirdSurroundings around) : cells_(cells), s_(around) {}

  // ---- trees, perches, seeds and nests (BirdTrees.h) ----
  bool isBirdTree(const Plant& p) const {
    return !p.isSeed && !p.removeMark && p.species() != 8 && p.biomass() > 0.3;
  }
  int countBirdTrees() const;
  bool findPerch(int plant, double& x, double& y);
  int chooseTree(const Animal& bird, int mode, double& x, double& y, bool explore);
  int plantAtCell(int column, int row) const;
  int birdTree(Animal& bird) const;
  bool crownExhausted(Animal& bird) const;
  bool followFlock(Animal& bird);
  int nearestGroundSeed(const Animal& bird) const;
  bool nestSiteFree(const Animal& bird, int column, int row) const;

  // ---- water and standing (BirdWater.h) ----
  double snowHeightAt(int32_t key) const;
  bool findDrinkingPlace(const Animal& bird, DrinkingPlace& place);
  double drinkFromCell(int column, int row, double amount);
  double drinkFromSnow(int32_t key, double amount);
  bool birdIsHeld(const Animal& bird) const { return isHeldAt(bird.x, bird.y, bird.homeX, bird.homeY); }
  bool isHeldAt(double x, double y, int homeX, int homeY) const;

  // ---- decisions and flight (BirdThink.h, BirdFlight.h) ----
  void birdThink(Animal& bird);
  void birdFlightStep(Animal& bird);
  bool findFlightPath(Animal& bird);

  // ---- the work of the bird's state in the animal tick (BirdWork.h) ----
  template <class Life>
  BirdWorkNext birdWork(Life& life, Animal& bird, const AnimalTickValues& values);

  // A decision to fly to a place and take the next state there.
  static void flyTo(Animal& bird, double x, double y, int nextState) {
    bird.goalX = x;
    bird.goalY = y;
    bird.nextState = nextState;
    bird.state = AnimalFly;
    bird.stateTime = 0.0;
    bird.steps = 0;
    bird.path.clear();
    bird.stallSteps = 0;
    bird.reperchCount = 0;
    bird.bestDistance = 1e30;
  }
  void bindTree(Animal& bird, int plant) const {
    bird.treeIndex = plant;
    bird.treeX = s_.plants.records()[size_t(plant)].tileX;
    bird.treeY = s_.plants.records()[size_t(plant)].tileY;
  }
  // Off to forage in the chosen tree at (x, y); a tree found by exploring counts as a far roam.
  void flyToForageIn(Animal& bird, int tree, double x, double y, bool explore) {
    bindTree(bird, tree);
    bird.plantIndex = -1;
    if (explore) ++AnimalStores::of(s_.animals).counters[AnimalCounter::RoamedFar];
    flyTo(bird, x, y, AnimalForage);
  }

 private:
  bool inGrid(int x, int y) const { return x >= 0 && y >= 0 && x < cells_.gridWidth() && y < cells_.gridHeight(); }
  int32_t cellKey(int x, int y) const { return y * cells_.gridWidth() + x; }
  bool hasSnowAt(int x, int y) const { return inGrid(x, y) && s_.snow.hasPile(cellKey(x, y)); }
  // The plant's picture is drawn on first use in a query and kept for it.
  bool opaqueAt(const Plant& p, PlantAppearance& look, bool& drawn, int column, int row) const;
  bool hasGrownCellAt(const Plant& p, int tileX, int tileY) const;
  // Whether a cell stops a flight: in a column of the grid, not above the grid, and below it or not open.
  bool blocks(int x, int y) const {
    return x >= 0 && x < cells_.gridWidth() && y >= 0 && (y >= cells_.gridHeight() || !cells_.isOpen(x, y));
  }
  // None of the five cells at and above (x, y) in its column blocks.
  bool headroom(double x, double y) const;
  void leave(Animal& bird) const;
  void thinkIdle(Animal& bird, bool explore, double leafCover);
  void thinkNight(Animal& bird);
  bool goDrink(Animal& bird);
  bool thinkNest(Animal& bird, double yearFraction);
  bool forageOnGround(Animal& bird, double yearFraction);
  void forageWork(Animal& bird, const AnimalTickValues& values);
  // Moves water into a double store; what the store cannot hold for its rounding goes to the reservoir.
  void giveTo(double& store, double water) { cells_.toReservoir(water - AddToStore(store, water)); }

  World& cells_;
  BirdSurroundings s_;
};

}  // namespace tn
