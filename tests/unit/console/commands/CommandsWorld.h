// A small world for the command tests: a map with full-cell tile shapes, its simulation, an engine object
// without a window, and a "net" parser whose replies the tests read.
#pragma once

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "world/map/Map.h"
#include "engine/TarnvelEngine.h"
#include "TestPaths.h"
#include "TileShapes.h"
#include "WorkingDirectory.h"
#include "simulation/Simulation.h"
#include "console/CmdParser.h"
#include "console/CommandHost.h"
#include "ScopedEnv.h"
#include "console/CommandQueue.h"
#include "world/pumps/PumpIntake.h"
#include "world/core/SimulationRates.h"
#include "world/map/TileKind.h"

namespace tn::test {

// One console line and its exact reply.
struct Reply {
  const char* line;
  const char* reply;
};

class CommandsWorld : public ::testing::Test {
 protected:
  static constexpr int kTilesWide = 8;
  static constexpr int kTilesHigh = 6;

  void SetUp() override {
    map->resize(kTilesWide, kTilesHigh);
    InstallFullCellShapes(*map);
    ca->allocate(*map);
    savedCa_ = g_ca;
    g_ca = ca.get();
    g_world = map.get();
    g_engine = engine.get();
    g_commandHost = &engine->commandHost;
  }

  void TearDown() override {
    // No global may reach the test's map and simulation once they are gone.
    g_world = nullptr;
    g_engine = nullptr;
    g_commandHost = &NoWindowCommandHost();
    g_ca = savedCa_;
    g_sourceRate = savedSourceRate_;
    g_pumpRate = savedPumpRate_;
    g_heatRate = savedHeatRate_;
    g_plantRate = savedPlantRate_;
  }

  // Runs one line as the program does and returns its reply.
  std::string run(const std::string& line) {
    ExecuteCommand(parser, line);
    return parser.console().output();
  }

  void setMass(int x, int y, float m) {
    CoreOf(ca->core).cellMass[y][x] = m;
    CoreOf(ca->core).cellMassNext[y][x] = m;
  }

  std::unique_ptr<TarnvelEngine> engine = std::make_unique<TarnvelEngine>();
  std::unique_ptr<Map> map = std::make_unique<Map>();
  std::unique_ptr<Simulation> ca = std::make_unique<Simulation>();
  // The commands' tests work in temporary folders, where a TCP client's file commands may not reach.
  tn::test::ScopedEnv tcpFiles{"TN_TCP_FILES", "any"};
  CmdParser parser{false};

 private:
  CA* savedCa_ = nullptr;
  float savedSourceRate_ = g_sourceRate;
  float savedPumpRate_ = g_pumpRate;
  float savedHeatRate_ = g_heatRate;
  float savedPlantRate_ = g_plantRate;
};


}  // namespace tn::test
