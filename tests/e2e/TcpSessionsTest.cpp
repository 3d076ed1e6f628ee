// Clients that hold or flood the TCP console: idle sockets, a storm of connections that send and
// reset, a header line in a working session; the program keeps answering and ends in order.
#include <gtest/gtest.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <memory>
#include <string>
#include <vector>

#include "ConsoleClient.h"
#include "MapFolder.h"
#include "RunningProgram.h"

namespace tn::test {
namespace {

// Connects, writes the bytes and resets the connection (SO_LINGER 0): the client is gone at once.
void SendAndReset(int port, const std::string& bytes) {
  const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(uint16_t(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
    for (std::size_t sent = 0; sent < bytes.size();) {
      const ssize_t n = write(fd, bytes.data() + sent, bytes.size() - sent);
      if (n <= 0) break;
      sent += std::size_t(n);
    }
    const linger reset{1, 0};
    setsockopt(fd, SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
  }
  close(fd);
}

class TcpSessionsE2E : public ::testing::Test {
 protected:
  void TearDown() override {
    ConsoleClient closer(program_.port());
    EXPECT_EQ(closer.lastCommand("shutdown"), "Tarnvel shutdown. Bye!\n");
    const ProcessResult result = program_.finish(kFinishSeconds);
    EXPECT_EQ(result.status, 0) << result.out << result.err;
  }
  MapFolder folder_{"tn-sessions"};
  RunningProgram program_{folder_.map(), {.workingDir = folder_.dir()}};
};

TEST_F(TcpSessionsE2E, SixtyFourIdleSocketsDoNotLockOutAClient) {
  std::vector<std::unique_ptr<ConsoleClient>> idle;
  for (int i = 0; i < 64; ++i) {
    idle.push_back(std::make_unique<ConsoleClient>(program_.port()));
    ASSERT_TRUE(idle.back()->connected()) << i;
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

}  // namespace
}  // namespace tn::test
