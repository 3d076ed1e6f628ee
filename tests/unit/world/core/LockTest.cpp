// The simulation lock: locked entries, execute, nesting, and the tick giving way to waiting commands.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <functional>
#include <thread>

#include "CoreWorld.h"
#include "StateAccess.h"

using tn::test::AnimalsOf;

// Tests how commands and ticks share the simulation mutex. execute() runs a command while holding
// it and lets it go afterwards, even if the command throws, and step() holds back as long as the
// waiters count is above zero. SimulationLockIsFree tries the mutex from a second thread, since a
// try by the owning thread would say nothing about others. The last tests cover the CA base class,
// which runs commands without a lock, and the global pointer.
TEST(SimulationLock, ExecuteRunsTheCommandUnderTheLock) {
  CoreWorld w(2, 2);
  bool heldInside = false;
  w.ca->execute([&] { heldInside = !SimulationLockIsFree(*w.ca); });
  EXPECT_TRUE(heldInside);
  EXPECT_TRUE(SimulationLockIsFree(*w.ca));
}

// The operations inside the command take the lock again on the same thread, so it must allow
// nesting. The second thread ticks without pause to compete for it. A deadlock would show as a
// test that hangs, not as a failed check.
TEST(SimulationLock, ACommandMayCallLockedOperationsWithoutDeadlock) {
  CoreWorld w(2, 2);
  Simulation& ca = *w.ca;
  std::atomic<bool> running{true};
  std::thread water([&] {
    while (running) ca.step();
  });
  for (int i = 0; i < 50; ++i) {
    ca.execute([&] {
      ca.setYearFraction(0.5);
      ca.setTimeOfDay(0.25);
      ca.setImmigration(false);
      ca.resetWater(false);
      ca.clear();
    });
  }
  // Must come before join(), or the ticking loop would never end.
  running = false;
  water.join();
  // clear() runs after setImmigration(false) in the command, so the 0 also shows that a reset
  // keeps this switch.
  EXPECT_EQ(AnimalsOf(ca.animals).immigrationOn, 0);
  // Nested entries have to take back each announcement they make; a count left above zero would
  // stall later ticks.
  EXPECT_EQ(CoreOf(ca.core).simLock.waiters.load(), 0);
}

// Calling an empty std::function throws bad_function_call. The step() at the end is the real proof
// of recovery: with a waiter left over it would block, and the tick counter would not reach 1.
TEST(SimulationLock, EmptyCommandThrowsAndTheLockStaysUsable) {
  CoreWorld w(2, 2);
  EXPECT_THROW(w.ca->execute(CA::Command()), std::bad_function_call);
  EXPECT_TRUE(SimulationLockIsFree(*w.ca));
  EXPECT_EQ(CoreOf(w.ca->core).simLock.waiters.load(), 0);
  w.ca->step();
  EXPECT_EQ(CoreOf(w.ca->core).clockStore.tickCounter, 1u);
}

// The exception passes through to the caller, and the lock has to be released on the way out.
TEST(SimulationLock, ACommandThatThrowsReleasesTheLock) {
  CoreWorld w(2, 2);
  EXPECT_THROW(w.ca->execute([] { throw std::runtime_error("command failed"); }), std::runtime_error);
  EXPECT_TRUE(SimulationLockIsFree(*w.ca));
}

// Raises the waiters count by hand without taking the mutex, which is the state between a
// command's announcement and its turn.
TEST(SimulationLock, TheTickWaitsWhileACommandIsAnnounced) {
  CoreWorld w(2, 2);
  Simulation& ca = *w.ca;
  CoreOf(ca.core).simLock.waiters.fetch_add(1);
  std::atomic<bool> ticked{false};
  std::thread water([&] {
    ca.step();
    ticked = true;
  });
  // Gives the tick time to go ahead wrongly. A thread that starts late can only make the next
  // check pass, never fail it.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_FALSE(ticked.load());
  // Waiting has to happen before the mutex is taken; a tick that waited while holding it would
  // keep out the very command it waits for.
  EXPECT_TRUE(SimulationLockIsFree(ca));  // the tick has not taken the mutex
  // Lets the tick go on; join() before this line would block for good.
  CoreOf(ca.core).simLock.waiters.fetch_sub(1);
  water.join();
  EXPECT_TRUE(ticked.load());
  EXPECT_EQ(CoreOf(ca.core).clockStore.tickCounter, 1u);
}

TEST(SimulationLock, TheDefaultInterfaceRunsCommandsDirectlyAndOffersNoClock) {
  // Overrides what CA leaves abstract, so that execute() and the three clock getters called below
  // are the base class's own. A new pure virtual function in CA needs an override here too, or
  // Bare cannot be created.
  struct Bare : CA {
    void allocate() override {}
    void freeGrids() override {}
    void clear() override {}
    void step() override {}
    float mass(int, int) override { return 0; }
    uint32_t cloudLayerValue(int, int) override { return 0; }
    bool sampleCloudLayer(int, int, uint32_t[4]) override { return false; }
    uint32_t vegetationColorAtCell(int, int) override { return 0; }
    int vegetationColorAtPixel(int, int, uint32_t[4]) override { return 0; }
    bool buildNextPlantImage() override { return false; }
    void plantImageStats(int&, int&, int&) override {}
    void publishScenes() override {}
    void paintSprites(uint32_t*, int, int, int, int) override {}
    void takeSoundEmitters(std::vector<SoundEmitter>&) override {}
    void copyRainDrops(std::vector<FallingDropView>&) override {}
    bool fetchPumps(std::vector<PumpHoseView>&, int&) override { return false; }
    bool fetchSoilView(std::vector<SoilTileView>&, int&) override { return false; }
    bool cellInfo(int, int, std::string&) override { return false; }
    std::string debugDump(int, int, int) override { return {}; }
    void setSeedVariant(int, int, int) override {}
    int placeAnimals(int, int, int, int, int) override { return 0; }
    int removeAnimals(int, int, int) override { return 0; }
    std::string animalReport(bool) override { return {}; }
    void setImmigration(bool) override {}
    bool fetchSnow(std::vector<SnowPileView>&, int&) override { return false; }
    bool fetchDirtOverlay(std::vector<DirtOverlayCell>&, int&) override { return false; }
    std::string dirtCommand(const Words&) override { return {}; }
    void setTemperatureView(bool) override {}
    bool temperatureViewOn() override { return false; }
    bool fetchTemperatureView(std::vector<int32_t>&, std::vector<uint8_t>&, int&) override { return false; }
    std::string temperatureCommand(const Words&) override { return {}; }
    bool year(int&) override { return false; }
    void copyPlantMarks(std::vector<PlantMarkView>&) override {}
    void setYearFraction(double) override {}
    void setTimeOfDay(double) override {}
    void setTimeStep(double) override {}
    void removeAllPlants() override {}
    void resetWater(bool) override {}
    void saveState(std::vector<uint8_t>&) override {}
    LoadOutcome loadState(const std::vector<uint8_t>&) override { return {LoadOutcome::Result::New, {}}; }
    LoadOutcome loadMap(const std::string&) override { return {LoadOutcome::Result::New, {}}; }
    MapFileWrite saveMap(const std::string&) override { return {false, "no map"}; }
    void takeEvents(std::vector<SeedTileEvent>&) override {}
    bool phaseTimes(PhaseTimes&) override { return false; }
    void resetWaterBaseline() override {}
  } bare;
  CA& ca = bare;
  int calls = 0;
  ca.execute([&] { ++calls; });
  EXPECT_EQ(calls, 1);
  // The empty command throws here as well, so callers see the same error with or without a
  // simulation behind the interface.
  EXPECT_THROW(ca.execute(CA::Command()), std::bad_function_call);
  // The getters report by their return value that there is no clock; the number itself is not
  // checked.
  double value = 0;
  EXPECT_FALSE(ca.yearFraction(value));
  EXPECT_FALSE(ca.totalTime(value));
  EXPECT_FALSE(ca.timeStep(value));
}

// The cast gives the address of the CA part of the object, which is what g_ca holds.
TEST(SimulationLock, GlobalInterfacePointsAtTheOneObject) { EXPECT_EQ(g_ca, static_cast<CA*>(&g_simulation)); }
