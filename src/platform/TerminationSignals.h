// SIGTERM, SIGINT and SIGHUP end the program in order: the first asks the frame loop to save and
// close (and stops a running console script); a watchdog thread makes the exit save itself when the
// main thread does not take the request up in time, or when an end that has begun does not come to its
// save in time. Further signals change nothing until the exit save is written or has failed, or until
// the end has taken kHungEndSeconds; then they end the process.
#pragma once

#include <chrono>
#include <functional>

namespace tn {

// How long the main thread has to begin the orderly end after the first signal before the watchdog
// makes the exit save.
constexpr int kWatchdogGraceSeconds = 2;
// How long an end that has begun (by a signal, a key or the shutdown command) may take to begin its
// exit save before the watchdog makes it; the main thread waits for its threads a shorter while.
constexpr int kEndToSaveSeconds = 15;
// How long the end may take (a stalled file system under the exit save) before a further signal ends it.
constexpr int kHungEndSeconds = 30;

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
// The exit save is one: true for the first caller, who makes it; anyone else leaves it to that one.
bool ClaimExitSave();
bool ExitSaveClaimed();
// The exit save is written or has failed (or none is made): a further signal ends the process at once.
void FinishExitSave();

// Starts the watchdog thread: when the main thread has not begun the orderly end kWatchdogGraceSeconds
// after the first signal, or an end that began has not claimed its exit save kEndToSaveSeconds later, it
// calls rescue on its own thread (rescue saves and ends the process, or returns when the main thread got
// going after all). endToSave shortens the second watch, for tests.
void StartTerminationWatchdog(std::function<void(EndStage)> rescue,
                              std::chrono::milliseconds endToSave = std::chrono::seconds(kEndToSaveSeconds));
// Ends the watchdog thread (after the orderly end's save).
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
