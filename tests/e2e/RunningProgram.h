// The real program running headless in the background on a free TCP port, for the end-to-end tests.
#pragma once

#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/ProcessRun.h"

namespace tn::test {

// The default map as the build generated it, before any run changed it.
std::string PristineDefaultMap();
// The same landscape with its plants but without animals, for tests that count animals from none.
std::string DefaultMapWithoutAnimals();

// A port nobody listens on right now: the kernel's choice for a socket bound to port 0 and closed again.
int FreePort();

struct ProgramSetup {
  std::vector<std::string> arguments{};  // after the window size and the map
  Environment environment{};             // on top of the null drivers and the port
  std::string workingDir{};              // empty: the test's own
  std::string executable{};              // empty: the build's program
  int port = 0;                          // 0: a free port of its own; else this one, even when it is taken
};

// Starts the program with a 1024 x 768 window on the dummy video and audio drivers, the map at mapPath
// (none: the program's default map) and its own free TCP port. The constructor returns once the program listens on that port (or has
// ended): a port that another program took in the meantime makes it start again on a new one, so no
// test ever talks to another test's program (a port the setup names is kept, taken or not). The
// destructor kills a program that is still running.
class RunningProgram {
 public:
  explicit RunningProgram(const std::string& mapPath, const ProgramSetup& setup = {});

  int port() const { return port_; }
  int pid() const { return process_->pid(); }
  // The exit status once the program ended by itself within the time; nullopt while it still runs.
  std::optional<int> waitForExit(int seconds) { return process_->waitForExit(seconds); }
  // Waits for the end (killed after `seconds`: status -1) and hands over its status and output.
  ProcessResult finish(int seconds) { return process_->finish(seconds); }
  // What the program wrote so far: standard output, then standard error.
  std::string output() const { return process_->out() + process_->err(); }
  bool sendSignal(int signal) { return process_->sendSignal(signal); }
  // Resident memory in KiB from /proc, 0 once the program has ended.
  long residentKiB() const;
  // Waits until the screenplay's scene file (GUI_DEMO_SCENES) names the scene; false when the program
  // ends first or the seconds pass.
  bool waitForScene(const std::string& scenesFile, const std::string& scene, int seconds = 120);

 private:
  static std::vector<std::string> Arguments(const std::string& mapPath, const ProgramSetup& setup);
  static Environment WithDrivers(int port, const Environment& environment);
  // Waits for the console's listening line; false when the port was taken.
  bool listens();

  int port_ = 0;
  std::unique_ptr<ChildProcess> process_;
};

}  // namespace tn::test
