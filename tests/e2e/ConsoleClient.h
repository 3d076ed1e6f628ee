// A TCP client for the running program's console, for the end-to-end tests.
#pragma once

#include <chrono>
#include <string>

namespace tn::test {

// How long the answer to a line that its 3 s budget stops may take: a margin that a busy machine's
// latency does not eat, and still far below the 20 s and more of the hangs the budget guards against.
constexpr std::chrono::seconds kBudgetedAnswerLimit{15};

// One TCP connection to the console. Every wait has a generous limit so that a hang fails the test
// instead of blocking it; no test depends on how fast an answer comes.
class ConsoleClient {
 public:
  static constexpr int kPatienceMs = 60000;

  // Connects to 127.0.0.1:port, trying again while the program is still starting.
  explicit ConsoleClient(int port);
  ~ConsoleClient();
  ConsoleClient(const ConsoleClient&) = delete;
  ConsoleClient& operator=(const ConsoleClient&) = delete;

  bool connected() const { return fd_ >= 0; }
  void send(const std::string& bytes);
  // Reads until the received text holds `text`, the peer closes, or the patience runs out; returns what
  // came up to and including `text` (everything when it never came) and keeps the rest for the next read.
  std::string readUntil(const std::string& text);
  // Reads until the peer closes the connection, then closes this end; false when it stayed open past
  // the patience.
  bool readToClose(std::string& text);

  // The reply of one command line. A help line whose known reply marks the end follows each command
  // (a reply may be empty, and the protocol has no prompt). "<no reply>" leads when the connection
  // broke or nothing came in time.
  std::string command(const std::string& line);
  // Sends a line that ends the connection and returns everything up to its close.
  std::string lastCommand(const std::string& line);

 private:
  // Reads until `text` is among the received bytes; false when the peer closed or the patience ran out.
  bool readThrough(const std::string& text);
  bool readSome(int waitMs);

  int fd_ = -1;
  bool closed_ = false;
  std::string received_;
};

}  // namespace tn::test
