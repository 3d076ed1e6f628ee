// The program's end: the bounded wait for the threads, the exit save's claim, the save and the process end.
#include "engine/ProgramEnd.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <thread>

#include "engine/RunState.h"
#include "engine/ThreadExits.h"
#include "util/CorvanLog.h"
#include "util/FileFunctions.h"
#include "world/core/CA.h"
#include "world/core/MapKeeping.h"
#include "world/core/SimulationLock.h"
#include "world/map/Map.h"

namespace {
// How long the end waits for its threads before it saves without them; well inside the watchdog's
// kEndToSaveSeconds.
constexpr auto kThreadsEndPatience = std::chrono::seconds(5);
// The watchdog waits this long for the lock before it saves under a console chunk's hold.
constexpr auto kWatchdogLockPatience = std::chrono::milliseconds(500);
constexpr auto kWatchdogLockPoll = std::chrono::milliseconds(10);
}  // namespace

ProgramEnd::ProgramEnd(CA& simulation, MapKeeping* keeping, const Map& map, const RunState& runState)
    : ca_(simulation), keeping_(keeping), map_(map), runState_(runState) {}

void ProgramEnd::awaitThreads(ThreadExits& exits) {
  if (const std::vector<std::string> stuck = exits.waitForAll(kThreadsEndPatience); !stuck.empty())
    endWithoutThreads(stuck);
}

void ProgramEnd::endWithoutThreads(const std::vector<std::string>& stuck) {
  std::string names;
  for (const std::string& name : stuck) names += (names.empty() ? "" : ", ") + ("'" + name + "'");
  TN_LOG(LogError, "The %s thread did not end within %d s: the map is saved without waiting for it", names.c_str(),
         int(kThreadsEndPatience.count()));
  claimExitSave();
  // The threads still run on the server and the buffers: nothing of the engine is taken down.
  endProcessNow(makeExitSave(false), false);
}

bool ProgramEnd::saveFromMainThread() {
  claimExitSave();
  return makeExitSave(false);
}

void ProgramEnd::claimExitSave() {
  if (tn::ClaimExitSave()) return;
  // The watchdog makes the exit save and ends the process; the world must stay as it is meanwhile.
  for (;;) std::this_thread::sleep_for(std::chrono::seconds(1));
}

bool ProgramEnd::makeExitSave(bool byWatchdog) {
  // A screenplay run leaves the map as it was.
  const bool saved = runState_.demoRunner || saveOnExit(byWatchdog);
  tn::FinishExitSave(endStatus(saved, byWatchdog));
  return saved;
}

bool ProgramEnd::saveOnExit(bool lockHeld) {
  if (keeping_ && keeping_->lastStateLoadFailed()) {
    // Saving now would replace what the file holds with the empty world the failed load left.
    TN_LOG(LogError, "Not saving '%s' on exit: %s", map_.currentPath.c_str(), keeping_->lastStateLoadProblem().c_str());
    // A file left alone keeps its world; under a name the file system refuses none is kept: it is lost.
    return !NameTooLong(map_.currentPath);
  }
  if (lockHeld && keeping_ ? keeping_->saveMapHeld("") : ca_.saveMap("")) return true;
  // The world of this run is lost: the exit status says so (the log names the reason).
  TN_LOG(LogError, "The map could not be saved on exit to '%s'", map_.currentPath.c_str());
  return false;
}

void ProgramEnd::rescue(tn::EndStage stage) {
  if (stage == tn::EndStage::NotTakenUp) {
    TN_LOG(LogWarn, "The program did not begin to end %d s after the termination signal: the watchdog saves",
           tn::kWatchdogGraceSeconds);
  } else {
    TN_LOG(LogWarn, "The end did not come to its exit save %d s after it began: the watchdog saves",
           tn::kEndToSaveSeconds);
  }
  if (!keeping_) return;  // nothing to lend the lock: the main thread's own end saves
  // The main thread got going after all: it began the end, or it makes the exit save.
  const auto mainGotGoing = [stage] {
    return stage == tn::EndStage::NotTakenUp ? tn::OrderlyEndBegun() : tn::ExitSaveClaimed();
  };
  SimulationLock& lock = keeping_->simulationLock();
  // Announced, so that no tick begins while the watchdog waits for the lock.
  lock.waiters.fetch_add(1);
  const auto start = std::chrono::steady_clock::now();
  for (;;) {
    if (mainGotGoing()) break;
    if (lock.mutex.try_lock()) {
      lock.waiters.fetch_sub(1);
      if (!mainGotGoing()) endFromWatchdog();
      lock.mutex.unlock();
      return;
    }
    // The main thread holds the lock inside a console chunk (a long library call): the world stands still.
    if (std::chrono::steady_clock::now() - start >= kWatchdogLockPatience && tn::BorrowIdleHold()) {
      lock.waiters.fetch_sub(1);
      endFromWatchdog();
      return;
    }
    std::this_thread::sleep_for(kWatchdogLockPoll);
  }
  lock.waiters.fetch_sub(1);
}

void ProgramEnd::endFromWatchdog() {
  if (!tn::ClaimExitSave()) return;
  endProcessNow(makeExitSave(true), true);
}

void ProgramEnd::endProcessNow(bool saved, bool byWatchdog) {
  // No exit handlers: the main thread, or another, is still somewhere inside the program.
  std::fflush(stdout);
  std::fflush(stderr);
  std::_Exit(endStatus(saved, byWatchdog));
}

int ProgramEnd::endStatus(bool saved, bool byWatchdog) const {
  if (!saved) return 1;
  if (!runState_.demoRunner) return 0;
  // The main thread writes the screenplay's state: the watchdog takes its end for one not played to the end.
  if (byWatchdog) return runState_.demoRunner->testMode() ? 1 : 0;
  return runState_.demoRunner->exitStatus();
}
