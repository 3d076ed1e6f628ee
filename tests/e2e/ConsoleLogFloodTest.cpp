// Floods of clients that the TCP console closes: the log names the first and counts the rest, so a
// client loop cannot fill the disk, and ordinary clients are served as ever and leave no line.
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <unistd.h>

#include <optional>
#include <ostream>
#include <sstream>
#include <string>

#include "ConsoleClient.h"
#include "MapFolder.h"
#include "RunningProgram.h"
#include "app/LoopbackConnect.h"

namespace tn::test {
namespace {

constexpr int kFloodFinishSeconds = 120;

enum class Leave { AfterClose, HalfClose, Reset };

// Connects, writes the bytes and leaves: reads until the console closes (after closing its own sending
// side first, like nc -N, for HalfClose), or resets the connection (SO_LINGER 0). Returns what came;
// nullopt when the connection could not be made.
std::optional<std::string> Visit(int port, const std::string& bytes, Leave leave) {
  const int fd = ConnectToLoopback(port, 60);
  if (fd < 0) return std::nullopt;
  std::string received;
  if (write(fd, bytes.data(), bytes.size()) == ssize_t(bytes.size())) {
    if (leave == Leave::Reset) {
      const linger now{1, 0};
      setsockopt(fd, SOL_SOCKET, SO_LINGER, &now, sizeof now);
    } else {
      if (leave == Leave::HalfClose) shutdown(fd, SHUT_WR);
      char chunk[256];
      for (ssize_t n; (n = read(fd, chunk, sizeof chunk)) > 0;) received.append(chunk, std::size_t(n));
    }
  }
  close(fd);
  return received;
}

int LinesHolding(const std::string& text, const std::string& part) {
  std::istringstream lines(text);
  int count = 0;
  for (std::string line; std::getline(lines, line);) count += line.find(part) != std::string::npos ? 1 : 0;
  return count;
}

struct Flood {
  const char* name;
  int clients;
  std::string bytes;
  Leave leave;
  std::string marker;  // in every log line about these clients
  int maxLines;        // lines holding the marker
  bool noneRefused;    // the clients wait for the console's answer, so none is refused
};
void PrintTo(const Flood& flood, std::ostream* out) { *out << flood.name; }

class ConsoleLogFloodE2E : public ::testing::TestWithParam<Flood> {};

TEST_P(ConsoleLogFloodE2E, AFloodOfClosedClientsMakesAFewLogLinesAndOrdinaryClientsAreServed) {
  const Flood& flood = GetParam();
  MapFolder folder("tn-logflood");
  RunningProgram program(folder.map(), {.workingDir = folder.dir()});
  int connected = 0;
  for (int i = 0; i < flood.clients; ++i) connected += Visit(program.port(), flood.bytes, flood.leave) ? 1 : 0;
  EXPECT_EQ(connected, flood.clients);
  // Ordinary clients are served as ever: a session, and one that writes its lines and closes its side.
  ConsoleClient session(program.port());
  EXPECT_EQ(session.command("test"), "64/32\n");
  EXPECT_EQ(Visit(program.port(), "test\ntest\n", Leave::HalfClose), "64/32\n64/32\n");
  EXPECT_EQ(session.lastCommand("shutdown"), "Tarnvel shutdown. Bye!\n");
  const ProcessResult result = program.finish(kFloodFinishSeconds);
  EXPECT_EQ(result.status, 0);
  const std::string output = result.out + result.err;
  const int lines = LinesHolding(output, flood.marker);
  // The first is named at once, the rest counted by the end (and once a minute before).
  EXPECT_GE(lines, 2) << output.substr(0, 4000);
  EXPECT_LE(lines, flood.maxLines) << output.substr(0, 4000);
  EXPECT_LT(output.size(), 64u * 1024u) << output.substr(0, 4000);
  if (flood.noneRefused) {
    EXPECT_EQ(LinesHolding(output, "refused"), 0) << output.substr(0, 4000);
  }
}

INSTANTIATE_TEST_SUITE_P(
    ConsoleLogFlood, ConsoleLogFloodE2E,
    ::testing::Values(Flood{"TenThousandHttpRequests", 10000, "GET / HTTP/1.1\r\n\r\n", Leave::AfterClose,
                            "HTTP request", 3, true},
                      // Gone before they are asked about, over the per-address cap (a gone client has no
                      // address), or failing a read: at most three lines each.
                      Flood{"TwoThousandResets", 2000, "test\n", Leave::Reset, "TCP console: ", 9, false}),
    [](const auto& info) { return std::string(info.param.name); });

}  // namespace
}  // namespace tn::test
