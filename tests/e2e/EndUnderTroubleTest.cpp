// Ending the real program under trouble: a signal while the main thread is stuck in a long library call
// still leads to the exit save, a second signal does not cut it short, a thread that does not stop does
// not keep the end from its save, a hung exit save yields to a signal once the end has taken its bound,
// a save that still writes does not however long it takes, time the process stood stopped does not
// count to that bound, the shutdown command's long save is no stalled end, and a signal after the save
// leaves the end's status.
#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>

#include "ConsoleClient.h"
#include "FileText.h"
#include "MapFolder.h"
#include "RunningProgram.h"
#include "WaitUntil.h"
#include "platform/TerminationSignals.h"

namespace {

// Longer than any wait of these tests: a program that ends before it did not wait for the call.
constexpr int kStuckSeconds = 120;
constexpr int kPatienceSeconds = 60;

// Waits until the file exists; false when it did not come within the patience.
bool FileAppears(const std::string& path) {
  return tn::test::WaitUntil([&] { return std::filesystem::exists(path); }, std::chrono::seconds(kPatienceSeconds));
}

// The temporary file a save is writing in the folder; empty when there is none.
std::string TemporaryIn(const std::string& dir) {
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator(dir, error)) {
    if (entry.path().filename().string().find(".tmp-") != std::string::npos) return entry.path().string();
  }
  return {};
}

// A program whose saves write slowly (TN_SLOW_SAVE): a map of about the size of `map` takes at least
// `seconds` to save; with `heldUntil`, a save writes its first byte only once that file exists.
tn::test::ProgramSetup SlowSaveSetup(const tn::test::MapFolder& folder, const std::string& map, int seconds,
                                     const std::string& heldUntil = "") {
  const std::size_t rate = seconds > 0 ? map.size() / std::size_t(seconds) : 0;
  return {.environment = {{"LD_PRELOAD", TN_SLOW_SAVE},
                          {"TN_TEST_SAVE_BYTES_PER_SECOND", std::to_string(rate)},
                          {"TN_TEST_SAVE_HELD_UNTIL", heldUntil}},
          .workingDir = folder.dir()};
}
constexpr char kSaveBegan[] = "test: the save writes slowly\n";

// Waits until the program's output holds the text; false when it did not within the patience.
bool OutputShows(const tn::test::RunningProgram& program, const std::string& text) {
  return tn::test::WaitUntil([&] { return program.output().find(text) != std::string::npos; },
                             std::chrono::seconds(kPatienceSeconds));
}

// The end of a program whose end saves: status 0, the map saved, no temporary left beside it.
void ExpectAnEndThatSaved(tn::test::RunningProgram& program, const tn::test::MapFolder& folder,
                          const std::string& before) {
  const std::optional<int> status = program.waitForExit(kPatienceSeconds);
  ASSERT_TRUE(status.has_value()) << program.output();
  EXPECT_EQ(*status, 0) << program.output();
  EXPECT_TRUE(tn::test::ReadFileText(folder.map()) != before) << "the map was not saved";
  EXPECT_EQ(TemporaryIn(folder.dir()), "");
}

TEST(EndUnderTroubleE2E, ASignalWhileTheMainThreadIsStuckInALibraryCallStillSaves) {
  tn::test::MapFolder folder("tn-stuck");
  const std::string before = tn::test::ReadFileText(folder.map());
  tn::test::RunningProgram program(folder.map(), {.environment = {{"TN_TCP_LUA", "full"}}, .workingDir = folder.dir()});
  tn::test::ConsoleClient client(program.port());
  ASSERT_EQ(client.command("test"), "64/32\n") << program.output();
  // One library call that never looks at the line hook; its child keeps none of the program's pipes.
  // The signal comes once the call runs: its shell leaves a mark first.
  const std::string mark = folder.dir() + "/stuck";
  client.send("os.execute('touch " + mark + "; exec sleep " + std::to_string(kStuckSeconds) +
              " </dev/null >/dev/null 2>&1')\n");
  ASSERT_TRUE(FileAppears(mark)) << program.output();
  ASSERT_TRUE(program.sendSignal(SIGTERM));
  std::this_thread::sleep_for(std::chrono::milliseconds(100));
  program.sendSignal(SIGINT);  // too early: the save is not over yet
  const std::optional<int> status = program.waitForExit(kPatienceSeconds);
  ASSERT_TRUE(status.has_value()) << program.output();
  EXPECT_EQ(*status, 0) << program.output();
  EXPECT_NE(program.output().find("the watchdog saves"), std::string::npos) << program.output();
  EXPECT_NE(tn::test::ReadFileText(folder.map()), before);
}

TEST(EndUnderTroubleE2E, ANetworkThreadThatDoesNotStopDoesNotKeepTheEndFromItsSave) {
  tn::test::MapFolder folder("tn-deaf");
  const std::string before = tn::test::ReadFileText(folder.map());
  tn::test::RunningProgram program(folder.map(),
                                   {.environment = {{"LD_PRELOAD", TN_HANGING_NETWORK}}, .workingDir = folder.dir()});
  ASSERT_TRUE(OutputShows(program, "test: the network thread hangs\n")) << program.output();
  ASSERT_TRUE(program.sendSignal(SIGTERM));
  const std::optional<int> status = program.waitForExit(kPatienceSeconds);
  ASSERT_TRUE(status.has_value()) << program.output();
  EXPECT_EQ(*status, 0) << program.output();
  EXPECT_NE(program.output().find("The 'network' thread did not end within 5 s: the map is saved"), std::string::npos)
      << program.output();
  EXPECT_NE(tn::test::ReadFileText(folder.map()), before);
}

TEST(EndUnderTroubleE2E, AHungExitSaveEndsOnASignalOnlyAfterTheBound) {
  tn::test::MapFolder folder("tn-hung");
  const std::string before = tn::test::ReadFileText(folder.map());
  tn::test::RunningProgram program(folder.map(),
                                   {.environment = {{"LD_PRELOAD", TN_STALLING_FSYNC}}, .workingDir = folder.dir()});
  tn::test::ConsoleClient client(program.port());
  ASSERT_EQ(client.command("test"), "64/32\n") << program.output();
  const auto first = std::chrono::steady_clock::now();
  ASSERT_TRUE(program.sendSignal(SIGTERM));
  // The end has begun and its save hangs: further signals within the bound change nothing.
  std::this_thread::sleep_for(std::chrono::seconds(2));
  ASSERT_TRUE(program.sendSignal(SIGTERM));
  EXPECT_FALSE(program.waitForExit(2).has_value()) << program.output();
  std::this_thread::sleep_until(first + std::chrono::seconds(tn::kHungEndSeconds + 2));
  // The bound is the watchdog's running time, which a loaded machine may let fall a little behind.
  std::optional<int> status;
  for (int attempt = 0; attempt < kPatienceSeconds / 2 && !status; ++attempt) {
    ASSERT_TRUE(program.sendSignal(SIGTERM));
    status = program.waitForExit(2);
  }
  ASSERT_TRUE(status.has_value()) << program.output();
  EXPECT_EQ(*status, 128 + SIGTERM) << program.output();
  EXPECT_EQ(tn::test::ReadFileText(folder.map()), before);
}

// Ctrl+Z, a debugger or a frozen cgroup stops the whole process for longer than the bound; the signals
// that come once it runs again must not take the save away.
TEST(EndUnderTroubleE2E, AnEndStoppedLongerThanTheHungBoundStillSaves) {
  tn::test::MapFolder folder("tn-stopped");
  const std::string before = tn::test::ReadFileText(folder.map());
  // The save writes nothing until the test lets it: only the stop can take the end past the bound.
  const std::string release = folder.path("release");
  tn::test::RunningProgram program(folder.map(), SlowSaveSetup(folder, before, 0, release));
  tn::test::ConsoleClient client(program.port());
  ASSERT_EQ(client.command("test"), "64/32\n") << program.output();
  ASSERT_TRUE(program.sendSignal(SIGTERM));
  // The end has begun and its save waits to write its first byte: the process stops in the middle of it.
  ASSERT_TRUE(OutputShows(program, kSaveBegan)) << program.output();
  ASSERT_TRUE(program.sendSignal(SIGSTOP));
  ASSERT_TRUE(tn::test::ReadFileText(folder.map()) == before) << "the save was over before the stop";
  std::this_thread::sleep_for(std::chrono::seconds(tn::kHungEndSeconds + 5));
  ASSERT_TRUE(program.sendSignal(SIGCONT));
  // Further signals while the end goes on (the watchdog reads its clock again meanwhile) change nothing.
  for (int signal = 0; signal < 3; ++signal) {
    ASSERT_TRUE(program.sendSignal(SIGTERM));
    ASSERT_FALSE(program.waitForExit(1).has_value()) << program.output();
  }
  folder.write("release", "");
  ExpectAnEndThatSaved(program, folder, before);
}

// A big world's exit save on a busy machine writes for longer than the hung bound: a further signal
// must not cut it while it still writes.
TEST(EndUnderTroubleE2E, AFurtherSignalDoesNotCutAnExitSaveThatStillWrites) {
  tn::test::MapFolder folder("tn-slowsave");
  const std::string before = tn::test::ReadFileText(folder.map());
  tn::test::RunningProgram program(folder.map(), SlowSaveSetup(folder, before, 50));
  tn::test::ConsoleClient client(program.port());
  ASSERT_EQ(client.command("test"), "64/32\n") << program.output();
  ASSERT_TRUE(program.sendSignal(SIGTERM));
  ASSERT_TRUE(OutputShows(program, kSaveBegan)) << program.output();
  std::this_thread::sleep_for(std::chrono::seconds(tn::kHungEndSeconds + 5));
  // The end has run past the hung bound and its save still writes.
  ASSERT_FALSE(TemporaryIn(folder.dir()).empty()) << program.output();
  ASSERT_TRUE(tn::test::ReadFileText(folder.map()) == before) << "the save was over" << program.output();
  ASSERT_TRUE(program.sendSignal(SIGTERM));
  ExpectAnEndThatSaved(program, folder, before);
}

// The shutdown command saves before the end begins its exit save: a long save there is no stalled end.
TEST(EndUnderTroubleE2E, ALongShutdownSaveDoesNotUseUpTheEndsTime) {
  tn::test::MapFolder folder("tn-slowshutdown");
  const std::string before = tn::test::ReadFileText(folder.map());
  // Each of the two saves takes at least 20 s, longer than the end's wait for its exit save.
  tn::test::RunningProgram program(folder.map(), SlowSaveSetup(folder, before, tn::kEndToSaveSeconds + 5));
  tn::test::ConsoleClient client(program.port());
  ASSERT_EQ(client.command("test"), "64/32\n") << program.output();
  EXPECT_EQ(client.lastCommand("shutdown"), "Tarnvel shutdown. Bye!\n") << program.output();
  ExpectAnEndThatSaved(program, folder, before);
  EXPECT_EQ(program.output().find("the watchdog saves"), std::string::npos) << program.output();
}

TEST(EndUnderTroubleE2E, ASignalAfterTheExitSaveEndsWithTheEndsStatus) {
  tn::test::MapFolder folder("tn-saved");
  const std::string before = tn::test::ReadFileText(folder.map());
  tn::test::RunningProgram program(folder.map(),
                                   {.environment = {{"LD_PRELOAD", TN_SLOW_QUIT}}, .workingDir = folder.dir()});
  tn::test::ConsoleClient client(program.port());
  ASSERT_EQ(client.command("test"), "64/32\n") << program.output();
  ASSERT_TRUE(program.sendSignal(SIGTERM));
  // The map is written: the save is over, and the end then sits in its slow media shutdown.
  const auto patience = std::chrono::steady_clock::now() + std::chrono::seconds(kPatienceSeconds);
  while (tn::test::ReadFileText(folder.map()) == before && std::chrono::steady_clock::now() < patience)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  ASSERT_TRUE(tn::test::ReadFileText(folder.map()) != before) << program.output();
  std::this_thread::sleep_for(std::chrono::milliseconds(300));
  program.sendSignal(SIGTERM);
  const std::optional<int> status = program.waitForExit(kPatienceSeconds);
  ASSERT_TRUE(status.has_value()) << program.output();
  EXPECT_EQ(*status, 0) << program.output();
}

}  // namespace
