// The vegetation colour's first layer: the homes of animals paint a whole cell before fungi and plants,
// and show through a quarter of the water's blue where half a cell of water or more stood on them when
// the scene was built (the renderer never reads the live grid).
#include <gtest/gtest.h>

#include "SimWorld.h"
#include "StateAccess.h"
#include "animals/AnimalKinds.h"
#include "StateAccess.h"

using tn::test::CoreOf;

using tn::test::AnimalsOf;

namespace {

struct DenWorld {
  DenWorld() {
    Animal fox;
    fox.kind = AnimalFox;
    fox.x = 5.5, fox.y = 30.99, fox.age = 1e7;
    fox.homeX = 5, fox.homeY = 30, fox.state = AnimalSleep;
    AnimalsOf(ca().animals).animals.push_back(fox);
  }
  Simulation& ca() { return *world.ca; }
  void publish() {
    ca().animals.buildScene(8, 0, &CoreOf(ca().core).cellMass);
    ca().publishScenes();
  }
  tn::test::SimWorld world{4, 8};
};

TEST(VegetationColour, ADenPaintsTheWholeCell) {
  DenWorld w;
  w.publish();
  const uint32_t den = w.ca().animals.denPixelAt(5, 31);
  ASSERT_EQ(den, 0x1e120affu);
  EXPECT_EQ(w.ca().vegetationColorAtCell(5, 31), den);
  uint32_t quarters[4] = {};
  EXPECT_EQ(w.ca().vegetationColorAtPixel(5, 31, quarters), 4);
  for (uint32_t q : quarters) EXPECT_EQ(q, den);
  // Where no den paints and nothing grows: transparent.
  EXPECT_EQ(w.ca().vegetationColorAtCell(20, 31), 0u);
  EXPECT_EQ(w.ca().vegetationColorAtPixel(20, 31, quarters), 0);
}

TEST(VegetationColour, ADenUnderWaterIsTintedByTheWaterOfItsScene) {
  struct Case {
    float mass;
    uint32_t colour;
  } cases[] = {
      {0.49f, 0x1e120affu},
      // (3 x 0x1e + 16) / 4, (3 x 0x12 + 80) / 4, (3 x 0x0a + 208) / 4, opaque.
      {0.5f, 0x1a213bffu},
  };
  for (const Case& c : cases) {
    DenWorld w;
    CoreOf(w.ca().core).cellMass[31][5] = c.mass;
    w.publish();
    EXPECT_EQ(w.ca().vegetationColorAtCell(5, 31), c.colour) << c.mass;
    uint32_t quarters[4] = {};
    EXPECT_EQ(w.ca().vegetationColorAtPixel(5, 31, quarters), 4);
    EXPECT_EQ(quarters[3], c.colour) << c.mass;
    // Water that comes or goes after the scene was built shows with the next scene only.
    CoreOf(w.ca().core).cellMass[31][5] = c.mass < 0.5f ? 0.5f : 0.0f;
    EXPECT_EQ(w.ca().vegetationColorAtCell(5, 31), c.colour) << c.mass;
  }
}

}  // namespace
