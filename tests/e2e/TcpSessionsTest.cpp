// Clients that hold or flood the TCP console: more sessions than the cap allows, a storm of
// connections that send and reset, clients that send and leave, a header line in a working session,
// clients that talk on after a shutdown; the program keeps answering, runs what was sent before a client
// left, and ends in order with a farewell to every session it closes.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "ConsoleClient.h"
#include "MapFolder.h"
#include "RunningProgram.h"
#include "WaitUntil.h"
#include "app/LoopbackConnect.h"

namespace tn::test {
namespace {

// Connects, writes the bytes and resets the connection (SO_LINGER 0): the client is gone at once.
void SendAndReset(int port, const std::string& bytes) {
  const int fd = ConnectToLoopback(port, 0);
  if (fd < 0) return;
  for (std::size_t sent = 0; sent < bytes.size();) {
    const ssize_t n = write(fd, bytes.data() + sent, bytes.size() - sent);
    if (n <= 0) break;
    sent += std::size_t(n);
  }
  const linger reset{1, 0};
  setsockopt(fd, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
  close(fd);
}

// Connects, waits until the console has taken it (a client gone before the console could ask the kernel
// who runs it is refused), writes the bytes and closes (both ways, or only its sending side); returns
// what came back after the first answer until the program closed, when the client still reads.
std::string SendAndLeave(int port, const std::string& bytes, bool onlySendingSide) {
  const int fd = ConnectToLoopback(port, 60);
  if (fd < 0) return "";
  const std::string taken = "64/32\n";
  std::string replies;
  char chunk[4096];
  bool ready = write(fd, "test\n", 5) == 5;
  for (ssize_t n; ready && replies.size() < taken.size() && (n = read(fd, chunk, sizeof chunk)) > 0;)
    replies.append(chunk, std::size_t(n));
  ready = ready && replies == taken;
  replies.clear();
  if (ready && write(fd, bytes.data(), bytes.size()) == ssize_t(bytes.size()) && onlySendingSide) {
    shutdown(fd, SHUT_WR);
    for (ssize_t n; (n = read(fd, chunk, sizeof chunk)) > 0;) replies.append(chunk, std::size_t(n));
  }
  close(fd);
  return replies;
}

// Waits until every one of the files exists; false when they did not come in time.
bool FilesAppear(const std::vector<std::string>& paths) {
  return WaitUntil([&] { return std::all_of(paths.begin(), paths.end(), [](const std::string& path) {
                     return std::filesystem::exists(path);
                   }); },
                   std::chrono::seconds(60), std::chrono::milliseconds(100));
}

class TcpSessionsE2E : public ::testing::Test {
 protected:
  void TearDown() override {
    ConsoleClient closer(program_.port());
    EXPECT_EQ(closer.lastCommand("shutdown"), "Tarnvel shutdown. Bye!\n");
    const ProcessResult result = program_.finish(kFinishSeconds);
    EXPECT_EQ(result.status, 0) << result.out << result.err;
    // The last map saved became the program's map, which it saved again on its way out.
    for (const std::string& map : savedMaps_) std::filesystem::remove(map);
  }
  std::vector<std::string> savedMaps_;  // maps the test had the program save into data/maps
  MapFolder folder_{"tn-sessions"};
  RunningProgram program_{folder_.map(), {.workingDir = folder_.dir()}};
};

TEST_F(TcpSessionsE2E, BeyondSixtyFourSessionsANewClientIsRefusedAndNoOpenSessionIsCut) {
  // Half of them keep talking, half never say a word.
  std::vector<std::unique_ptr<ConsoleClient>> open;
  for (int i = 0; i < 64; ++i) {
    open.push_back(std::make_unique<ConsoleClient>(program_.port()));
    ASSERT_TRUE(open.back()->connected()) << i;
    if (i % 2 == 1) {
      ASSERT_EQ(open.back()->command("test"), "64/32\n") << i;
    }
  }
  ConsoleClient newcomer(program_.port());
  EXPECT_EQ(newcomer.lastCommand("clear all"), "Too many connections (limit 64). Bye!\n");
  for (std::size_t i = 0; i < open.size(); ++i) EXPECT_EQ(open[i]->command("test"), "64/32\n") << i;
  // A session that ends frees its place for the next client.
  EXPECT_EQ(open.front()->lastCommand("quit"), "Disconnecting from tarnvel. Bye!\n");
  ConsoleClient next(program_.port());
  EXPECT_EQ(next.command("test"), "64/32\n");
  EXPECT_EQ(next.lastCommand("quit"), "Disconnecting from tarnvel. Bye!\n");
}

TEST_F(TcpSessionsE2E, EveryLineOfAClientThatSendsAndLeavesRuns) {
  const std::string prefix = "tn-leaving-" + std::to_string(getpid());
  struct Case {
    const char* name;
    bool onlySendingSide;  // like nc -N: shuts down its sending side and reads the replies
  };
  for (const Case& c : {Case{"closes", false}, Case{"half-closes", true}}) {
    SCOPED_TRACE(c.name);
    std::string lines, replies;
    std::vector<std::string> maps;
    for (int i = 1; i <= 3; ++i) {
      const std::string name = prefix + "-" + c.name + "-" + std::to_string(i);
      lines += "save " + name + "\n";
      replies += "'" + name + "' saved\n";
      maps.push_back(RuntimeDir() + "/data/maps/" + name + ".map");
    }
    const std::string received = SendAndLeave(program_.port(), lines, c.onlySendingSide);
    if (c.onlySendingSide) {
      EXPECT_EQ(received, replies);
    }
    EXPECT_TRUE(FilesAppear(maps));
    savedMaps_.insert(savedMaps_.end(), maps.begin(), maps.end());
  }
  ConsoleClient client(program_.port());
  EXPECT_EQ(client.command("test"), "64/32\n");
}

TEST_F(TcpSessionsE2E, LinesOfClientsThatResetAreNotRun) {
  std::string lines;
  for (int i = 0; i < 5000; ++i) lines += "stat water\n";
  for (int i = 0; i < 20; ++i) SendAndReset(program_.port(), lines);
  ConsoleClient client(program_.port());
  EXPECT_EQ(client.command("test"), "64/32\n");
}

TEST_F(TcpSessionsE2E, AHeaderLineInAWorkingSessionIsOnlyALine) {
  ConsoleClient client(program_.port());
  client.send("test\nHost: x\ntest\n");
  EXPECT_EQ(client.readUntil("64/32\nUnknown command: Host: x\n64/32\n"),
            "64/32\nUnknown command: Host: x\n64/32\n");
  ConsoleClient browser(program_.port());
  browser.send("Host: x\ntest\n");
  std::string rest;
  EXPECT_TRUE(browser.readToClose(rest));
  EXPECT_EQ(rest, "");
}

// Sessions open when another client's shutdown comes: each sends a line 0.2 to 0.7 s later, whether the
// program has closed it by then or not, and reads the farewell (after its line's reply, should the line
// still have run) before the connection closes.
TEST(TcpShutdownE2E, ClientsThatSendALineAfterShutdownGetTheFarewell) {
  const std::string farewell = "Tarnvel is shutting down. Bye!\n";
  MapFolder folder("tn-farewell");
  RunningProgram program(folder.map(), {.workingDir = folder.dir()});
  std::vector<std::unique_ptr<ConsoleClient>> open;
  for (int i = 0; i < 6; ++i) {
    open.push_back(std::make_unique<ConsoleClient>(program.port()));
    ASSERT_EQ(open.back()->command("test"), "64/32\n") << i;
  }
  ConsoleClient closer(program.port());
  EXPECT_EQ(closer.lastCommand("shutdown"), "Tarnvel shutdown. Bye!\n");
  const auto shutdownAnswered = std::chrono::steady_clock::now();
  for (std::size_t i = 0; i < open.size(); ++i) {
    std::this_thread::sleep_until(shutdownAnswered + std::chrono::milliseconds(200 + 100 * int(i)));
    open[i]->send("test\n");
  }
  for (std::size_t i = 0; i < open.size(); ++i) {
    std::string rest;
    EXPECT_TRUE(open[i]->readToClose(rest)) << i;
    EXPECT_TRUE(rest == farewell || rest == "64/32\n" + farewell) << i << ": " << rest;
  }
  const ProcessResult result = program.finish(kFinishSeconds);
  EXPECT_EQ(result.status, 0) << result.out << result.err;
}

}  // namespace
}  // namespace tn::test
