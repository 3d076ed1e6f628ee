// Termination signals as a flag the frame loop and the Lua line hook read; the second signal is final.
#include "platform/TerminationSignals.h"

#include <atomic>
#include <csignal>

namespace tn {

namespace {

std::atomic<int> g_signalsSeen{0};

extern "C" void OnTerminationSignal(int signal) {
  if (g_signalsSeen.fetch_add(1) == 0) return;
  // Still running after the first: the program hangs, so the default action ends it.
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

void SetTerminationRequested(bool requested) { g_signalsSeen = requested ? 1 : 0; }

}  // namespace tn
