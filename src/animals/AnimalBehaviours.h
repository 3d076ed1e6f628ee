// The kinds' own behaviours in the animal tick, dispatched by kind: fish (FishLife.h), walkers
// (WalkerTick.h) and birds (BirdPasses.h), on views built once per animal tick together with the running
// AnimalLife they own; every death and seed drop goes through that life, and only what leaves the
// animals goes out, through the one outlet they are handed.
//
// The outlet, what leaves the animals (AnimalOutlet.h in the program, recorders in tests):
// droppings(animal, dt), carcass(animal, cause) of the dirt; addVapour(tile column, water) of the air.
// The water quality a fish feels comes with the cells
// (tooColdForFish(x, y), oxygenLevel(x, y)). The behaviours are in turn the hooks of AnimalLife,
// AnimalArrival and AnimalReport.
#pragma once

#include <cstdint>

#include "animals/AnimalLife.h"
#include "animals/AnimalStores.h"
#include "animals/birds/BirdPasses.h"
#include "animals/fish/FishLife.h"
#include "animals/walkers/WalkerTick.h"

namespace tn {

// The world of an animal tick besides the cells.
struct AnimalSurroundings {
  AnimalPopulation& animals;
  PlantPopulation& plants;
  SnowIceState& snow;
  SoilState& soil;
  int32_t year = 1;  // the year counter
};

template <class World, class Outlet>
class AnimalBehaviours {
 public:
  using Life = AnimalLife<World, AnimalBehaviours>;

  AnimalBehaviours(World& cells, const AnimalSurroundings& around, Outlet& outlet)
      : cells_(cells),
        outlet_(outlet),
        walkers_{around.animals,      around.plants,      AnimalGround{around.soil},
                 around.snow,         around.soil.tiles(), around.soil.openTopped()},
        birds_(cells, BirdSurroundings{around.animals, around.plants, around.snow, AnimalGround{around.soil},
                                       AnimalStores::of(around.animals).flightPaths, around.year}),
        life_(cells, around.animals, AnimalGround{around.soil}, around.plants, *this),
        fishHooks_{cells, outlet, life_},
        fish_(cells, around.animals, fishHooks_),
        walkerHooks_{outlet, life_} {}
  // The views hold references into this object.
  AnimalBehaviours(const AnimalBehaviours&) = delete;
  AnimalBehaviours& operator=(const AnimalBehaviours&) = delete;

  // The running life of this animal tick: the shared rules, every death and seed drop.
  Life& life() { return life_; }

  // The hooks of AnimalLife, which hands itself in as life_.
  void droppings(const Animal& a, double dt) { outlet_.droppings(a, dt); }
  void carcass(const Animal& a, AnimalCounter cause) { outlet_.carcass(a, cause); }
  void addVapour(int column, double water) { outlet_.addVapour(column, water); }
  // Fish and walkers run their own tick; birds share the common rules and bring their decisions and work.
  bool behave(Life&, Animal& a, const AnimalTickValues& values) {
    if (a.kind == AnimalFish) {
      fish_.fishTick(a, values);
      return true;
    }
    if (!IsWalker(a.kind)) return false;
    WalkerContext<World, WalkerHooks> ctx{cells_, walkers_, walkerHooks_, values};
    WalkerTick(ctx, a);
    return true;
  }
  void think(Animal& a) {
    if (a.kind == AnimalBird) birds_.birdThink(a);
  }
  BirdWorkNext birdWork(Life&, Animal& a, const AnimalTickValues& values) { return birds_.birdWork(life_, a, values); }

  // The hooks of the arrival and the report: the birds' trees and perches.
  int countBirdTrees() const { return birds_.countBirdTrees(); }
  bool findPerch(int plant, double& x, double& y) { return birds_.findPerch(plant, x, y); }
  bool birdIsHeld(const Animal& bird) const { return birds_.birdIsHeld(bird); }

  // The walkers' view of the world, which the arrival and the report take too.
  const WalkerGround& walkers() const { return walkers_; }

 private:
  struct FishHooks {
    World& cells;
    Outlet& outlet;
    Life& life;
    bool tooCold(int x, int y) const { return cells.tooColdForFish(x, y); }
    double oxygen(int x, int y) const { return cells.oxygenLevel(x, y); }
    void addVapour(int column, double amount) { outlet.addVapour(column, amount); }
    void kill(Animal& a, AnimalCounter cause) { life.killAnimal(a, cause); }
  };
  struct WalkerHooks {
    Outlet& outlet;
    Life& life;
    void killAnimal(Animal& a, AnimalCounter cause) { life.killAnimal(a, cause); }
    void addVapour(int column, double water) { outlet.addVapour(column, water); }
  };

  World& cells_;
  Outlet& outlet_;
  WalkerGround walkers_;
  Birds<World> birds_;
  Life life_;
  FishHooks fishHooks_;
  // One fish life for the whole tick: its census reads where the fish are now from the population.
  FishLife<World, FishHooks> fish_;
  WalkerHooks walkerHooks_;
};

}  // namespace tn
