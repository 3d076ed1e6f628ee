// The real program running headless in the background on a free port, and a TCP client for its console.
#pragma once

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <future>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "ProcessRun.h"
#include "TestPaths.h"

namespace tn::test {

// The default map as the build generated it, before any run changed it.
inline std::string PristineDefaultMap() { return RuntimeDir() + "/generated/game.map"; }

// A port nobody listens on right now: the system picks it for a socket that is closed again.
inline int FreePort() {
  const int probe = socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address);
  socklen_t length = sizeof address;
  getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length);
  close(probe);
  return ntohs(address.sin_port);
}

class RunningProgram {
 public:
  // Starts the program in its own working folder with the null drivers, a 1024 x 768 window and the map.
  RunningProgram(const std::string& map, const std::string& workingDir)
      : port_(FreePort()),
        result_(std::async(std::launch::async, [this, map, workingDir] {
          return RunProcess(TN_EXECUTABLE, {"--window-size", "1024x768", "--load", map},
                            {{"SDL_VIDEODRIVER", "dummy"}, {"SDL_AUDIODRIVER", "dummy"}, {"TN_PORT", std::to_string(port_)}},
                            workingDir, 180);
        })) {}
  ~RunningProgram() {
    if (result_.valid()) result_.wait();
  }
  RunningProgram(const RunningProgram&) = delete;
  RunningProgram& operator=(const RunningProgram&) = delete;

  int port() const { return port_; }
  // Waits for the program to end (it is killed after three minutes: status -1).
  ProcessResult finish() { return result_.get(); }

 private:
  int port_;
  std::future<ProcessResult> result_;
};

// One TCP connection to the console. Every wait has a generous limit so that a hang fails the test
// instead of blocking it; no test depends on how fast an answer comes.
class ConsoleClient {
 public:
  static constexpr int kPatienceMs = 60000;

  // Connects, trying again while the program is still starting.
  explicit ConsoleClient(int port) {
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(kPatienceMs);
    while (std::chrono::steady_clock::now() < deadline) {
      fd_ = socket(AF_INET, SOCK_STREAM, 0);
      sockaddr_in address{};
      address.sin_family = AF_INET;
      address.sin_port = htons(uint16_t(port));
      address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      if (connect(fd_, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) return;
      close(fd_);
      fd_ = -1;
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
  }
  ~ConsoleClient() {
    if (fd_ >= 0) close(fd_);
  }
  ConsoleClient(const ConsoleClient&) = delete;
  ConsoleClient& operator=(const ConsoleClient&) = delete;

  bool connected() const { return fd_ >= 0; }
  void send(const std::string& bytes) {
    size_t sent = 0;
    while (sent < bytes.size()) {
      const ssize_t n = ::send(fd_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
      if (n <= 0) return;
      sent += size_t(n);
    }
  }
  // Reads until the received text holds `text`, the peer closes, or the patience runs out; returns
  // everything received so far and keeps nothing back.
  std::string readUntil(const std::string& text) {
    while (received_.find(text) == std::string::npos && readSome()) {
    }
    return std::exchange(received_, std::string());
  }
  // Reads until the peer closes the connection; false when it stays open past the patience.
  bool readToClose(std::string& text) {
    while (readSome()) {
    }
    text = std::exchange(received_, std::string());
    return closed_;
  }

 private:
  bool readSome() {
    if (fd_ < 0 || closed_) return false;
    pollfd waiting{fd_, POLLIN, 0};
    if (poll(&waiting, 1, kPatienceMs) <= 0) return false;
    char buffer[65536];
    const ssize_t n = recv(fd_, buffer, sizeof buffer, 0);
    if (n <= 0) {
      closed_ = true;
      return false;
    }
    received_.append(buffer, size_t(n));
    return true;
  }

  int fd_ = -1;
  bool closed_ = false;
  std::string received_;
};

}  // namespace tn::test
