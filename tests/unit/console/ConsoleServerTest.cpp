// TCP console over a real loopback socket: replies, line ends, farewells, limits, clients that leave,
// foreign clients, who may connect (another user's client, a client nobody can name) and shutdown.
#include <gtest/gtest.h>

// boost 1.74's asio uses std::exchange without including <utility> under C++20.
#include <utility>

#include <boost/asio.hpp>

#include <sys/socket.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <iterator>
#include <memory>
#include <mutex>
#include <optional>
#include <ostream>
#include <string>
#include <thread>
#include <vector>

#include "app/ForeignUserClient.h"
#include "console/ConsoleServer.h"
#include "console/ConsoleSettings.h"
#include "console/TcpPeerUser.h"

namespace {

namespace asio = boost::asio;
using asio::ip::tcp;

// A blocking client of the console.
class Client {
 public:
  explicit Client(int port, const std::string& address = "127.0.0.1") : socket_(io_) {
    socket_.connect(tcp::endpoint(asio::ip::make_address(address), static_cast<unsigned short>(port)));
  }

  void send(const std::string& bytes) { asio::write(socket_, asio::buffer(bytes)); }
  // Sends nothing more; replies still come.
  void shutdownSending() { socket_.shutdown(tcp::socket::shutdown_send); }
  void close() { socket_.close(); }

  // The next reply line, line end included.
  std::string readLine() {
    boost::system::error_code error;
    const std::size_t length = asio::read_until(socket_, buffer_, '\n', error);
    if (error) return "<" + error.message() + ">";
    std::string line(asio::buffers_begin(buffer_.data()), asio::buffers_begin(buffer_.data()) + length);
    buffer_.consume(length);
    return line;
  }

  // Everything until the server closes the connection.
  std::string readToEnd() {
    boost::system::error_code error;
    asio::read(socket_, buffer_, asio::transfer_all(), error);
    std::string rest(asio::buffers_begin(buffer_.data()), asio::buffers_end(buffer_.data()));
    buffer_.consume(rest.size());
    return rest;
  }

 private:
  asio::io_context io_;
  tcp::socket socket_;
  asio::streambuf buffer_;
};

class ConsoleServerTest : public ::testing::Test {
 protected:
  virtual std::string bindAddress() const { return kDefaultConsoleBind; }

  void SetUp() override {
    ASSERT_TRUE(server.start(bindAddress(), 0));
    network = std::thread([this] { server.run(); });
    // Stands in for the frame loop, which drains the queue once a frame.
    mainLoop = std::thread([this] {
      while (!mainLoopDone) {
        if (!mainLoopHeld) ran += queue.drain();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
      }
    });
  }

  void TearDown() override {
    stopServer();
    mainLoopDone = true;
    mainLoop.join();
  }

  // The engine's shutdown order: close the queue, stop the server, join the network thread.
  void stopServer() {
    if (!network.joinable()) return;
    queue.close();
    server.stop();
    network.join();
  }

  std::atomic<int32_t> running{1};
  CommandQueue queue;
  ConsoleServer server{running, queue};
  std::thread network;
  std::thread mainLoop;
  std::atomic<bool> mainLoopDone{false};
  std::atomic<bool> mainLoopHeld{false};  // a long line: the network thread waits in the queue meanwhile
  std::atomic<int> ran{0};  // lines the main loop ran

  // Waits until at least `atLeast` lines ran (a reply reaches its client before the loop counts its
  // line, and a busy machine may hold the loop a while), then until the count stays put for a while;
  // returns it.
  int ranOnceSettled(int atLeast = 0) {
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (ran < atLeast && std::chrono::steady_clock::now() < giveUp)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    int last = -1;
    for (int quiet = 0, wait = 0; quiet < 20 && wait < 3000; ++wait) {
      std::this_thread::sleep_for(std::chrono::milliseconds(5));
      const int now = ran;
      quiet = now == last ? quiet + 1 : 0;
      last = now;
    }
    return last;
  }
};

TEST_F(ConsoleServerTest, AnswersWithTheCommandsOutputLines) {
  Client client(server.port());
  client.send("test\n");
  EXPECT_EQ(client.readLine(), "64/32\n");
  client.send("help\n");
  EXPECT_EQ(client.readLine(), "\n");
  EXPECT_EQ(client.readLine(), "help (key|cmd)\n");
}

TEST_F(ConsoleServerTest, CarriageReturnsAndNulBytesShapeTheLines) {
  Client client(server.port());
  // CR anywhere is dropped; NUL ends a line like a newline; empty lines get no reply.
  client.send(std::string("\n\r\nhe\rlp x\r\nzz\0t\n", 17));
  EXPECT_EQ(client.readLine(), "Help for 'x' not available.\n");
  EXPECT_EQ(client.readLine(), "Unknown command: zz\n");
  EXPECT_EQ(client.readLine(), "64/32\n");
}

TEST_F(ConsoleServerTest, RepliesLeaveWithTheirControlBytesEscaped) {
  const std::pair<std::string, std::string> rows[] = {
      {"help \x1b[2J", "Help for '\\x1b[2J' not available.\n"},
      {"help a\tb\x7f\x01", "Help for 'a\\x09b\\x7f\\x01' not available.\n"},
      // The unknown line is escaped by the parser already, and not a second time.
      {"\x1b]0;owned\x07", "Unknown command: \\x1b]0;owned\\x07\n"},
      // Ordinary replies leave byte for byte: empty lines, bytes beyond ASCII, backslashes.
      {"help", "\nhelp (key|cmd)\n"},
      {"help gr\xc3\xbcn\\x1b", "Help for 'gr\xc3\xbcn\\x1b' not available.\n"},
  };
  Client client(server.port());
  for (const auto& [line, reply] : rows) {
    client.send(line + "\ntest\n");
    std::string received;
    for (std::string next; (next = client.readLine()) != "64/32\n" && !next.starts_with("<");) received += next;
    EXPECT_EQ(received, reply);
  }
}

TEST_F(ConsoleServerTest, QuitClosesOnlyThatConnection) {
  Client first(server.port());
  Client second(server.port());
  first.send("test\n");
  second.send("t\n");
  EXPECT_EQ(first.readLine(), "64/32\n");
  EXPECT_EQ(second.readLine(), "64/32\n");
  first.send("quit\ntest\n");
  EXPECT_EQ(first.readToEnd(), "Disconnecting from tarnvel. Bye!\n");
  second.send("test\n");
  EXPECT_EQ(second.readLine(), "64/32\n");
  EXPECT_EQ(running, 1);
}

TEST_F(ConsoleServerTest, ShutdownRepliesClosesAndClearsRunning) {
  Client client(server.port());
  client.send("shutdown\n");
  EXPECT_EQ(client.readToEnd(), "Tarnvel shutdown. Bye!\n");
  EXPECT_EQ(running, 0);
}

TEST_F(ConsoleServerTest, LineOver64KiBEndsOnlyThatConnection) {
  Client flooder(server.port());
  Client other(server.port());
  flooder.send(std::string(ConsoleServer::kMaxLineBytes + 1, 'x'));
  EXPECT_EQ(flooder.readToEnd(), "Line too long (limit 65536 bytes). Bye!\n");
  other.send("test\n");
  EXPECT_EQ(other.readLine(), "64/32\n");
}

TEST_F(ConsoleServerTest, LineOfExactly64KiBIsRun) {
  Client client(server.port());
  client.send(std::string(ConsoleServer::kMaxLineBytes, 'x') + "\ntest\n");
  EXPECT_EQ(client.readLine(), "Unknown command: " + std::string(1022 - 17, 'x') + "\n");
  EXPECT_EQ(client.readLine(), "64/32\n");
}

TEST_F(ConsoleServerTest, ClosedQueueSaysGoodbye) {
  Client client(server.port());
  client.send("test\n");
  EXPECT_EQ(client.readLine(), "64/32\n");
  queue.close();
  client.send("test\n");
  EXPECT_EQ(client.readToEnd(), "Tarnvel is shutting down. Bye!\n");
}

// Every session it closes says the farewell, also to a client that sends its line after the close.
TEST_F(ConsoleServerTest, StopEndsTheServerWhileASilentClientStaysConnected) {
  Client silent(server.port());
  Client talking(server.port());
  talking.send("test\n");
  EXPECT_EQ(talking.readLine(), "64/32\n");
  stopServer();
  talking.send("test\n");
  EXPECT_EQ(silent.readToEnd(), "Tarnvel is shutting down. Bye!\n");
  EXPECT_EQ(talking.readToEnd(), "Tarnvel is shutting down. Bye!\n");
  EXPECT_EQ(ranOnceSettled(1), 1);
}

// Once the program ends (a session's shutdown cleared running), the server takes one more client and
// reads no further line of a session: after its line's reply, or an empty line, it says the farewell
// and closes.
struct EndingCase {
  const char* bytes;
  const char* reply;
  int ran;
};
void PrintTo(const EndingCase& c, std::ostream* out) { *out << ::testing::PrintToString(std::string(c.bytes)); }

class ConsoleServerEndingTest : public ConsoleServerTest, public ::testing::WithParamInterface<EndingCase> {};

TEST_P(ConsoleServerEndingTest, ASessionEndedByTheProgramsEndSaysTheShutdownFarewell) {
  running = 0;
  Client late(server.port());
  late.send(GetParam().bytes);
  EXPECT_EQ(late.readToEnd(), GetParam().reply);
  EXPECT_EQ(ranOnceSettled(GetParam().ran), GetParam().ran);
}

INSTANTIATE_TEST_SUITE_P(Lines, ConsoleServerEndingTest,
                         ::testing::Values(EndingCase{"test\ntest\n", "64/32\nTarnvel is shutting down. Bye!\n", 1},
                                           EndingCase{"\ntest\n", "Tarnvel is shutting down. Bye!\n", 0},
                                           EndingCase{"help x\nquit\n",
                                                      "Help for 'x' not available.\nTarnvel is shutting down. Bye!\n",
                                                      1}));

TEST_F(ConsoleServerTest, ABurstOfClientsWhileALineRunsLeavesTheConsoleListening) {
  mainLoopHeld = true;
  Client waiting(server.port());
  waiting.send("test\n");
  // Far more clients than the acceptor hands over while the network thread is held: it pauses, and
  // the rest wait in the kernel's backlog.
  for (int i = 0; i < 200; ++i) Client(server.port()).close();
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  mainLoopHeld = false;
  EXPECT_EQ(waiting.readLine(), "64/32\n");
  Client late(server.port());
  late.send("test\n");
  EXPECT_EQ(late.readLine(), "64/32\n");
  // The paused acceptor took its stop too: run() ends.
  stopServer();
  EXPECT_FALSE(network.joinable());
}

TEST_F(ConsoleServerTest, HttpRequestsAreClosedBeforeAnyLineRuns) {
  struct Case {
    const char* bytes;
    const char* reply;
  };
  const Case cases[] = {
      {"GET / HTTP/1.1\r\nHost: 127.0.0.1\r\n\r\n", ""},
      {"POST / HTTP/1.1\r\nContent-Type: text/plain\r\n\r\nshutdown\n", ""},
      {"OPTIONS * HTTP/1.1\r\n\r\nshutdown\n", ""},
      {"Host: 127.0.0.1\nshutdown\n", ""},
      {"\r\nhost: example.org\nshutdown\n", ""},
      // In a working session such a line is only a line.
      {"test\nHost: 127.0.0.1\ntest\nquit\n", "64/32\nUnknown command: Host: 127.0.0.1\n64/32\nDisconnecting from tarnvel. Bye!\n"},
  };
  for (const Case& c : cases) {
    Client client(server.port());
    client.send(c.bytes);
    EXPECT_EQ(client.readToEnd(), c.reply) << c.bytes;
  }
  EXPECT_EQ(running, 1);
  Client other(server.port());
  other.send("test\n");
  EXPECT_EQ(other.readLine(), "64/32\n");
}

TEST_F(ConsoleServerTest, BeyondSixtyFourSessionsANewClientIsRefusedAndNoOpenSessionIsCut) {
  // Half of them have talked, half never said a word: none of them gives its place.
  std::vector<std::unique_ptr<Client>> clients;
  for (int i = 0; i < 64; ++i) {
    clients.push_back(std::make_unique<Client>(server.port()));
    if (i % 2 == 0) continue;
    clients.back()->send("test\n");
    ASSERT_EQ(clients.back()->readLine(), "64/32\n") << i;
  }
  for (int i = 0; i < 3; ++i) {
    Client newcomer(server.port());
    newcomer.send("test\n");
    EXPECT_EQ(newcomer.readToEnd(), "Too many connections (limit 64). Bye!\n") << i;
  }
  for (std::size_t i = 0; i < clients.size(); ++i) {
    clients[i]->send("test\n");
    EXPECT_EQ(clients[i]->readLine(), "64/32\n") << i;
  }
  EXPECT_EQ(ranOnceSettled(32 + 64), 32 + 64);
  // A session that ends frees its place.
  clients.back()->send("quit\n");
  EXPECT_EQ(clients.back()->readToEnd(), "Disconnecting from tarnvel. Bye!\n");
  Client next(server.port());
  next.send("test\n");
  EXPECT_EQ(next.readLine(), "64/32\n");
}

// A client that has been taken (its first reply came) and then sends and leaves; one that leaves before
// the console could ask the kernel who runs it is refused (ConsoleServerOwnerCheck below).
TEST_F(ConsoleServerTest, EveryLineOfAClientThatSendsAndLeavesRuns) {
  {
    Client leaving(server.port());
    leaving.send("test\n");
    ASSERT_EQ(leaving.readLine(), "64/32\n");
    leaving.send("test\ntest\ntest\n");
    leaving.close();
  }
  EXPECT_EQ(ranOnceSettled(1 + 3), 1 + 3);
  Client halfClosing(server.port());
  halfClosing.send("test\nhelp x\ntest\n");
  halfClosing.shutdownSending();
  EXPECT_EQ(halfClosing.readToEnd(), "64/32\nHelp for 'x' not available.\n64/32\n");
  EXPECT_EQ(ranOnceSettled(4 + 3), 4 + 3);
}

TEST_F(ConsoleServerTest, AClientThatLeavesHasABoundedNumberOfItsLinesRun) {
  std::string lines;
  for (int i = 0; i < 1000; ++i) lines += "test\n";
  {
    Client leaving(server.port());
    leaving.send("test\n");
    ASSERT_EQ(leaving.readLine(), "64/32\n");
    leaving.send(lines);
    leaving.close();
  }
  // Once the replies find nobody, at most 64 more lines run.
  const int count = ranOnceSettled(1 + 64) - 1;
  EXPECT_GE(count, 64);
  EXPECT_LE(count, 64 + 16);
  Client other(server.port());
  other.send("test\n");
  EXPECT_EQ(other.readLine(), "64/32\n");
}

TEST_F(ConsoleServerTest, AClientOfAnotherUserIsRefusedBeforeAnyLineRunsWhateverAddressItComesFrom) {
  if (!tn::test::CanRunAsAnotherUser()) GTEST_SKIP() << "needs root and the user nobody";
  // Any local user may connect to loopback from an address of this machine.
  for (const std::string& source : {std::string(), tn::test::NonLoopbackLocalAddress(AF_INET)}) {
    const auto received = tn::test::ExchangeAsNobody(server.port(), "test\nshutdown\n", {.source = source});
    ASSERT_TRUE(received.has_value()) << source;
    EXPECT_EQ(*received, "Only the user who runs tarnvel may use its console. Bye!\n") << source;
  }
  EXPECT_EQ(ranOnceSettled(), 0);
  EXPECT_EQ(running, 1);
  Client owner(server.port());
  owner.send("test\n");
  EXPECT_EQ(owner.readLine(), "64/32\n");
}

// Listens on every interface, as TN_BIND=0.0.0.0 asks.
class ConsoleServerOnEveryInterfaceTest : public ConsoleServerTest {
 protected:
  std::string bindAddress() const override { return "0.0.0.0"; }
};

TEST_F(ConsoleServerOnEveryInterfaceTest, ARemoteAddressHoldsAtMostEightSessions) {
  const std::string address = tn::test::NonLoopbackLocalAddress(AF_INET);
  if (address.empty()) GTEST_SKIP() << "no address but loopback";
  std::vector<std::unique_ptr<Client>> clients;
  for (int i = 0; i < 8; ++i) {
    clients.push_back(std::make_unique<Client>(server.port(), address));
    clients.back()->send("test\n");
    ASSERT_EQ(clients.back()->readLine(), "64/32\n") << i;
  }
  Client ninth(server.port(), address);
  ninth.send("test\n");
  EXPECT_EQ(ninth.readToEnd(), "Too many connections from your address (limit 8). Bye!\n");
  // Loopback clients are not counted with it, and the eight talk on.
  Client local(server.port());
  local.send("test\n");
  EXPECT_EQ(local.readLine(), "64/32\n");
  for (auto& client : clients) {
    client->send("test\n");
    EXPECT_EQ(client->readLine(), "64/32\n");
  }
}

TEST(ConsoleServerIdle, ASessionWithoutLinesEndsAfterTheIdleTimeout) {
  std::atomic<int32_t> running{1};
  CommandQueue queue;
  ConsoleServer server(running, queue, std::chrono::milliseconds(200));
  ASSERT_TRUE(server.start(kDefaultConsoleBind, 0));
  std::thread network([&server] { server.run(); });
  {
    Client idle(server.port());
    EXPECT_EQ(idle.readToEnd(), "Idle too long. Bye!\n");
  }
  server.stop();
  network.join();
}

int OpenDescriptors() {
  const std::filesystem::directory_iterator fds("/proc/self/fd");
  return static_cast<int>(std::distance(fds, std::filesystem::directory_iterator()));
}

TEST_F(ConsoleServerTest, ClientsThatSendAndCloseLeaveNoDescriptorsBehind) {
  const int before = OpenDescriptors();
  std::string lines;
  for (int i = 0; i < 20000; ++i) lines += "test\n";
  for (int i = 0; i < 10; ++i) {
    asio::io_context io;
    tcp::socket socket(io);
    socket.connect(tcp::endpoint(asio::ip::make_address("127.0.0.1"), static_cast<unsigned short>(server.port())));
    asio::write(socket, asio::buffer(lines));
    socket.close();
  }
  int open = OpenDescriptors();
  for (int wait = 0; wait < 6000 && open > before; ++wait) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
    open = OpenDescriptors();
  }
  EXPECT_EQ(open, before);
}

TEST(ConsoleServer, PortInUseLeavesTheServerNotListening) {
  std::atomic<int32_t> running{1};
  ConsoleServer first(running);
  ASSERT_TRUE(first.start("127.0.0.1", 0));
  ConsoleServer second(running);
  EXPECT_FALSE(second.start("127.0.0.1", first.port()));
  EXPECT_FALSE(second.listening());
  EXPECT_EQ(second.port(), 0);
  second.run();  // returns at once: nothing to serve
  first.stop();
  first.run();
}

TEST(ConsoleServer, BadAddressLeavesTheServerNotListening) {
  std::atomic<int32_t> running{1};
  ConsoleServer server(running);
  EXPECT_FALSE(server.start("not an address", 0));
  EXPECT_FALSE(server.listening());
}

// A console server on a bind address with a stand-in for who runs its clients, and a frame loop that
// can be held (a long line).
struct ServedConsole {
  std::atomic<int32_t> running{1};
  CommandQueue queue;
  ConsoleServer server;
  std::atomic<bool> holdFrames{false};
  std::atomic<int> ran{0};
  std::atomic<bool> done{false};
  std::thread network, frames;

  ServedConsole(const std::string& bind, tn::console::PeerUserLookup peerUsers)
      : server(running, queue, ConsoleServer::kIdleTimeout, std::move(peerUsers)) {
    server.start(bind, 0);
    network = std::thread([this] { server.run(); });
    frames = std::thread([this] {
      for (; !done; std::this_thread::sleep_for(std::chrono::milliseconds(1)))
        if (!holdFrames) ran += queue.drain();
    });
  }
  // The lines run, once the frame loop has counted the expected number: a reply reaches its client
  // before the loop adds its line to the count.
  int ranOnceCounted(int expected) const {
    const auto giveUp = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (ran < expected && std::chrono::steady_clock::now() < giveUp)
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
    return ran;
  }
  ~ServedConsole() {
    queue.close();
    server.stop();
    network.join();
    done = true;
    frames.join();
  }
};

enum class Named { Nobody, Owner, AnotherUser };
// Whether the kernel's socket diagnostics work here: always, never, or not yet at start (a passing failure).
enum class Kernel { Answers, Silent, SilentAtStart };

TEST(ConsoleServerOwnerCheck, OnlyTheOwnerIsServedAndANamelessLocalClientOnlyWhereTheKernelNamesNoClient) {
  struct Case {
    const char* bind;
    std::string clientFrom;  // the address the client connects to; empty: skipped (no such address here)
    Kernel kernel;
    Named named;             // whom the kernel names for the client
    bool served;
  };
  const std::string own = tn::test::NonLoopbackLocalAddress(AF_INET);
  const Case cases[] = {
      {"127.0.0.1", "127.0.0.1", Kernel::Answers, Named::Owner, true},
      {"127.0.0.1", "127.0.0.1", Kernel::Answers, Named::AnotherUser, false},
      // A client left before it was asked about, or hides from the question: fail closed.
      {"127.0.0.1", "127.0.0.1", Kernel::Answers, Named::Nobody, false},
      {"::1", "::1", Kernel::Answers, Named::Nobody, false},
      // No socket diagnostics on this machine: the owner must not be locked out.
      {"127.0.0.1", "127.0.0.1", Kernel::Silent, Named::Nobody, true},
      // ... but one that failed only at start is asked again.
      {"127.0.0.1", "127.0.0.1", Kernel::SilentAtStart, Named::Nobody, false},
      // Every interface: the named are judged as ever; a nameless client is refused where it surely runs
      // here (loopback, an address of this machine), while a remote one is the user's choice.
      {"0.0.0.0", "127.0.0.1", Kernel::Answers, Named::AnotherUser, false},
      {"0.0.0.0", "127.0.0.1", Kernel::Answers, Named::Nobody, false},
      {"0.0.0.0", own, Kernel::Answers, Named::Nobody, false},
      {"0.0.0.0", own, Kernel::Answers, Named::AnotherUser, false},
      {"0.0.0.0", own, Kernel::Answers, Named::Owner, true},
      {"0.0.0.0", own, Kernel::Silent, Named::Nobody, true},
  };
  for (const Case& c : cases) {
    const std::string row = std::string(c.bind) + " <- " + c.clientFrom + " kernel " + std::to_string(int(c.kernel)) +
                            " named " + std::to_string(int(c.named));
    if (c.clientFrom.empty()) continue;
    tn::console::PeerUserLookup lookup;
    lookup.diagnosticsAnswer = [&c, asked = 0](int) mutable {
      return c.kernel == Kernel::Answers || (c.kernel == Kernel::SilentAtStart && ++asked > 1);
    };
    lookup.userOf = [&c](int) -> std::optional<uid_t> {
      if (c.named == Named::Nobody) return std::nullopt;
      return c.named == Named::Owner ? geteuid() : geteuid() + 1;
    };
    ServedConsole console(c.bind, lookup);
    if (!console.server.listening()) {
      std::printf("skipped (cannot listen): %s\n", row.c_str());
      continue;
    }
    Client client(console.server.port(), c.clientFrom);
    client.send("test\nquit\n");
    EXPECT_EQ(client.readToEnd(), c.served ? "64/32\nDisconnecting from tarnvel. Bye!\n"
                                           : "Only the user who runs tarnvel may use its console. Bye!\n")
        << row;
    EXPECT_EQ(console.ranOnceCounted(c.served ? 2 : 0), c.served ? 2 : 0) << row;
  }
}

// The kernel is asked while a client is still there, even while a long line holds the network thread; one
// that has left by the time it is asked about (it waited in the backlog) is refused, one still there served.
TEST(ConsoleServerOwnerCheck, AClientIsAskedAboutAtOnceAndRefusedWhenItHasLeftBeforeThat) {
  std::mutex mutex;
  std::condition_variable changed;
  bool released = false;
  int asked = 0;
  tn::console::PeerUserLookup lookup;
  lookup.userOf = [&](int fd) {
    std::unique_lock lock(mutex);
    if (++asked == 1) {
      // The first client's question waits, and with it every accept.
      changed.notify_all();
      changed.wait(lock, [&] { return released; });
    }
    changed.notify_all();
    return tn::console::TcpPeerUid(fd);
  };
  const auto waitUntilAsked = [&](int count) {
    std::unique_lock lock(mutex);
    return changed.wait_for(lock, std::chrono::seconds(10), [&] { return asked >= count; });
  };
  ServedConsole console(kDefaultConsoleBind, lookup);
  const int port = console.server.port();
  Client first(port);
  ASSERT_TRUE(waitUntilAsked(1));
  {
    Client leaving(port);
    leaving.send("test\nshutdown\n");
    leaving.close();
  }
  Client staying(port);
  staying.send("test\n");
  // By now the kernel keeps the leaving client's end without an owner.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  {
    std::lock_guard lock(mutex);
    released = true;
  }
  changed.notify_all();
  EXPECT_EQ(staying.readLine(), "64/32\n");

  // A line that holds the network thread does not hold the questions: a newcomer is asked about at once,
  // and its lines are read once the line before has been answered.
  console.holdFrames = true;
  first.send("test\n");
  std::this_thread::sleep_for(std::chrono::milliseconds(100));  // the line waits for its frame
  Client newcomer(port);
  EXPECT_TRUE(waitUntilAsked(4));
  newcomer.send("test\n");
  console.holdFrames = false;
  EXPECT_EQ(first.readLine(), "64/32\n");
  EXPECT_EQ(newcomer.readLine(), "64/32\n");
  EXPECT_EQ(console.ranOnceCounted(3), 3) << "the leaving client's lines never ran";
  EXPECT_EQ(console.running, 1);
}

}  // namespace
