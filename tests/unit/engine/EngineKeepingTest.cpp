// The engine's map dialog asks the keeping handed to the engine whether the current map was read whole.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "WorkingDirectory.h"
#include "app/FakeMapKeeping.h"
#include "engine/TarnvelEngine.h"
#include "world/map/Map.h"

namespace tn::test {
namespace {

// Gives the engine a keeping that reports a failed reading, asks the dialog to load another map,
// and checks that this first request only sets a status text and remembers the wanted path.
TEST(EngineKeeping, TheMapDialogAsksTwiceBeforeLeavingAMapNotReadWhole) {
  ScopedWorkingDirectory folder("tn-engine-keeping");
  std::filesystem::create_directories("data/maps");
  // Relative paths follow the current working directory, so the folder object has to exist before
  // these are made.
  std::ofstream("data/maps/Other.map") << "any";
  FakeMapKeeping keeping("the water state is cut short");
  keeping.failed = true;
  TarnvelEngine engine(*g_ca, &keeping);
  engine.map().currentPath = "data/maps/Damaged.map";
  MapDialogPanel& dialog = engine.mapDialog;
  dialog.list = {{"Other", "data/maps/Other.map", 3, 0}};
  dialog.selected = 0;
  // Called once only: the current path must still name Damaged.map afterwards.
  dialog.load(*g_ca, engine.map());
  EXPECT_EQ(dialog.status,
            "Die aktuelle Karte wurde nicht ganz gelesen und wird nicht gespeichert: noch einmal zum Laden.");
  EXPECT_EQ(dialog.confirm, "data/maps/Other.map");
  EXPECT_EQ(engine.map().currentPath, "data/maps/Damaged.map");
}

}  // namespace
}  // namespace tn::test
