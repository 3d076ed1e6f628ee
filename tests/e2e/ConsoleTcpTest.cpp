// The TCP console of the running program: replies, Lua, help, quit, two clients, the line limit, shutdown,
// what a client's Lua cannot do, and replies that never carry a raw control character.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>

#include "ConsoleClient.h"
#include "RunningProgram.h"
#include "TestPaths.h"

namespace fs = std::filesystem;

namespace {
const char* const kLineTooLong = "Line too long (limit 65536 bytes). Bye!\n";
const char* const kDisconnect = "Disconnecting from tarnvel. Bye!\n";

// The connection ends, and these are its last bytes.
void ExpectClosedWith(tn::test::ConsoleClient& client, const std::string& last) {
  std::string rest;
  EXPECT_TRUE(client.readToClose(rest));
  EXPECT_EQ(rest, last);
}

class ConsoleE2E : public ::testing::Test {
 protected:
  void SetUp() override {
    program_ = std::make_unique<tn::test::RunningProgram>((fs::path(dir_.path()) / "empty.map").string(),
                                                          tn::test::ProgramSetup{.workingDir = dir_.path()});
  }
  void TearDown() override {
    if (program_) shutDown();
  }
  // Ends the program through a connection of its own; the status must be 0.
  void shutDown() {
    tn::test::ConsoleClient closer(program_->port());
    closer.send("shutdown\n");
    ExpectClosedWith(closer, "Tarnvel shutdown. Bye!\n");
    const tn::test::ProcessResult result = program_->finish(tn::test::kFinishSeconds);
    EXPECT_EQ(result.status, 0) << result.out << result.err;
    program_.reset();
  }

  tn::test::TempFolder dir_{"tn-console"};
  std::unique_ptr<tn::test::RunningProgram> program_;
};

TEST_F(ConsoleE2E, RepliesToCommandsAndRunsOtherLinesAsLua) {
  tn::test::ConsoleClient client(program_->port());
  ASSERT_TRUE(client.connected());
  client.send("test\n");
  EXPECT_EQ(client.readUntil("\n"), "64/32\n");
  // Valid Lua runs silently: the next reply is the next command's.
  client.send("tn_answer = 6 * 7\ntest\n");
  EXPECT_EQ(client.readUntil("64/32\n"), "64/32\n");
  client.send("this is no lua\n");
  EXPECT_EQ(client.readUntil("\n"), "Unknown command: this is no lua\n");
  client.send("help\n");
  EXPECT_EQ(client.readUntil("(key|cmd)\n"), "\nhelp (key|cmd)\n");
  // An endless loop is stopped by the line counter and the console goes on answering.
  client.send("while true do end\n");
  EXPECT_EQ(client.readUntil("\n"), "Unknown command: while true do end\n");
  client.send("test\n");
  EXPECT_EQ(client.readUntil("\n"), "64/32\n");
}

TEST_F(ConsoleE2E, QuitClosesOnlyItsOwnConnectionWhileTwoClientsAreServed) {
  tn::test::ConsoleClient first(program_->port());
  tn::test::ConsoleClient second(program_->port());
  ASSERT_TRUE(first.connected());
  ASSERT_TRUE(second.connected());
  first.send("test\n");
  second.send("help\n");
  EXPECT_EQ(first.readUntil("\n"), "64/32\n");
  EXPECT_EQ(second.readUntil("(key|cmd)\n"), "\nhelp (key|cmd)\n");
  first.send("quit\n");
  ExpectClosedWith(first, kDisconnect);
  second.send("test\n");
  EXPECT_EQ(second.readUntil("\n"), "64/32\n");
}

TEST_F(ConsoleE2E, ALineBeyondSixtyFourKibibytesEndsOnlyThatConnection) {
  tn::test::ConsoleClient longest(program_->port());
  // Exactly the limit is still a line (no command, no Lua: the reply names it, cut to a console line).
  longest.send(std::string(65536, 'x') + "\n");
  const std::string reply = longest.readUntil("\n");
  EXPECT_TRUE(reply.starts_with("Unknown command: xxxx") && reply.ends_with("xxxx\n")) << reply.substr(0, 40);

  tn::test::ConsoleClient tooLong(program_->port());
  tooLong.send(std::string(65537, 'y'));
  ExpectClosedWith(tooLong, kLineTooLong);
  longest.send("test\n");
  EXPECT_EQ(longest.readUntil("\n"), "64/32\n");
}

TEST_F(ConsoleE2E, ShutdownEndsTheProgramWhileASilentClientStaysConnected) {
  tn::test::ConsoleClient silent(program_->port());
  ASSERT_TRUE(silent.connected());
  silent.send("test\n");
  EXPECT_EQ(silent.readUntil("\n"), "64/32\n");
  shutDown();
  ExpectClosedWith(silent, "Tarnvel is shutting down. Bye!\n");
}
TEST_F(ConsoleE2E, ClientLuaRunsNoShellCommandAndNeverHangsTheProgram) {
  const fs::path marker = fs::path(dir_.path()) / "touched";
  const std::string touch = "os.execute('touch " + marker.string() + "')";
  const std::string chunks[] = {
      touch,
      "io.open('" + marker.string() + "', 'w')",
      "os.exit()",
      "coroutine.wrap(function() while true do end end)()",
      "debug.sethook() while true do end",
      "x = string.rep('a', 3000):find('.-.-.-.-.-b')",
  };
  tn::test::ConsoleClient client(program_->port());
  for (const std::string& chunk : chunks) {
    const auto start = std::chrono::steady_clock::now();
    client.send(chunk + "\n");
    EXPECT_EQ(client.readUntil("\n"), "Unknown command: " + chunk + "\n");
    // The 3 seconds of the budget.
    EXPECT_LT(std::chrono::steady_clock::now() - start, tn::test::kBudgetedAnswerLimit) << chunk;
    client.send("test\n");
    EXPECT_EQ(client.readUntil("\n"), "64/32\n") << chunk;
  }
  // A browser's POST carrying a chunk in its body is closed before any line runs.
  tn::test::ConsoleClient browser(program_->port());
  browser.send("POST / HTTP/1.1\r\nHost: 127.0.0.1:25000\r\nContent-Length: 40\r\n\r\n" + touch + "\n");
  ExpectClosedWith(browser, "");
  client.send("test\n");
  EXPECT_EQ(client.readUntil("\n"), "64/32\n");
  EXPECT_FALSE(fs::exists(marker));
}

// What could drive the reader's terminal: a C0 control but the newline that ends a line, DEL, a C1
// control as UTF-8, or a raw 0x80-0x9f that follows no byte beyond ASCII (and so belongs to no UTF-8).
bool HoldsRawControlByte(const std::string& reply) {
  for (std::size_t i = 0; i < reply.size(); ++i) {
    const auto byte = static_cast<unsigned char>(reply[i]);
    const auto before = i > 0 ? static_cast<unsigned char>(reply[i - 1]) : 0;
    if ((byte < 0x20 && byte != '\n') || byte == 0x7f) return true;
    if (byte >= 0x80 && byte <= 0x9f && (before < 0x80 || before == 0xc2)) return true;
  }
  return false;
}

TEST_F(ConsoleE2E, NoReplyCarriesARawControlCharacter) {
  // A map whose name holds an escape sequence, as another program may have left it, and a start file.
  const std::string stem = "tn-escape-" + std::to_string(::getpid());
  const std::string oddMap = tn::test::RuntimeDir() + "/data/maps/" + stem + "-\x1b[31mred.map";
  const std::string csiMap = tn::test::RuntimeDir() + "/data/maps/" + stem + "-\xc2\x9b" "31mred.map";
  // A newline in a name would forge a reply line of its own.
  const std::string newlineMap = tn::test::RuntimeDir() + "/data/maps/" + stem + "-nl\nUnknown command: x.map";
  const std::string script = "data/maps/" + stem + ".txt";
  std::ofstream(oddMap) << "not read by the listing";
  std::ofstream(csiMap) << "not read by the listing";
  std::ofstream(newlineMap) << "not read by the listing";
  std::ofstream(tn::test::RuntimeDir() + "/" + script) << "test\nhelp \x1b[31mred\n";
  struct Row {
    std::string line, reply;
  };
  const Row rows[] = {
      {"\x1b[2J\x1b]0;owned\x07 x", "Unknown command: \\x1b[2J\\x1b]0;owned\\x07 x\n"},
      {"a\tb \x7f", "Unknown command: a\\x09b \\x7f\n"},
      {"help \x1b[31mred", "Help for '\\x1b[31mred' not available.\n"},
      {"load a\tb", "Map 'data/maps/a\\x09b.map' not found (see 'maps')\n"},
      {"save a\x1b[31mb", "Can't save 'data/maps/a\\x1b[31mb.map': a map name may not hold control characters\n"},
      {"start " + script, "Help for '\\x1b[31mred' not available.\n"},
      // C1 controls, as UTF-8 (each byte escaped) and as raw bytes, and bytes that are no UTF-8.
      {"\xc2\x9b" "2J\xc2\x85 x", "Unknown command: \\xc2\\x9b2J\\xc2\\x85 x\n"},
      {"\x9b" "2J \x85 \xc0\x9b", "Unknown command: \\x9b2J \\x85 \\xc0\\x9b\n"},
      {"help \xc2\x9b" "31mred", "Help for '\\xc2\\x9b31mred' not available.\n"},
      {"load a\xc2\x85" "b", "Map 'data/maps/a\\xc2\\x85b.map' not found (see 'maps')\n"},
      {"save a\xc2\x9b" "b", "Can't save 'data/maps/a\\xc2\\x9bb.map': a map name may not hold control characters\n"},
      {"save a\x9b" "b", "Can't save 'data/maps/a\\x9bb.map': a map name may not hold control characters\n"},
      {"screenshot a\x1b[31m.png",
       "Can't take a screenshot into 'a\\x1b[31m.png': a file name may not hold control characters\n"},
      {"screenshot a\xc2\x9b.png",
       "Can't take a screenshot into 'a\\xc2\\x9b.png': a file name may not hold control characters\n"},
      // Ordinary replies leave byte for byte; Latin-1 is no UTF-8 and leaves escaped.
      {"help grün,20°C", "Help for 'grün,20°C' not available.\n"},
      {"help gr\xfcn", "Help for 'gr\\xfcn' not available.\n"},
  };
  tn::test::ConsoleClient client(program_->port());
  ASSERT_TRUE(client.connected());
  for (const Row& row : rows) EXPECT_EQ(client.command(row.line), row.reply) << row.reply;
  const std::string maps = client.command("maps");
  EXPECT_NE(maps.find("  " + stem + "-\\x1b[31mred  "), std::string::npos) << maps;
  EXPECT_NE(maps.find("  " + stem + "-\\xc2\\x9b31mred  "), std::string::npos) << maps;
  EXPECT_NE(maps.find("  " + stem + "-nl\\x0aUnknown command: x  "), std::string::npos) << maps;
  EXPECT_EQ(maps.find("\nUnknown command"), std::string::npos) << maps;
  EXPECT_FALSE(HoldsRawControlByte(maps)) << maps;
  // The lines typed so far go to the program's standard output, escaped as the replies are.
  EXPECT_EQ(client.command("\x1b[2Jhistory-probe"), "Unknown command: \\x1b[2Jhistory-probe\n");
  EXPECT_EQ(client.command("history"), "");
  std::string output;
  for (int wait = 0; wait < 1200 && output.find("history-probe") == std::string::npos; ++wait) {
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    output = program_->output();
  }
  EXPECT_NE(output.find(": \\x1b[2Jhistory-probe\n"), std::string::npos) << output;
  EXPECT_EQ(output.find("\x1b[2J"), std::string::npos) << output;
  for (const char* refused : {"a\x1b[31mb.map", "a\xc2\x9b" "b.map", "a\x9b" "b.map"})
    EXPECT_FALSE(fs::exists(tn::test::RuntimeDir() + "/data/maps/" + refused)) << refused;
  fs::remove(oddMap);
  fs::remove(csiMap);
  fs::remove(newlineMap);
  fs::remove(tn::test::RuntimeDir() + "/" + script);
}
}  // namespace
