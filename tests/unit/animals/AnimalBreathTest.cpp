// Breath on the simulation: what birds and walkers breathe out joins the vapour store of their tile
// column like any other vapour, so a store that reaches a quarter of a cell becomes cloud.
#include <gtest/gtest.h>

#include "SimWorld.h"
#include "animals/Animal.h"
#include "animals/AnimalKinds.h"
#include "animals/AnimalOutlet.h"
#include "StateAccess.h"

using tn::test::CloudsOf;
using tn::test::AnimalsOf;

namespace {

Animal Breather(int kind, double x, double y) {
  Animal a;
  a.kind = kind;
  a.x = x, a.y = y;
  a.age = 1e6;
  a.water = Animal::waterNeed(kind, 0, a.age);
  a.state = AnimalSleep;
  a.thinkCountdown = 20;
  return a;
}

}  // namespace

TEST(AnimalBreath, ABirdsAndAWalkersBreathTurnAFullVapourStoreIntoCloud) {
  tn::test::SimWorld world(8, 8);
  Simulation& ca = *world.ca;
  AnimalsOf(ca.animals).animals.push_back(Breather(AnimalBird, 20.5, 10.5));   // tile column 2
  AnimalsOf(ca.animals).animals.push_back(Breather(AnimalMouse, 44.5, 10.5));  // tile column 5
  tn::test::WeatherOf(ca.weather).vapour[2] = 0.25 - 1e-9;
  tn::test::WeatherOf(ca.weather).vapour[5] = 0.25 - 1e-9;
  ASSERT_TRUE(CloudsOf(tn::test::WeatherOf(ca.weather).cloudLayer).clouds.empty());
  ca.animalTick();
  EXPECT_EQ(tn::test::WeatherOf(ca.weather).vapour[2], 0.0);
  EXPECT_EQ(tn::test::WeatherOf(ca.weather).vapour[5], 0.0);
  // The bird's store starts a cloud over its column; the mouse's joins it, three columns away.
  ASSERT_EQ(CloudsOf(tn::test::WeatherOf(ca.weather).cloudLayer).clouds.size(), 1u);
  EXPECT_EQ(CloudsOf(tn::test::WeatherOf(ca.weather).cloudLayer).clouds[0].x, 2.5);
  EXPECT_GT(CloudsOf(tn::test::WeatherOf(ca.weather).cloudLayer).clouds[0].water, 0.5 - 2e-9);
  EXPECT_LT(CloudsOf(tn::test::WeatherOf(ca.weather).cloudLayer).clouds[0].water, 0.5 + 1e-5);
}

TEST(AnimalBreath, BreathWithoutAColumnOfAirGoesToTheReservoir) {
  tn::test::SimWorld world(8, 8);
  Simulation& ca = *world.ca;
  tn::AnimalOutlet outlet(ca.core, ca.weather);
  const double before = ca.core.books().reservoirWater();
  outlet.addVapour(3, 0.125);
  EXPECT_EQ(tn::test::WeatherOf(ca.weather).vapour[3], 0.125);
  EXPECT_EQ(ca.core.books().reservoirWater(), before);
  outlet.addVapour(-1, 0.125);
  outlet.addVapour(8, 0.125);  // one past the last of the 8 tile columns
  EXPECT_EQ(ca.core.books().reservoirWater(), before + 0.25);
}
