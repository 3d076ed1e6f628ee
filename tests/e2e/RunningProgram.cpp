// Starting the real program headless in the background for the end-to-end tests.
#include "RunningProgram.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "TestPaths.h"

namespace tn::test {

std::string PristineDefaultMap() { return RuntimeDir() + "/generated/game.map"; }

int FreePort() {
  const int probe = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = 0;
  socklen_t length = sizeof address;
  int port = 0;
  if (bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
      getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
    port = ntohs(address.sin_port);
  }
  close(probe);
  return port;
}

RunningProgram::RunningProgram(const std::string& mapPath, const ProgramSetup& setup)
    : port_(FreePort()),
      process_(setup.executable.empty() ? TN_EXECUTABLE : setup.executable, Arguments(mapPath, setup), WithDrivers(port_, setup.environment), setup.workingDir) {}

std::vector<std::string> RunningProgram::Arguments(const std::string& mapPath, const ProgramSetup& setup) {
  std::vector<std::string> arguments{"--window-size", "1024x768", "--load", mapPath};
  arguments.insert(arguments.end(), setup.arguments.begin(), setup.arguments.end());
  return arguments;
}

Environment RunningProgram::WithDrivers(int port, const Environment& environment) {
  Environment all{{"SDL_VIDEODRIVER", "dummy"}, {"SDL_AUDIODRIVER", "dummy"}, {"TN_PORT", std::to_string(port)}};
  all.insert(all.end(), environment.begin(), environment.end());
  return all;
}

}  // namespace tn::test
