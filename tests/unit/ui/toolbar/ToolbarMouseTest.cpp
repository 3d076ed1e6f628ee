// Mouse events through the running engine: toolbar, menus, speed bar, tools, animals, Info, and their messages.
#include <SDL.h>
#include <gtest/gtest.h>

#include "app/EngineFixture.h"
#include "app/RecordingSimulation.h"
#include "simulation/Simulation.h"
#include "simulation/scenarios/Scenarios.h"
#include "ui/toolbar/ToolbarTable.h"
#include "world/map/TileKind.h"

namespace {
using tn::test::AnimalCall;

// Gives the middle of a rectangle, so that a click lands well inside an entry and does not depend
// on how its edges are counted.
SDL_Point Centre(const SDL_Rect& r) { return {r.x + r.w / 2, r.y + r.h / 2}; }

// Runs the engine against a recording simulation. Clicks enter as SDL button events, and the tests
// then read the toolbar, the world, the message label and the calls that simulation_ noted down.
class ToolbarMouse : public tn::test::RunningEngine {
 protected:
  void SetUp() override {
    g_ca = &simulation_;  // the engine made by SetUp works through it
    RunningEngine::SetUp();
  }
  void TearDown() override {
    // simulation_ dies with the fixture, so the global pointer must leave it before a later test
    // could follow it.
    g_ca = &g_simulation;
    RunningEngine::TearDown();
  }
  // Sends press and release at the same point, so that no button stays held when the next click
  // starts.
  void click(SDL_Point at, uint8_t which = SDL_BUTTON_LEFT) {
    button(SDL_MOUSEBUTTONDOWN, which, at.x, at.y);
    button(SDL_MOUSEBUTTONUP, which, at.x, at.y);
  }
  void clickTool(const char* caption) { click(Centre(engine_->toolbar.toolRect(ToolIndexByName(caption)))); }
  std::string message() const { return engine_->labels.message->text(); }

  tn::test::RecordingSimulation simulation_;
};

TEST_F(ToolbarMouse, ChoosingAToolByItsEntryAndMenuThenClickingPlacesIt) {
  clickTool("Boden");
  ASSERT_EQ(engine_->toolbar.openToolRow, ToolIndexByName("Boden"));
  click(Centre(engine_->toolbar.subChoiceRect(engine_->toolbar.subChoiceByName("Erde"))));
  EXPECT_EQ(engine_->toolbar.currentTool, TileEarth);
  EXPECT_EQ(engine_->toolbar.openToolRow, -1);
  // Tiles are 16 pixels wide, so with the view at the world's origin (400, 300) hits tile 400 / 16
  // = 25, 300 / 16 = 18.
  click({400, 300});
  EXPECT_EQ(g_world->tileAt(25, 18, 0), TileEarth);
  click({400, 300}, SDL_BUTTON_RIGHT);
  EXPECT_EQ(g_world->tileAt(25, 18, 0), 0);
}

TEST_F(ToolbarMouse, AClickOutsideAnOpenMenuOnlyClosesIt) {
  clickTool("Pilz");
  ASSERT_GE(engine_->toolbar.openToolRow, 0);
  click({400, 300});
  EXPECT_EQ(engine_->toolbar.openToolRow, -1);
  EXPECT_EQ(g_world->tileAt(25, 18, 0), 0);
}

TEST_F(ToolbarMouse, ANonLeftClickOnAMenuEntryOnlyClosesTheMenu) {
  clickTool("Boden");
  click(Centre(engine_->toolbar.subChoiceRect(1)), SDL_BUTTON_RIGHT);
  EXPECT_EQ(engine_->toolbar.openToolRow, -1);
  EXPECT_EQ(engine_->toolbar.currentTool, TileStone);
}

TEST_F(ToolbarMouse, SpeedBarTakesOnlyTheLeftButtonAlsoWithTheToolbarHidden) {
  click({360, 20}, SDL_BUTTON_RIGHT);
  EXPECT_FALSE(engine_->runState.paused);
  engine_->toolbar.showToolbar = false;
  click({360, 20});
  EXPECT_TRUE(engine_->runState.paused);
  // Button 3 doubles the speed from normal to x2, and button 4 returns it to normal, which the
  // message reports as "aus".
  click(Centre(SpeedButtonRect(3)));
  EXPECT_EQ(message(), "Zeitraffer x2\n");
  click(Centre(SpeedButtonRect(4)));
  EXPECT_EQ(message(), "Zeitraffer aus\n");
}

TEST_F(ToolbarMouse, HoverFollowsTheMouseAndOpensTheHoveredGroupsSpecies) {
  const SDL_Point sun = Centre(engine_->toolbar.toolRect(ToolIndexByName("Sonne")));
  motion(sun.x, sun.y);
  EXPECT_EQ(engine_->toolbar.hoveredTool, ToolIndexByName("Sonne"));
  // x 470 lies inside button 3, which starts at 458 and is 24 wide. Moving onto the speed bar must
  // also clear the hovered tool.
  motion(470, 20);
  EXPECT_EQ(engine_->toolbar.hoveredSpeedButton, 3);
  EXPECT_EQ(engine_->toolbar.hoveredTool, -1);
  clickTool("Tiere");
  const SDL_Point fish = Centre(engine_->toolbar.subChoiceRect(1));
  motion(fish.x, fish.y);
  EXPECT_EQ(engine_->toolbar.hoveredSubChoice, 1);
  EXPECT_EQ(engine_->toolbar.openAnimalGroup, 1);
}

TEST_F(ToolbarMouse, RabbitsArePlacedInPairsOrAloneWithShiftAndTheMessageNamesTheKind) {
  clickTool("Tiere");
  const SDL_Point hare = Centre(engine_->toolbar.subChoiceRect(3));
  // Hovering is what opens the group. Without this motion no species list is open, and
  // speciesByName would return -1.
  motion(hare.x, hare.y);
  click(Centre(engine_->toolbar.speciesRect(engine_->toolbar.speciesByName("Wildkaninchen"))));
  ASSERT_EQ(engine_->toolbar.placingAnimalGroup, 3);
  click({401, 301});
  // A simulation cell is 2 pixels wide, so (401, 301) becomes cell (200, 150). The call carries
  // group 3, species 2, the cell and the count 2 for a pair.
  EXPECT_EQ(simulation_.placed, (std::vector<AnimalCall>{{3, 2, 200, 150, 2}}));
  EXPECT_EQ(message(), "Hase: ein Paar gesetzt\n");
  // SDL keeps the modifier state globally, so it is set just before the click and reset right
  // after, or later clicks would count as shifted too.
  SDL_SetModState(KMOD_LSHIFT);
  // The simulation's answer, not the requested count, chooses the message: 0 means not possible
  // here, and 1 means one animal was placed.
  simulation_.placeAnswer = 0;
  click({401, 301});
  SDL_SetModState(KMOD_NONE);
  EXPECT_EQ(simulation_.placed.back().count, 1);
  // The message holds "ö" as the single Latin-1 byte F6, unlike the toolbar captions, which are
  // UTF-8.
  EXPECT_EQ(message(), "Hase: hier nicht m\xf6glich\n");
  simulation_.placeAnswer = 1;
  SDL_SetModState(KMOD_LSHIFT);
  click({401, 301});
  SDL_SetModState(KMOD_NONE);
  EXPECT_EQ(message(), "Hase: ein Tier gesetzt\n");
}

TEST_F(ToolbarMouse, ARightClickWhilePlacingAnimalsRemovesThemAndCountsAlsoZero) {
  clickTool("Tiere");
  clickTool("Tiere");  // closes the menu, keeps placing birds
  click({100, 200}, SDL_BUTTON_RIGHT);
  EXPECT_EQ(simulation_.removed, (std::vector<AnimalCall>{{-1, 6, 50, 100, 0}}));
  EXPECT_EQ(message(), "0 Tiere entfernt\n");
  EXPECT_TRUE(simulation_.placed.empty());
}

TEST_F(ToolbarMouse, InfoToolChoosesACellAndARightClickHidesIt) {
  clickTool("Info (Pfeil)");
  ASSERT_TRUE(engine_->toolbar.infoMode);
  click({101, 61});
  EXPECT_EQ(engine_->pointer.infoCell.x, 50);
  EXPECT_EQ(engine_->pointer.infoCell.y, 30);
  EXPECT_EQ(g_world->tileAt(6, 3, 0), 0);  // no tile placed in Info mode
  click({101, 61}, SDL_BUTTON_RIGHT);
  // An x of -1 marks that no cell is chosen.
  EXPECT_EQ(engine_->pointer.infoCell.x, -1);
}

TEST_F(ToolbarMouse, TheInfoPanelShowsTheCellText) {
  simulation_.cellText = "Wasser: 1.00\nBoden: nass";
  clickTool("Info (Pfeil)");
  g_world->putTile(6, 3, TileEarth, 0);
  click({101, 61});
  engine_->hud.drawInfoPanel(*g_ca, *g_world, engine_->pointer.infoCell, engine_->toolbar.showToolbar);
  // The pixel shown is the corner of the cell, 50 * 2 and 30 * 2, not the clicked point (101, 61).
  // Each line of the cell text gets a leading space, and the last one ends with a newline as well.
  EXPECT_EQ(engine_->hud.statusLabel->text(),
            " Feld 6:3   Zelle 50:30   Pixel 100:60\n Tiles: Ebene 0: Erde (25)\n Wasser: 1.00\n Boden: nass\n");
  EXPECT_EQ(engine_->hud.statusLabel->x(), 60);
  // Four text lines of 17 pixels each plus 8 pixels of padding.
  EXPECT_EQ(engine_->hud.statusLabel->height(), 17 * 4 + 8);
}
TEST_F(ToolbarMouse, TheInfoPanelShowsTheSimulationsGermanCellText) {
  // The resize must come before allocate, which takes the world as its argument.
  g_world->resize(64, 32);  // a small world for a simulation of its own
  auto simulation = std::make_unique<Simulation>();
  simulation->allocate(*g_world);
  simulation->core.placeWater(50, 30, 1.0f);
  g_ca = simulation.get();
  clickTool("Info (Pfeil)");
  click({101, 61});
  engine_->hud.drawInfoPanel(*g_ca, *g_world, engine_->pointer.infoCell, engine_->toolbar.showToolbar);
  // The local simulation is destroyed at the end of this test, so the pointer goes back to the
  // fixture's one first.
  g_ca = &simulation_;
  const std::string text = engine_->hud.statusLabel->text();
  // rfind with position 0 can match only at the start, so this checks a prefix. What follows
  // "Chunk " is left open.
  EXPECT_EQ(text.rfind(" Feld 6:3   Zelle 50:30   Pixel 100:60\n Tiles: keine\n Zelle: Wasser 1.0000, Chunk ", 0), 0u) << text;
}
}  // namespace
