// Another program that keeps every core busy while a benchmark times: one spinning process a core.
#pragma once

#include <sys/types.h>

class BusyMachine {
 public:
  // Starts a helper process in a session of its own (the scheduler weighs it as another program, as
  // a build in another terminal) with one spinning process for each core (hardware_concurrency).
  BusyMachine();
  // Stops and reaps them.
  ~BusyMachine();
  BusyMachine(const BusyMachine&) = delete;
  BusyMachine& operator=(const BusyMachine&) = delete;

  int spinners() const { return spinners_; }

 private:
  pid_t helper_ = -1;
  int spinners_ = 0;
};

// The machine's load average over the last minute (/proc/loadavg), or -1 where it cannot be read.
double MachineLoad();
