// The walkers inside the simulation: one walker's tick on the simulation's grids and lists.
#pragma once

#include "animals/Animal.h"

class WaterCA;
struct AnimalTickValues;

// The rest of a live walker's tick (the animal tick has aged it and made its droppings).
void TickWalker(WaterCA& ca, Animal& animal, const AnimalTickValues& values);
