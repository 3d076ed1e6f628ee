// The TCP console: plain text lines in, each command's output lines back, one session per connection.
#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "console/CommandQueue.h"
#include "console/TcpPeerUser.h"

// Life on the engine's side: construct and start() on the main thread before the threads start,
// run() on the "network" thread, and at shutdown CloseCommandQueue(), stop(), then join.
class ConsoleServer {
 public:
  // The longest line a client may send (without its line end); a longer one ends that connection.
  static constexpr std::size_t kMaxLineBytes = 65536;

  // A session that sends no line for this long is closed.
  static constexpr std::chrono::milliseconds kIdleTimeout{std::chrono::minutes(10)};

  // running is the program's flag: a session's "shutdown" clears it, and the server takes no
  // further connection once it is clear. peerUsers tells who runs a client (the kernel, or a test's
  // stand-in).
  explicit ConsoleServer(std::atomic<int32_t>& running, CommandQueue& queue = g_commandQueue,
                         std::chrono::milliseconds idleTimeout = kIdleTimeout,
                         tn::console::PeerUserLookup peerUsers = {});
  ~ConsoleServer();
  ConsoleServer(const ConsoleServer&) = delete;
  ConsoleServer& operator=(const ConsoleServer&) = delete;

  // Opens, binds and listens; port 0 takes any free port. A failure is logged and leaves the
  // program without a TCP console.
  bool start(const std::string& bindAddress, int port);
  bool listening() const;
  // The port actually bound (0 when not listening).
  int port() const;

  // Serves connections on the calling thread until stop() or until no connection is left to serve;
  // accepting, and asking who runs each client, happen meanwhile on a thread of its own.
  void run();
  // From any thread: accepts nothing more and closes every open session, so run() returns even
  // while clients stay connected. Lines still waiting for the main thread need the queue closed first.
  void stop();

 private:
  class Impl;
  std::unique_ptr<Impl> impl_;
};
