// Termination signals as a flag the frame loop and the Lua line hook read, the watchdog that makes the
// exit save when the main thread does not and counts the end's running time and its saves' progress, and
// the rule for further signals.
#include "platform/TerminationSignals.h"

#include <semaphore.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <optional>
#include <thread>

#include "util/SaveProgress.h"

namespace tn {

namespace {

constexpr long kNotYet = -1;

std::atomic<int> g_signalsSeen{0};
std::atomic<long> g_endBeganSecond{kNotYet};  // the first signal or the orderly end, whichever came first
std::atomic<bool> g_orderlyEnd{false};
std::atomic<bool> g_saveBeforeTheEnd{false};
std::atomic<bool> g_exitSaveClaimed{false};
std::atomic<bool> g_exitSaveFinished{false};
std::atomic<int> g_endStatus{1};
std::atomic<void (*)()> g_callback{nullptr};
// The end's running time since its saves last wrote (or since it began), as the watchdog counts it
// while it watches.
std::atomic<bool> g_watching{false};
std::atomic<long long> g_msWithoutProgress{0};

// The watchdog sleeps on this; sem_post is async-signal-safe.
sem_t g_wake;
const bool g_wakeReady = sem_init(&g_wake, 0, 0) == 0;
std::atomic<bool> g_watchdogStop{false};
std::thread g_watchdog;
std::thread g_rescuer;

enum IdleHold : int { kNoHold = 0, kIdle = 1, kBorrowed = 2 };
std::atomic<int> g_idleHold{kNoHold};

long MonotonicSecond() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);  // async-signal-safe
  return long(now.tv_sec);
}

void NoteEndBegan() {
  long notYet = kNotYet;
  g_endBeganSecond.compare_exchange_strong(notYet, MonotonicSecond());
}

bool EndHangs() {
  if (g_watching.load()) return g_msWithoutProgress.load() >= kHungEndSeconds * 1000LL;
  // No watchdog yet (the start): no edit of this run can be lost, the plain clock serves.
  const long began = g_endBeganSecond.load();
  return began != kNotYet && MonotonicSecond() - began >= kHungEndSeconds;
}

extern "C" void OnTerminationSignal(int signal) {
  if (g_signalsSeen.fetch_add(1) == 0) {
    NoteEndBegan();
    if (auto callback = g_callback.load()) callback();
    sem_post(&g_wake);
    return;
  }
  switch (FurtherSignalNow()) {
    case FurtherSignal::Ignored:  // it would only cut the save short
      return;
    case FurtherSignal::EndsWithEndStatus:
      _exit(g_endStatus.load());
    case FurtherSignal::EndsHung:
      std::signal(signal, SIG_DFL);
      std::raise(signal);
      return;
  }
}

// Sleeps until the semaphore is posted or, with a deadline, until then; false when the deadline passed.
bool WaitForWake(const timespec* deadline) {
  for (;;) {
    const int result = deadline ? sem_clockwait(&g_wake, CLOCK_MONOTONIC, deadline) : sem_wait(&g_wake);
    if (result == 0) return true;
    if (errno != EINTR) return false;
  }
}

timespec DeadlineAfter(std::chrono::milliseconds wait) {
  timespec deadline{};
  clock_gettime(CLOCK_MONOTONIC, &deadline);
  const long long nanos = deadline.tv_nsec + std::chrono::nanoseconds(wait).count();
  deadline.tv_sec += time_t(nanos / 1000000000);
  deadline.tv_nsec = long(nanos % 1000000000);
  return deadline;
}

// The watch due now, if any: the signal not taken up in time, or the end not come to its save in time
// (whatever holds it up before its save, a thread that does not stop say, the world is saved).
// endSeen: the running time when the end (after the shutdown command's save) was seen.
std::optional<EndStage> DueWatch(std::chrono::milliseconds running, std::optional<std::chrono::milliseconds> endSeen,
                                 std::chrono::milliseconds endToSave) {
  if (!g_orderlyEnd.load()) {
    if (running >= std::chrono::seconds(kWatchdogGraceSeconds)) return EndStage::NotTakenUp;
  } else if (endSeen && !g_exitSaveClaimed.load() && running - *endSeen >= endToSave) {
    return EndStage::SaveNotBegun;
  }
  return std::nullopt;
}

void WatchOverTheEnd(const std::function<void(EndStage)>& rescue, const WatchdogTiming& timing) {
  // Woken by the first signal, the orderly end, the claim of the exit save and the stop, each after
  // its flag is set.
  while (g_signalsSeen.load() == 0 && !g_orderlyEnd.load() && !g_watchdogStop.load()) WaitForWake(nullptr);
  using std::chrono::milliseconds;
  auto last = timing.now();
  milliseconds running{0};
  std::optional<milliseconds> endSeen;  // the running time when the orderly end was seen
  std::uint64_t savedBytes = SavedBytesSoFar();
  milliseconds lastProgress{0};  // the running time when a save was last seen writing
  bool rescued = false;
  while (!g_watchdogStop.load()) {
    if (!endSeen && g_orderlyEnd.load() && !g_saveBeforeTheEnd.load()) endSeen = running;
    if (!rescued) {
      if (const std::optional<EndStage> stage = DueWatch(running, endSeen, timing.endToSave)) {
        // On a thread of its own, so that the end's time goes on counting while the rescue saves.
        rescued = true;
        g_rescuer = std::thread([rescue, stage = *stage] { rescue(stage); });
      }
    }
    const timespec deadline = DeadlineAfter(timing.tick);
    WaitForWake(&deadline);
    const auto now = timing.now();
    running += std::clamp(std::chrono::duration_cast<milliseconds>(now - last), milliseconds(0), kLongestTick);
    last = now;
    if (const std::uint64_t bytes = SavedBytesSoFar(); bytes != savedBytes) {
      savedBytes = bytes;
      lastProgress = running;
    }
    g_msWithoutProgress = (running - lastProgress).count();
  }
}

}  // namespace

void InstallTerminationSignals() {
  struct sigaction action = {};
  action.sa_handler = OnTerminationSignal;
  sigemptyset(&action.sa_mask);
  for (int signal : {SIGTERM, SIGINT, SIGHUP}) sigaction(signal, &action, nullptr);
}

bool TerminationRequested() { return g_signalsSeen.load() > 0; }

void SetTerminationCallback(void (*callback)()) { g_callback = callback; }

void SetTerminationRequested(bool requested) {
  g_signalsSeen = requested ? 1 : 0;
  g_endBeganSecond = kNotYet;
  g_orderlyEnd = false;
  g_saveBeforeTheEnd = false;
  g_exitSaveClaimed = false;
  g_exitSaveFinished = false;
  g_endStatus = 1;
  g_msWithoutProgress = 0;
}

void BeginOrderlyEnd() {
  NoteEndBegan();
  g_orderlyEnd = true;
  if (g_wakeReady) sem_post(&g_wake);
}

bool OrderlyEndBegun() { return g_orderlyEnd.load(); }

SaveBeforeTheEnd::SaveBeforeTheEnd() {
  g_saveBeforeTheEnd = true;  // before the end: the watchdog must not start the end's clock meanwhile
  BeginOrderlyEnd();
}

SaveBeforeTheEnd::~SaveBeforeTheEnd() { g_saveBeforeTheEnd = false; }

bool ClaimExitSave() {
  const bool first = !g_exitSaveClaimed.exchange(true);
  if (first && g_wakeReady) sem_post(&g_wake);
  return first;
}

bool ExitSaveClaimed() { return g_exitSaveClaimed.load(); }

void FinishExitSave(int status) {
  g_endStatus = status;  // before the flag: a signal that sees the flag finds the status
  g_exitSaveFinished = true;
}

FurtherSignal FurtherSignalNow() {
  if (g_exitSaveFinished.load()) return FurtherSignal::EndsWithEndStatus;
  return EndHangs() ? FurtherSignal::EndsHung : FurtherSignal::Ignored;
}

int EndStatus() { return g_endStatus.load(); }

void StartTerminationWatchdog(std::function<void(EndStage)> rescue, WatchdogTiming timing) {
  if (g_watchdog.joinable() || !g_wakeReady) return;
  g_watchdogStop = false;
  g_msWithoutProgress = 0;
  g_watching = true;
  g_watchdog = std::thread([rescue = std::move(rescue), timing] { WatchOverTheEnd(rescue, timing); });
  // A signal that came before the thread ran has already posted the semaphore.
}

void StopTerminationWatchdog() {
  if (!g_watchdog.joinable()) return;
  g_watchdogStop = true;
  sem_post(&g_wake);
  g_watchdog.join();
  // A rescue still running returns now: the main thread has begun the end and claimed its save.
  if (g_rescuer.joinable()) g_rescuer.join();
  g_watching = false;
}

IdleUnderLock::IdleUnderLock() { g_idleHold.store(kIdle); }

IdleUnderLock::~IdleUnderLock() {
  int idle = kIdle;
  if (g_idleHold.compare_exchange_strong(idle, kNoHold)) return;
  // The watchdog saves under this thread's hold and then ends the process: the world must stay as it is.
  for (;;) std::this_thread::sleep_for(std::chrono::seconds(1));
}

bool BorrowIdleHold() {
  int idle = kIdle;
  return g_idleHold.compare_exchange_strong(idle, kBorrowed);
}

}  // namespace tn
