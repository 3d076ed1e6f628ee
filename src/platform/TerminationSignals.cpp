// Termination signals as a flag the frame loop and the Lua line hook read; a signal after an unheard first is final.
#include "platform/TerminationSignals.h"

#include <time.h>

#include <atomic>
#include <csignal>

namespace tn {

namespace {

std::atomic<int> g_signalsSeen{0};
std::atomic<bool> g_acknowledged{false};
std::atomic<long> g_firstSignalSecond{0};
std::atomic<void (*)()> g_callback{nullptr};

long MonotonicSecond() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);  // async-signal-safe
  return long(now.tv_sec);
}

extern "C" void OnTerminationSignal(int signal) {
  if (g_signalsSeen.fetch_add(1) == 0) {
    g_firstSignalSecond = MonotonicSecond();
    if (auto callback = g_callback.load()) callback();
    return;
  }
  // Signals soon after the first, or while the program ends in order, would only cut its save short.
  if (g_acknowledged.load() || MonotonicSecond() - g_firstSignalSecond.load() < kUnheardSeconds) return;
  std::signal(signal, SIG_DFL);
  std::raise(signal);
}

}  // namespace

void InstallTerminationSignals() {
  struct sigaction action = {};
  action.sa_handler = OnTerminationSignal;
  sigemptyset(&action.sa_mask);
  for (int signal : {SIGTERM, SIGINT, SIGHUP}) sigaction(signal, &action, nullptr);
}

bool TerminationRequested() { return g_signalsSeen.load() > 0; }

void AcknowledgeTermination() { g_acknowledged = true; }

void SetTerminationCallback(void (*callback)()) { g_callback = callback; }

void SetTerminationRequested(bool requested) {
  g_signalsSeen = requested ? 1 : 0;
  g_acknowledged = false;
}

}  // namespace tn
