// Toolbar clicks, menu choices, tile placement with seed variants, painting along a drag, speed bar, animals.
#include <SDL.h>
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <thread>

#include "app/RecordingSimulation.h"
#include "ui/toolbar/ToolLine.h"
#include "ui/toolbar/ToolbarTable.h"
#include "world/map/TileKind.h"

namespace {
using tn::test::AnimalCall;
using tn::test::SeedCall;

class ToolActions : public tn::test::BareToolEngine {};

TEST_F(ToolActions, ATileRowSelectsItsKindAndLeavesInfoAndAnimals) {
  engine_->toolbar.click(0);
  EXPECT_TRUE(engine_->toolbar.infoMode);
  engine_->pointer.infoCell = {3, 4};
  engine_->toolbar.placingAnimalGroup = 2;
  engine_->toolbar.click(ToolIndexByName("Quelle"));
  EXPECT_EQ(engine_->toolbar.currentTool, TileSpring);
  EXPECT_FALSE(engine_->toolbar.infoMode);
  EXPECT_EQ(engine_->toolbar.placingAnimalGroup, -1);
  EXPECT_EQ(engine_->pointer.infoCell.x, -1);
  EXPECT_EQ(engine_->toolbar.openToolRow, -1);
}

TEST_F(ToolActions, InfoEntrySwitchesInfoOnAndClosesTheMenu) {
  engine_->toolbar.openToolRow = 3;
  engine_->toolbar.placingAnimalGroup = 1;
  engine_->toolbar.click(0);
  EXPECT_TRUE(engine_->toolbar.infoMode);
  EXPECT_EQ(engine_->toolbar.placingAnimalGroup, -1);
  EXPECT_EQ(engine_->toolbar.openToolRow, -1);
}

TEST_F(ToolActions, GroundThenIceSelectsIceUntilAnotherGroundKindIsChosen) {
  const int ground = ToolIndexByName("Boden");
  engine_->toolbar.click(ground);
  EXPECT_EQ(engine_->toolbar.currentTool, TileStone);
  EXPECT_EQ(engine_->toolbar.openToolRow, ground);
  engine_->toolbar.menuClick(engine_->toolbar.subChoiceByName("Eis"), -1);
  EXPECT_EQ(engine_->toolbar.currentTool, TileIceBlock);
  EXPECT_EQ(engine_->toolbar.openToolRow, -1);
  EXPECT_EQ(engine_->toolbar.toolCodeOfRow(ground), TileIceBlock);
  engine_->toolbar.click(ToolIndexByName("Pumpe"));
  EXPECT_EQ(engine_->toolbar.toolCodeOfRow(ground), TileIceBlock);
  engine_->toolbar.click(ground);
  EXPECT_EQ(engine_->toolbar.currentTool, TileIceBlock);
  engine_->toolbar.click(ground);  // a second click closes the open row
  EXPECT_EQ(engine_->toolbar.openToolRow, -1);
}

TEST_F(ToolActions, AnimalsStartWithTheLastGroupAndASecondClickOnlyClosesTheMenu) {
  const int animals = ToolIndexByName("Tiere");
  engine_->pointer.infoCell = {1, 1};
  engine_->toolbar.click(animals);
  EXPECT_EQ(engine_->toolbar.placingAnimalGroup, 0);
  EXPECT_EQ(engine_->toolbar.openToolRow, animals);
  EXPECT_EQ(engine_->toolbar.openAnimalGroup, 0);
  EXPECT_EQ(engine_->pointer.infoCell.x, -1);
  engine_->toolbar.click(animals);
  EXPECT_EQ(engine_->toolbar.openToolRow, -1);
  EXPECT_EQ(engine_->toolbar.placingAnimalGroup, 0);
}

TEST_F(ToolActions, ASpeciesChoiceSetsItsGroupAndAGroupChoiceKeepsTheSpecies) {
  engine_->toolbar.click(ToolIndexByName("Tiere"));
  engine_->toolbar.openAnimalGroup = 3;  // hovering "Hase"
  engine_->toolbar.menuClick(-1, engine_->toolbar.speciesByName("Wildkaninchen"));
  EXPECT_EQ(engine_->toolbar.speciesChoice[3], 2);
  EXPECT_EQ(engine_->toolbar.placingAnimalGroup, 3);
  EXPECT_EQ(engine_->toolbar.lastAnimalGroup, 3);
  EXPECT_EQ(engine_->toolbar.openToolRow, -1);
  engine_->toolbar.click(ToolIndexByName("Tiere"));
  EXPECT_EQ(engine_->toolbar.openAnimalGroup, 3);
  engine_->toolbar.menuClick(4, -1);
  EXPECT_EQ(engine_->toolbar.placingAnimalGroup, 4);
  EXPECT_EQ(engine_->toolbar.speciesChoice[3], 2);
  EXPECT_EQ(engine_->toolbar.openAnimalGroup, -1);
}

TEST_F(ToolActions, SeedsCarryTheChosenVariant) {
  const int flowers = ToolIndexByName("Blumen");
  engine_->toolbar.click(flowers);
  engine_->toolbar.menuClick(engine_->toolbar.subChoiceByName("Mohn"), -1);
  EXPECT_EQ(engine_->toolbar.currentTool, TileSeedFlower);
  engine_->placeToolTile(3, 4, TileSeedFlower, 0);
  engine_->toolbar.subChoice[size_t(flowers)] = 0;  // "Zufällig"
  engine_->placeToolTile(5, 4, TileSeedFlower, 0);
  engine_->placeToolTile(6, 4, TileSeed, 0);  // no toolbar row: variant 0
  engine_->placeToolTile(7, 4, TileStone, 0);
  EXPECT_EQ(simulation_->seeds, (std::vector<SeedCall>{{3, 4, 1}, {5, 4, 0}, {6, 4, 0}}));
  EXPECT_EQ(g_world->tileAt(3, 4, 0), TileSeedFlower);
  EXPECT_EQ(g_world->tileAt(6, 4, 0), TileSeed);
  EXPECT_EQ(g_world->tileAt(7, 4, 0), TileStone);
}

TEST_F(ToolActions, RefusedPlacementsChangeNothing) {
  engine_->placeToolTile(2, 2, 12, 0);  // a former water-level kind
  engine_->placeToolTile(64, 2, TileStone, 0);
  engine_->placeToolTile(2, 2, TileStone, 4);
  EXPECT_EQ(g_world->tileAt(2, 2, 0), 0);
}

TEST_F(ToolActions, ClickPlacesAtTheTileUnderTheMouseAndKindZeroErases) {
  engine_->clickTool(40, 70, 1, TileEarth);
  EXPECT_EQ(engine_->pointer.clickTile.x, 2);
  EXPECT_EQ(engine_->pointer.clickTile.y, 4);
  EXPECT_EQ(g_world->tileAt(2, 4, 1), TileEarth);
  engine_->clickTool(47, 79, 1, TileEmpty);
  EXPECT_EQ(g_world->tileAt(2, 4, 1), 0);
  EXPECT_EQ(engine_->pointer.mousePos.x, 47);
}

TEST_F(ToolActions, ADragPaintsAConnectedLineFromTheSecondMotionOn) {
  engine_->pointer.hoverTile = {1, 1};
  engine_->applyTool(0, TileStone);
  EXPECT_EQ(engine_->pointer.lastPaintedTile.x, 1);
  EXPECT_EQ(g_world->tileAt(1, 1, 0), 0);  // the first motion only starts the line
  engine_->pointer.hoverTile = {9, 4};
  engine_->applyTool(0, TileStone);
  for (const SDL_Point& tile : ToolLineTiles({1, 1}, {9, 4})) EXPECT_EQ(g_world->tileAt(tile.x, tile.y, 0), TileStone);
  EXPECT_EQ(engine_->pointer.clickTile.x, 9);
  EXPECT_EQ(engine_->pointer.lastPaintedTile.y, 4);
}

struct LineCase {
  SDL_Point start, end;
  std::vector<SDL_Point> tiles;
};

class ToolLine : public ::testing::TestWithParam<LineCase> {};
void PrintTo(const LineCase& c, std::ostream* out) {
  *out << "(" << c.start.x << "," << c.start.y << ") to (" << c.end.x << "," << c.end.y << ")";
}

TEST_P(ToolLine, FollowsTheMajorAxisAndEndsAtTheEnd) {
  const auto tiles = ToolLineTiles(GetParam().start, GetParam().end);
  ASSERT_EQ(tiles.size(), GetParam().tiles.size());
  for (size_t i = 0; i < tiles.size(); ++i) {
    EXPECT_EQ(tiles[i].x, GetParam().tiles[i].x) << i;
    EXPECT_EQ(tiles[i].y, GetParam().tiles[i].y) << i;
    if (i > 0) {
      EXPECT_LE(std::abs(tiles[i].x - tiles[i - 1].x) + std::abs(tiles[i].y - tiles[i - 1].y), 2);
    }
  }
}

INSTANTIATE_TEST_SUITE_P(
    Table, ToolLine,
    ::testing::Values(LineCase{{4, 4}, {4, 4}, {{4, 4}}}, LineCase{{0, 0}, {3, 0}, {{0, 0}, {1, 0}, {2, 0}, {3, 0}}},
                      LineCase{{0, 0}, {4, 2}, {{0, 0}, {1, 1}, {2, 1}, {3, 2}, {4, 2}}},
                      LineCase{{5, 5}, {3, 9}, {{5, 5}, {4, 6}, {4, 7}, {3, 8}, {3, 9}}},
                      LineCase{{2, 2}, {0, 0}, {{2, 2}, {1, 1}, {0, 0}}},
                      LineCase{{0, 3}, {0, 0}, {{0, 3}, {0, 2}, {0, 1}, {0, 0}}}));

TEST_F(ToolActions, InfoCellIsTheCellUnderTheMouseInsideTheMap) {
  engine_->hud.infoRefreshTime = 99;
  engine_->setInfoCell(11, 21);
  EXPECT_EQ(engine_->pointer.infoCell.x, 5);
  EXPECT_EQ(engine_->pointer.infoCell.y, 10);
  EXPECT_EQ(engine_->hud.infoRefreshTime, 0u);
  engine_->setInfoCell(64 * 16 + 1, 3);  // beyond the map's 512 cells
  EXPECT_EQ(engine_->pointer.infoCell.x, 5);
}

TEST_F(ToolActions, SpeedBarPausesAndStepsTheTimeLapse) {
  engine_->toolbar.speedBarClick(0);
  EXPECT_TRUE(engine_->runState.paused);
  engine_->toolbar.speedBarClick(2);  // the factor field does nothing
  EXPECT_TRUE(engine_->runState.paused);
  double step = 0;
  engine_->toolbar.speedBarClick(3);
  engine_->toolbar.speedBarClick(3);
  ASSERT_TRUE(g_ca->timeStep(step));
  EXPECT_EQ(step, 5);
  engine_->toolbar.speedBarClick(1);
  g_ca->timeStep(step);
  EXPECT_EQ(step, 2);
  engine_->toolbar.speedBarClick(4);
  g_ca->timeStep(step);
  EXPECT_EQ(step, 1);
  engine_->toolbar.speedBarClick(0);
  EXPECT_FALSE(engine_->runState.paused);
}

TEST_F(ToolActions, AnimalClicksPlaceAPairOrRemoveWithinRadiusSix) {
  engine_->toolbar.placingAnimalGroup = 3;
  engine_->toolbar.speciesChoice[3] = 2;
  engine_->animalClick(SDL_BUTTON_LEFT, 30, 40);
  engine_->animalClick(SDL_BUTTON_MIDDLE, 30, 40);
  engine_->animalClick(SDL_BUTTON_RIGHT, 31, 41);
  EXPECT_EQ(simulation_->placed, (std::vector<AnimalCall>{{3, 2, 30, 40, 2}}));
  EXPECT_EQ(simulation_->removed, (std::vector<AnimalCall>{{-1, 6, 31, 41, 0}}));
}
// Each way the mouse edits the map, as the tick would see it: the edit waits while the tick holds the
// simulation lock and lands once the lock is free.
struct LockedEditCase {
  const char* name;
  int before;  // the kind of tile (2, 4) in layer 0 before the edit
  void (*edit)(TarnvelEngine& engine);
  int after;  // ... and after it (for a hose: any hose piece)
};

const LockedEditCase kLockedEdits[] = {
    {"left click paints", 0, [](TarnvelEngine& e) { e.clickTool(40, 70, 0, TileStone); }, TileStone},
    {"right click erases", TileEarth, [](TarnvelEngine& e) { e.clickTool(40, 70, 0, TileEmpty); }, TileEmpty},
    {"a drag paints its line",
     0,
     [](TarnvelEngine& e) {
       e.pointer.lastPaintedTile = {1, 4};
       e.pointer.hoverTile = {2, 4};
       e.applyTool(0, TileEarth);
     },
     TileEarth},
    {"a hose piece joins", 0, [](TarnvelEngine& e) { e.clickTool(40, 70, 0, TileHoseFirst); }, TileHoseFirst},
    {"a seed keeps its variant", 0, [](TarnvelEngine& e) { e.clickTool(40, 70, 0, TileSeedBush); }, TileSeedBush},
};

TEST_F(ToolActions, EveryMouseEditWaitsForTheSimulationLock) {
  SimulationLock& lock = g_simulation.core.lock();
  for (const LockedEditCase& c : kLockedEdits) {
    SCOPED_TRACE(c.name);
    g_world->setTile(2, 4, c.before, 0);
    std::atomic<bool> done{false};
    std::thread editor;
    {
      const SimulationLockGuard tick(lock);  // a tick in progress
      editor = std::thread([&] {
        c.edit(*engine_);
        done.store(true);
      });
      while (lock.waiters.load() == 0 && !done.load()) std::this_thread::yield();
      EXPECT_FALSE(done.load()) << "the edit did not wait for the lock";
      EXPECT_EQ(g_world->tileAt(2, 4, 0), c.before);
    }
    editor.join();
    const int now = g_world->tileAt(2, 4, 0);
    if (IsHoseKind(c.after)) EXPECT_TRUE(IsHoseKind(now)) << now;
    else EXPECT_EQ(now, c.after);
  }
}
}  // namespace
