// Termination signals as a flag the frame loop and the Lua line hook read, the watchdog that makes the
// exit save when the main thread does not, and the rule for further signals.
#include "platform/TerminationSignals.h"

#include <semaphore.h>
#include <time.h>

#include <atomic>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <thread>

namespace tn {

namespace {

constexpr long kNotYet = -1;

std::atomic<int> g_signalsSeen{0};
std::atomic<long> g_endBeganSecond{kNotYet};  // the first signal or the orderly end, whichever came first
std::atomic<bool> g_orderlyEnd{false};
std::atomic<bool> g_exitSaveClaimed{false};
std::atomic<bool> g_exitSaveFinished{false};
std::atomic<void (*)()> g_callback{nullptr};

// The watchdog sleeps on this; sem_post is async-signal-safe.
sem_t g_wake;
const bool g_wakeReady = sem_init(&g_wake, 0, 0) == 0;
std::atomic<bool> g_watchdogStop{false};
std::thread g_watchdog;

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

extern "C" void OnTerminationSignal(int signal) {
  if (g_signalsSeen.fetch_add(1) == 0) {
    NoteEndBegan();
    if (auto callback = g_callback.load()) callback();
    sem_post(&g_wake);
    return;
  }
  // Before the exit save is over a further signal would only cut it short, unless the end hangs.
  const long began = g_endBeganSecond.load();
  const bool hung = began != kNotYet && MonotonicSecond() - began >= kHungEndSeconds;
  if (!g_exitSaveFinished.load() && !hung) return;
  std::signal(signal, SIG_DFL);
  std::raise(signal);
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

// Sleeps until `done` holds, the watchdog is stopped or the wait is over; true when `done` holds.
template <typename Done>
bool WaitUntil(Done done, std::chrono::milliseconds wait) {
  const timespec deadline = DeadlineAfter(wait);
  while (!done() && !g_watchdogStop.load())
    if (!WaitForWake(&deadline)) break;
  return done();
}

void WatchOverTheEnd(const std::function<void(EndStage)>& rescue, std::chrono::milliseconds endToSave) {
  // Woken by the first signal, the orderly end, the claim of the exit save and the stop, each after
  // its flag is set.
  while (g_signalsSeen.load() == 0 && !g_orderlyEnd.load() && !g_watchdogStop.load()) WaitForWake(nullptr);
  if (g_watchdogStop.load()) return;
  if (!WaitUntil([] { return g_orderlyEnd.load(); }, std::chrono::seconds(kWatchdogGraceSeconds))) {
    if (!g_watchdogStop.load()) rescue(EndStage::NotTakenUp);
    return;
  }
  // The end has begun; whatever holds it up before its save (a thread that does not stop, say), the
  // world is saved.
  if (!WaitUntil([] { return g_exitSaveClaimed.load(); }, endToSave) && !g_watchdogStop.load())
    rescue(EndStage::SaveNotBegun);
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
  g_exitSaveClaimed = false;
  g_exitSaveFinished = false;
}

void BeginOrderlyEnd() {
  NoteEndBegan();
  g_orderlyEnd = true;
  if (g_wakeReady) sem_post(&g_wake);
}

bool OrderlyEndBegun() { return g_orderlyEnd.load(); }

bool ClaimExitSave() {
  const bool first = !g_exitSaveClaimed.exchange(true);
  if (first && g_wakeReady) sem_post(&g_wake);
  return first;
}

bool ExitSaveClaimed() { return g_exitSaveClaimed.load(); }

void FinishExitSave() { g_exitSaveFinished = true; }

void StartTerminationWatchdog(std::function<void(EndStage)> rescue, std::chrono::milliseconds endToSave) {
  if (g_watchdog.joinable() || !g_wakeReady) return;
  g_watchdogStop = false;
  g_watchdog = std::thread([rescue = std::move(rescue), endToSave] { WatchOverTheEnd(rescue, endToSave); });
  // A signal that came before the thread ran has already posted the semaphore.
}

void StopTerminationWatchdog() {
  if (!g_watchdog.joinable()) return;
  g_watchdogStop = true;
  sem_post(&g_wake);
  g_watchdog.join();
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
