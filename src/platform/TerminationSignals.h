// SIGTERM, SIGINT and SIGHUP end the program in order: the first asks the frame loop to save and
// close (and stops a running console script); a watchdog thread makes the exit save itself when the
// main thread does not take the request up in time, or when an end that has begun does not come to its
// save in time. Further signals change nothing until the exit save is written or has failed (then they
// end the process with the status the end has), or until the end has run kHungEndSeconds without
// progress, no byte of a save written meanwhile (then they end it at once). Once the watchdog watches,
// the end's time is its own running time: time the process spent stopped (Ctrl+Z, a debugger, a frozen
// cgroup) does not count.
#pragma once

#include <chrono>
#include <functional>

namespace tn {

// How long the main thread has to begin the orderly end after the first signal before the watchdog
// makes the exit save.
constexpr int kWatchdogGraceSeconds = 2;
// How long an end that has begun (by a signal, a key or the shutdown command) may take to begin its
// exit save before the watchdog makes it; the main thread waits for its threads a shorter while. The
// shutdown command's own save does not count.
constexpr int kEndToSaveSeconds = 15;
// How long the end may go without progress (a stalled file system under the exit save) before a further
// signal ends it: a save that still writes, however long it takes, is left to finish.
constexpr int kHungEndSeconds = 30;
// The watchdog reads the clock once a tick while the end runs and counts the time since its last
// reading, at most kLongestTick: a process that stood still meanwhile counts one tick.
constexpr std::chrono::milliseconds kWatchdogTick{250};
constexpr std::chrono::milliseconds kLongestTick{1000};

// Which watch of the end calls the rescue.
enum class EndStage {
  NotTakenUp,   // a termination signal came and the main thread did not begin the end in time
  SaveNotBegun  // the end began and its exit save did not begin in time
};

// Installs the handlers; replaces the ones the window system's library set up.
void InstallTerminationSignals();
// True once a termination signal arrived.
bool TerminationRequested();
// Called inside the signal handler after the first signal (it must be async-signal-safe): stops what
// runs without looking at the flag. One at a time; null for none.
void SetTerminationCallback(void (*callback)());
// For tests: as if a first signal arrived, or back to none.
void SetTerminationRequested(bool requested);

// The main thread has begun the orderly end (the frame loop ended, or the shutdown command saves).
void BeginOrderlyEnd();
bool OrderlyEndBegun();
// The shutdown command's save: the orderly end begins with it (a signal meanwhile is taken up), and the
// end's kEndToSaveSeconds count from the scope's end, so a long save there is not taken for a stall.
class SaveBeforeTheEnd {
 public:
  SaveBeforeTheEnd();
  ~SaveBeforeTheEnd();
  SaveBeforeTheEnd(const SaveBeforeTheEnd&) = delete;
  SaveBeforeTheEnd& operator=(const SaveBeforeTheEnd&) = delete;
};
// The exit save is one: true for the first caller, who makes it; anyone else leaves it to that one.
bool ClaimExitSave();
bool ExitSaveClaimed();
// The exit save is written or has failed (or none is made); status is the exit status the end then has.
// A further signal ends the process at once with it.
void FinishExitSave(int status);

// What a further termination signal does now.
enum class FurtherSignal {
  Ignored,            // the end goes on to its save
  EndsWithEndStatus,  // the exit save is over: the process ends with the status FinishExitSave recorded
  EndsHung            // the end hangs: the process ends by the signal, without its save
};
FurtherSignal FurtherSignalNow();
// The status FinishExitSave recorded.
int EndStatus();

// The watchdog's measures: the wait of the second watch, the tick and the clock it reads (tests pass a
// clock of their own).
struct WatchdogTiming {
  std::chrono::milliseconds endToSave = std::chrono::seconds(kEndToSaveSeconds);
  std::chrono::milliseconds tick = kWatchdogTick;
  std::chrono::steady_clock::time_point (*now)() = std::chrono::steady_clock::now;
};

// Starts the watchdog thread: when the main thread has not begun the orderly end kWatchdogGraceSeconds
// after the first signal, or an end that began has not claimed its exit save endToSave later (both in
// the end's running time), it calls rescue on a thread of its own (rescue saves and ends the process, or
// returns when the main thread got going after all) and goes on counting the end's time and the saves'
// progress (tn::SavedBytesSoFar).
void StartTerminationWatchdog(std::function<void(EndStage)> rescue, WatchdogTiming timing = {});
// Ends the watchdog thread and waits for a rescue that returned (after the orderly end's save).
void StopTerminationWatchdog();

// The calling thread holds the simulation lock but touches no world state while the scope lasts (a
// console chunk: Lua reaches no part of the world). Meanwhile the watchdog may borrow the hold and
// save; a scope whose hold was borrowed does not end, the watchdog ends the process.
class IdleUnderLock {
 public:
  IdleUnderLock();
  ~IdleUnderLock();
  IdleUnderLock(const IdleUnderLock&) = delete;
  IdleUnderLock& operator=(const IdleUnderLock&) = delete;
};
// For the watchdog: true when the main thread sits in an IdleUnderLock scope, which then cannot end
// until the process does.
bool BorrowIdleHold();

}  // namespace tn
