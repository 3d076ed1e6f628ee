// The real program running headless in the background, and a TCP console connection to it.
#pragma once

#include <sys/types.h>

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tn::test {
// Its own inline namespace: RunningProgram.h has a class of the same name for other tests of this
// program, and the two must not share symbols.
inline namespace commands {

// Starts the program with a 1024 x 768 window on the dummy video driver, the map at mapPath and its
// own free TCP port; stdout and stderr go to a file in a fresh folder. Extra arguments follow those;
// environment entries are set on top of the test's own.
class RunningProgram {
 public:
  explicit RunningProgram(const std::string& mapPath, const std::vector<std::string>& extraArguments = {},
                          const std::vector<std::pair<std::string, std::string>>& environment = {});
  ~RunningProgram();
  RunningProgram(const RunningProgram&) = delete;
  RunningProgram& operator=(const RunningProgram&) = delete;

  int port() const { return port_; }
  const std::string& folder() const { return folder_; }
  // The exit status once the program ended by itself within the time; nullopt when it had to be killed.
  std::optional<int> waitForExit(int seconds);
  // What the program wrote to stdout and stderr so far.
  std::string output() const;

 private:
  pid_t pid_ = -1;
  int port_ = 0;
  std::string folder_;
};

// One TCP console connection. Each command is followed by a help line whose known reply marks the end
// of the command's own reply (a reply may be empty, and the protocol has no prompt).
class ConsoleConnection {
 public:
  // Connects to 127.0.0.1:port, trying again while the program starts (at most about 60 s).
  explicit ConsoleConnection(int port);
  ~ConsoleConnection();
  ConsoleConnection(const ConsoleConnection&) = delete;
  ConsoleConnection& operator=(const ConsoleConnection&) = delete;

  bool connected() const { return socket_ >= 0; }
  // The reply of one command line; "<no reply>" when the connection broke or nothing came in time.
  std::string command(const std::string& line);
  // Sends a line without the end marker and reads until the program closes the connection.
  std::string lastCommand(const std::string& line);

 private:
  bool sendAll(const std::string& text);
  // Reads until the text received ends with the marker or the connection closes.
  std::string readUntil(const std::string& marker);

  int socket_ = -1;
};

}  // namespace commands
}  // namespace tn::test
