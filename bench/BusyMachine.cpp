// The spinning helper processes of the benchmarks under load, and the machine's load average.
#include "BusyMachine.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <thread>

namespace {
// In the helper, a fresh process of a threaded one: only async-signal-safe calls from here on. It starts
// a session of its own (as another program in another terminal would be), one spinner a core in it,
// says so through `ready`, and reaps them once SIGTERM has ended them (it ignores SIGTERM itself).
[[noreturn]] void RunSpinners(unsigned cores, int ready) {
  setsid();
  signal(SIGTERM, SIG_IGN);
  for (unsigned i = 0; i < cores; ++i) {
    if (fork() == 0) {
      signal(SIGTERM, SIG_DFL);
      volatile unsigned long spins = 0;
      for (;;) spins = spins + 1;
    }
  }
  const char byte = 1;
  if (write(ready, &byte, 1) != 1) _exit(1);
  close(ready);
  while (waitpid(-1, nullptr, 0) > 0 || errno == EINTR) {
  }
  _exit(0);
}
}  // namespace

BusyMachine::BusyMachine() {
  const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
  int ready[2];
  if (pipe(ready) != 0) return;
  helper_ = fork();
  if (helper_ == 0) RunSpinners(cores, ready[1]);
  close(ready[1]);
  // Spinning before the timing starts, and a session of their own before the destructor signals it.
  char byte = 0;
  while (helper_ > 0 && read(ready[0], &byte, 1) < 0 && errno == EINTR) {
  }
  close(ready[0]);
  if (helper_ > 0 && byte == 1) spinners_ = int(cores);
}

BusyMachine::~BusyMachine() {
  if (helper_ <= 0) return;
  // The helper leads the spinners' session and process group.
  kill(-helper_, SIGTERM);
  waitpid(helper_, nullptr, 0);
}

double MachineLoad() {
  double load = -1.0;
  if (FILE* file = std::fopen("/proc/loadavg", "r")) {
    if (std::fscanf(file, "%lf", &load) != 1) load = -1.0;
    std::fclose(file);
  }
  return load;
}
