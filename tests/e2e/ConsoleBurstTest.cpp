// A burst of clients that connect and close while a long line holds the network thread: afterwards the
// console still takes new clients, and a termination signal ends the program with its exit save.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <optional>
#include <ostream>
#include <string>
#include <thread>

#include "ConsoleClient.h"
#include "FileText.h"
#include "MapFolder.h"
#include "RunningProgram.h"
#include "app/ForeignUserClient.h"
#include "app/LoopbackConnect.h"

namespace tn::test {
namespace {

constexpr int kBurst = 200;
constexpr int kPatienceSeconds = 60;

// Connects to the console and closes at once, without a word.
void ConnectAndClose(int port) {
  const int fd = ConnectToLoopback(port, 0);
  if (fd >= 0) close(fd);
}

struct BurstCase {
  const char* name;
  bool asNobody;  // the clients of the burst belong to another local user
};
void PrintTo(const BurstCase& burst, std::ostream* out) { *out << burst.name; }

class ConsoleBurstE2E : public ::testing::TestWithParam<BurstCase> {};

TEST_P(ConsoleBurstE2E, TheConsoleKeepsAcceptingAndTheEndSaves) {
  if (GetParam().asNobody && !CanRunAsAnotherUser()) GTEST_SKIP() << "needs root and the user nobody";
  MapFolder folder("tn-burst");
  RunningProgram program(folder.map(), {.environment = {{"TN_TCP_LUA", "full"}}, .workingDir = folder.dir()});
  ConsoleClient holder(program.port());
  ASSERT_EQ(holder.command("test"), "64/32\n") << program.output();
  // The main thread runs this line for seconds; meanwhile the network thread waits for its reply.
  const std::string longLine = "os.execute('exec sleep 4 </dev/null >/dev/null 2>&1')";
  holder.send(longLine + "\n");
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  for (int client = 0; client < kBurst; ++client) {
    if (GetParam().asNobody) {
      ExchangeAsNobody(program.port(), "", {.leaveAtOnce = true});
    } else {
      ConnectAndClose(program.port());
    }
  }
  // The line outlasted its 3 s budget, so it failed; then the next one runs.
  EXPECT_EQ(holder.command("test"), "Unknown command: " + longLine + "\n64/32\n") << program.output();
  ConsoleClient late(program.port());
  EXPECT_EQ(late.command("test"), "64/32\n") << program.output();
  // An edit only the exit save can carry into the file.
  EXPECT_EQ(late.command("set field 0 3 3 23"), "Setting tile 23 on layer 0 of position 3:3\n") << program.output();
  const std::string before = ReadFileText(folder.map());
  ASSERT_TRUE(program.sendSignal(SIGTERM));
  const std::optional<int> status = program.waitForExit(kPatienceSeconds);
  ASSERT_TRUE(status.has_value()) << program.output();
  EXPECT_EQ(*status, 0) << program.output();
  EXPECT_NE(ReadFileText(folder.map()), before);
  if (GetParam().asNobody) {
    // Every refused client left a trace: the first by name, the rest in the count logged at the end.
    EXPECT_NE(program.output().find("TCP console: refused a local client "), std::string::npos) << program.output();
    EXPECT_NE(program.output().find("TCP console: " + std::to_string(kBurst - 1) + " clients refused: "),
              std::string::npos)
        << program.output();
  }
}

INSTANTIATE_TEST_SUITE_P(ConsoleBurst, ConsoleBurstE2E,
                         ::testing::Values(BurstCase{"OwnersClients", false}, BurstCase{"AnotherUsersClients", true}),
                         [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tn::test
