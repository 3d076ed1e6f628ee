// Starting the real program headless in the background for the end-to-end tests.
#include "RunningProgram.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>

#include "FileText.h"
#include "TestPaths.h"
#include "app/LoopbackConnect.h"

namespace tn::test {
namespace {
// A slow start under load still opens the console well within this.
constexpr int kStartPatienceSeconds = 120;
}  // namespace

std::string PristineDefaultMap() { return RuntimeDir() + "/generated/game.map"; }
std::string DefaultMapWithoutAnimals() { return RuntimeDir() + "/generated/game-without-animals.map"; }

// Binding to port 0 lets the kernel pick, and getsockname then reads the choice back into the same
// address. The result is 0 when either call fails.
int FreePort() {
  const int probe = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address = LoopbackAddress(0);
  socklen_t length = sizeof address;
  int port = 0;
  if (bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
      getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
    port = ntohs(address.sin_port);
  }
  // The port has to be released before the program can bind it. From here on another process may
  // grab it, which is why the constructor tries more than once.
  close(probe);
  return port;
}

RunningProgram::RunningProgram(const std::string& mapPath, const ProgramSetup& setup) {
  constexpr int kAttempts = 8;
  for (int attempt = 0; attempt < kAttempts; ++attempt) {
    port_ = setup.port != 0 ? setup.port : FreePort();
    process_ = std::make_unique<ChildProcess>(setup.executable.empty() ? TN_EXECUTABLE : setup.executable,
                                              Arguments(mapPath, setup),
                                              WithDrivers(port_, setup.environment), setup.workingDir);
    // A port named by the setup gets a single attempt, whatever listens() reports; only ports from
    // FreePort are exchanged for new ones.
    if (listens() || setup.port != 0) return;
    // Ends the child that got no port before the next attempt replaces process_.
    process_->finish(0);
  }
}

// Polls the child's output every 20 ms. Only the "cannot listen" line gives false and so leads to
// another attempt.
bool RunningProgram::listens() {
  const std::string listening = "TCP console listening on ";
  // The line break closes the number: port 4000 is not found in " port 40001".
  const std::string onPort = " port " + std::to_string(port_) + "\n";
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(kStartPatienceSeconds);
  while (std::chrono::steady_clock::now() < deadline) {
    const std::string text = output();
    if (text.find(listening) != std::string::npos && text.find(onPort) != std::string::npos) return true;
    if (text.find("TCP console: cannot listen") != std::string::npos) return false;
    // Tests whether there is an exit status, not its value, so an exit with 0 counts as ended too.
    if (process_->waitForExit(0)) return true;  // ended before its console opened: the test looks at why
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  // Running out of patience also counts as true, so a slow start is not repeated on another port.
  return true;
}

std::vector<std::string> RunningProgram::Arguments(const std::string& mapPath, const ProgramSetup& setup) {
  std::vector<std::string> arguments{"--window-size", "1024x768"};
  if (!mapPath.empty()) arguments.insert(arguments.end(), {"--load", mapPath});
  arguments.insert(arguments.end(), setup.arguments.begin(), setup.arguments.end());
  return arguments;
}

Environment RunningProgram::WithDrivers(int port, const Environment& environment) {
  // The tests keep their maps and pictures in temporary folders, outside the program's own; a test of
  // the confinement sets TN_TCP_FILES to an empty value.
  Environment all{{"SDL_VIDEODRIVER", "dummy"},
                  {"SDL_AUDIODRIVER", "dummy"},
                  {"TN_PORT", std::to_string(port)},
                  {"TN_TCP_FILES", "any"}};
  // A name that is also among the defaults then stands twice in the list, the setup's entry last.
  all.insert(all.end(), environment.begin(), environment.end());
  return all;
}

long RunningProgram::residentKiB() const {
  const std::string status = ReadFileText("/proc/" + std::to_string(process_->pid()) + "/status");
  const std::size_t at = status.find("VmRSS:");
  // The 6 skips "VmRSS:"; atol passes over the blanks and stops at the unit, so "VmRSS:   5120 kB"
  // gives 5120.
  return at == std::string::npos ? 0 : std::atol(status.c_str() + at + 6);
}

bool RunningProgram::waitForScene(const std::string& scenesFile, const std::string& scene, int seconds) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  while (std::chrono::steady_clock::now() < deadline) {
    // The tab and line break around the name make it match a whole entry: "Los" is found in
    // "0\tLos\n" but not in "0\tLosfahren\n".
    if (ReadFileText(scenesFile).find("\t" + scene + "\n") != std::string::npos) return true;
    if (waitForExit(0)) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
  }
  return false;
}

}  // namespace tn::test
