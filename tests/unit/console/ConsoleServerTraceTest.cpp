// The log lines of the clients a real TCP console closes or refuses: each kind named once, the rest
// counted into one line when the console stops; ordinary clients leave no line.
#include <gtest/gtest.h>

#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "FileText.h"
#include "app/LoopbackConnect.h"
#include "console/ConsoleServer.h"
#include "console/ConsoleSettings.h"
#include "util/CorvanLog.h"

namespace {

// A loopback client on a plain socket: connects, sends, and reads what comes until the console closes.
class TraceClient {
 public:
  explicit TraceClient(int port) : fd_(tn::test::ConnectToLoopback(port, 0)) {}
  ~TraceClient() {
    if (fd_ >= 0) ::close(fd_);
  }
  TraceClient(const TraceClient&) = delete;
  TraceClient& operator=(const TraceClient&) = delete;

  bool connected() const { return fd_ >= 0; }
  void send(const std::string& bytes) {
    for (std::size_t sent = 0; sent < bytes.size();) {
      const ssize_t n = ::send(fd_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
      if (n <= 0) return;
      sent += std::size_t(n);
    }
  }
  void shutdownSending() { ::shutdown(fd_, SHUT_WR); }
  // Reads until a line end; empty when the console closed first.
  std::string readLine() {
    std::string line;
    char c;
    while (::recv(fd_, &c, 1, 0) == 1) {
      line += c;
      if (c == '\n') break;
    }
    return line;
  }
  std::string readToEnd() {
    std::string text;
    char chunk[4096];
    for (ssize_t n; (n = ::recv(fd_, chunk, sizeof chunk, 0)) > 0;) text.append(chunk, std::size_t(n));
    return text;
  }

 private:
  int fd_;
};

// A console with its frame loop, logging into a file of its own while it lives.
struct TracedConsole {
  std::FILE* log = std::tmpfile();
  std::atomic<int32_t> running{1};
  CommandQueue queue;
  ConsoleServer server;
  std::atomic<bool> done{false};
  std::thread network, frames;

  explicit TracedConsole(std::chrono::milliseconds idleTimeout) : server(running, queue, idleTimeout) {
    CorvanSetLogFile(log);
    server.start(kDefaultConsoleBind, 0);
    network = std::thread([this] { server.run(); });
    frames = std::thread([this] {
      for (; !done; std::this_thread::sleep_for(std::chrono::milliseconds(1))) queue.drain();
    });
  }
  // Stops the console (its count lines are logged then) and returns the whole log.
  std::string stopAndReadLog() {
    if (network.joinable()) {
      queue.close();
      server.stop();
      network.join();
    }
    return tn::test::ReadStreamText(log);
  }
  ~TracedConsole() {
    stopAndReadLog();
    done = true;
    frames.join();
    CorvanSetLogFile(stdout);
    std::fclose(log);
  }
};

int Occurrences(const std::string& text, const std::string& part) {
  int count = 0;
  for (std::size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

TEST(ConsoleServerTrace, EveryClientItClosesOrRefusesIsNamedOnceAndTheRestCounted) {
  constexpr int kClients = 5;
  struct Row {
    const char* name;
    std::chrono::milliseconds idleTimeout;
    int sessionsBefore;   // open sessions that fill the places first
    std::string bytes;    // what each client sends before it reads to the end
    std::string reply;    // what it reads
    const char* named;    // the start of the one line that names a client; null: no line at all
    const char* counted;  // the count line of the other four
  };
  const std::chrono::milliseconds patient = ConsoleServer::kIdleTimeout;
  const Row rows[] = {
      {"http", patient, 0, "GET / HTTP/1.1\r\n\r\n", "", "TCP console: a client (127.0.0.1 port ",
       "TCP console: 4 more clients sent an HTTP request; connections closed"},
      {"long line", patient, 0, std::string(ConsoleServer::kMaxLineBytes + 1, 'x'),
       "Line too long (limit 65536 bytes). Bye!\n", "TCP console: closed the connection of a client (127.0.0.1 port ",
       "TCP console: 4 more connections closed: a line longer than 65536 bytes"},
      {"idle", std::chrono::milliseconds(100), 0, "", "Idle too long. Bye!\n",
       "TCP console: closed the connection of a client (127.0.0.1 port ",
       "TCP console: 4 more connections closed: idle too long"},
      {"too many sessions", patient, 64, "test\n", "Too many connections (limit 64). Bye!\n",
       "TCP console: refused a client (127.0.0.1 port ",
       "TCP console: 4 more clients refused: too many connections (limit 64)"},
      // Ordinary clients: one that quits, one that writes its line and closes its sending side.
      {"quit", patient, 0, "test\nquit\n", "64/32\nDisconnecting from tarnvel. Bye!\n", nullptr, nullptr},
      {"write and close", patient, 0, "test\n", "64/32\n", nullptr, nullptr},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.name);
    TracedConsole console(row.idleTimeout);
    ASSERT_TRUE(console.server.listening());
    std::vector<std::unique_ptr<TraceClient>> open;
    for (int i = 0; i < row.sessionsBefore; ++i) {
      open.push_back(std::make_unique<TraceClient>(console.server.port()));
      open.back()->send("test\n");
      ASSERT_EQ(open.back()->readLine(), "64/32\n") << i;
    }
    for (int i = 0; i < kClients; ++i) {
      TraceClient client(console.server.port());
      ASSERT_TRUE(client.connected());
      client.send(row.bytes);
      if (row.named == nullptr) client.shutdownSending();
      EXPECT_EQ(client.readToEnd(), row.reply) << i;
    }
    const std::string log = console.stopAndReadLog();
    if (row.named == nullptr) {
      EXPECT_EQ(Occurrences(log, "TCP console: "), 0) << log;
      continue;
    }
    EXPECT_EQ(Occurrences(log, row.named), 1) << log;
    EXPECT_EQ(Occurrences(log, std::string(row.counted) + "\n"), 1) << log;
    EXPECT_EQ(Occurrences(log, "TCP console: "), 2) << log;
  }
}

}  // namespace
