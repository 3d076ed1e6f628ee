// The program's end: the bounded wait for the engine's threads, the one exit save (the main thread's or
// the watchdog's) and the end of the process when the orderly end cannot finish.
#pragma once

#include <string>
#include <vector>

#include "platform/TerminationSignals.h"

class CA;
class Map;
class MapKeeping;
class ThreadExits;
struct RunState;

class ProgramEnd {
 public:
  // keeping guards the exit save of a map not read whole and lends the lock to the watchdog; without it
  // (tests) the exit save goes through the simulation unguarded and the watchdog leaves the save to the
  // main thread.
  ProgramEnd(CA& simulation, MapKeeping* keeping, const Map& map, const RunState& runState);

  // After the frame loop: waits a bounded while for the threads; when some do not stop, saves without
  // them and ends the process.
  void awaitThreads(ThreadExits& exits);
  // The main thread's exit save: claims it (when the watchdog has it, waits for the process to end) and
  // makes it; false when it failed.
  bool saveFromMainThread();
  // The watchdog's exit save when the main thread did not begin the end after a termination signal,
  // or did not come to its save: ends the process, or returns when the main thread got going after all.
  void rescue(tn::EndStage stage);

 private:
  CA& ca_;
  MapKeeping* keeping_;  // not owned; may be null
  const Map& map_;
  const RunState& runState_;

  // The exit save (none after a screenplay or of a map not read whole: the log says why); false when
  // it failed. The caller has claimed it (tn::ClaimExitSave): it is made once. Records the end's exit
  // status for a signal that comes later. byWatchdog: the watchdog makes it, holding the simulation
  // lock or its holder's.
  bool makeExitSave(bool byWatchdog);
  // The map written back, unless it was not read whole; false when the write failed. lockHeld: the
  // caller holds the simulation lock or borrowed its holder's. Its log lines name this function.
  bool saveOnExit(bool lockHeld);
  // The main thread's claim of the exit save; when the watchdog has it, waits for the process to end.
  void claimExitSave();
  // Some of the threads did not stop: saves without them and ends the process.
  [[noreturn]] void endWithoutThreads(const std::vector<std::string>& stuck);
  // Claims the exit save, makes it and ends the process; returns when the main thread has the claim.
  void endFromWatchdog();
  // Ends the process at once with the status of an exit save that was (or was not) made.
  [[noreturn]] void endProcessNow(bool saved, bool byWatchdog);
  // The exit status of an end whose save was (or was not) made: 1 without the save, else the
  // screenplay's (0 without one).
  int endStatus(bool saved, bool byWatchdog) const;
};
