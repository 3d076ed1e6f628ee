// Only the user who runs the program drives its console on a loopback bind: another local user's client
// is refused with one line before any of its lines runs, whatever address of this machine it connects
// from and even when it has left before the console took it; the world, the map file and the program stay.
#include <gtest/gtest.h>
#include <sys/socket.h>

#include <chrono>
#include <optional>
#include <ostream>
#include <string>
#include <thread>

#include "ConsoleClient.h"
#include "FileText.h"
#include "MapFolder.h"
#include "RunningProgram.h"
#include "app/ForeignUserClient.h"

namespace tn::test {
namespace {

constexpr const char* kRefusal = "Only the user who runs tarnvel may use its console. Bye!\n";
// A chunk that holds the main thread for its whole time budget.
constexpr const char* kLongLine = "for i = 1, 19000 do local s = string.rep('ab', 4e6) end\n";

struct Intruder {
  const char* name;
  const char* bind;         // TN_BIND
  int sourceFamily;         // 0: the kernel's choice, else an address of this machine of that family
  bool leavesWhileALineRuns;  // sends and closes at once while the owner's long line holds the program
};

void PrintTo(const Intruder& intruder, std::ostream* out) { *out << intruder.name; }

class LoopbackOwnerE2E : public ::testing::TestWithParam<Intruder> {};

TEST_P(LoopbackOwnerE2E, AnotherUsersClientIsRefusedAndChangesNothing) {
  const Intruder& intruder = GetParam();
  if (!CanRunAsAnotherUser()) GTEST_SKIP() << "needs root and the user nobody";
  const std::string source = intruder.sourceFamily ? NonLoopbackLocalAddress(intruder.sourceFamily) : "";
  if (intruder.sourceFamily && source.empty()) GTEST_SKIP() << "this machine has no such address but loopback";
  MapFolder folder("tn-owner");
  RunningProgram program(folder.map(), {.environment = {{"TN_BIND", intruder.bind}}, .workingDir = folder.dir()});
  const ForeignConnection owner{.destination = intruder.bind};
  const auto setUp = ExchangeAsThisUser(program.port(), "set field 0 3 3 23\nsave\nquit\n", owner);
  ASSERT_EQ(setUp.value_or("<no connection>"), "Setting tile 23 on layer 0 of position 3:3\n'" + folder.map() +
                                                   "' saved\nDisconnecting from tarnvel. Bye!\n")
      << program.output();
  const std::string saved = ReadFileText(folder.map());

  std::optional<ConsoleClient> holder;
  if (intruder.leavesWhileALineRuns) {
    holder.emplace(program.port());
    holder->send(kLongLine);
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
  }
  const auto received = ExchangeAsNobody(
      program.port(), "clear all\nsave\nshutdown\n",
      {.destination = intruder.bind, .source = source, .leaveAtOnce = intruder.leavesWhileALineRuns});
  ASSERT_TRUE(received.has_value()) << "the client as nobody could not connect";
  EXPECT_EQ(*received, intruder.leavesWhileALineRuns ? "" : kRefusal);
  if (holder) {
    EXPECT_NE(holder->readUntil("\n"), "") << "the long line was answered";
  }

  const auto cell = ExchangeAsThisUser(program.port(), "info 24 24\nquit\n", owner);
  EXPECT_EQ(cell.value_or("").rfind("Zelle: fest (Tile)\n", 0), 0u) << "the tiles were not cleared: " << cell.value_or("");
  EXPECT_EQ(ReadFileText(folder.map()), saved) << "nothing was saved";
  EXPECT_NE(program.output().find("TCP console: refused a local client "), std::string::npos) << program.output();
  EXPECT_EQ(ExchangeAsThisUser(program.port(), "shutdown\n", owner).value_or(""), "Tarnvel shutdown. Bye!\n");
  EXPECT_EQ(program.finish(kFinishSeconds).status, 0);
}

INSTANTIATE_TEST_SUITE_P(
    Intruders, LoopbackOwnerE2E,
    ::testing::Values(Intruder{"OverLoopback", "127.0.0.1", 0, false},
                      Intruder{"FromAnIpv4AddressOfThisMachine", "127.0.0.1", AF_INET, false},
                      Intruder{"LeavingBeforeItIsTakenWhileALineRuns", "127.0.0.1", 0, true},
                      Intruder{"FromAnIpv6AddressOfThisMachineToIpv6Loopback", "::1", AF_INET6, false}),
    [](const ::testing::TestParamInfo<Intruder>& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tn::test
