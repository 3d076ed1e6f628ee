// A child that a console line starts (os.execute) holds none of the program's descriptors: it keeps
// neither the console's port nor a client's connection nor the map's lock, and the next program listens
// on that port at once.
#include <gtest/gtest.h>
#include <fcntl.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <string>

#include "ConsoleClient.h"
#include "FileText.h"
#include "MapFolder.h"
#include "RunningProgram.h"
#include "WaitUntil.h"

namespace tn::test {
namespace {

constexpr int kChildFinishSeconds = 120;

std::string Target(const std::string& link) {
  std::error_code error;
  return std::filesystem::read_symlink(link, error).string();
}

// The descriptors of a process beyond its standard streams that a child it starts would inherit, as
// "fd -> target" lines.
std::string InheritableDescriptors(int pid) {
  std::string found;
  std::error_code error;
  const std::string proc = "/proc/" + std::to_string(pid);
  for (const auto& entry : std::filesystem::directory_iterator(proc + "/fdinfo", error)) {
    const std::string fd = entry.path().filename().string();
    if (std::stoi(fd) <= 2) continue;
    const std::string info = ReadFileText(entry.path().string());
    const std::size_t at = info.find("flags:");
    // Gone since the listing: nothing to inherit.
    if (at == std::string::npos) continue;
    if ((std::stoul(info.substr(at + 6), nullptr, 8) & O_CLOEXEC) == 0)
      found += fd + " -> " + Target(proc + "/fd/" + fd) + "\n";
  }
  return found;
}

// Every descriptor of a process beyond its standard streams, as "fd -> target" lines.
std::string DescriptorsBeyondStandardStreams(int pid) {
  std::string found;
  std::error_code error;
  const std::string dir = "/proc/" + std::to_string(pid) + "/fd";
  for (const auto& entry : std::filesystem::directory_iterator(dir, error)) {
    const std::string fd = entry.path().filename().string();
    if (std::stoi(fd) > 2) found += fd + " -> " + Target(entry.path().string()) + "\n";
  }
  return found;
}

bool RunsSleep(int pid) { return ReadFileText("/proc/" + std::to_string(pid) + "/cmdline").rfind("sleep", 0) == 0; }

// The line's shell forks the sleep, sets up its redirections in the fork and only then runs sleep:
// its descriptors are the child's own once it runs sleep, not while it is still the shell's copy.
bool WaitUntilItRunsSleep(int pid) {
  WaitUntil([pid] { return RunsSleep(pid) || kill(pid, 0) != 0; }, std::chrono::seconds(15),
            std::chrono::milliseconds(5));
  return RunsSleep(pid);
}

// The sleep a line started, ended with the test when it is still there.
struct LeftChild {
  int pid = 0;
  ~LeftChild() {
    if (pid > 0 && RunsSleep(pid)) kill(pid, SIGKILL);
  }
};

TEST(ChildDescriptorsE2E, AChildLeftByALineKeepsNeitherThePortNorAConnection) {
  MapFolder folder("tn-cloexec");
  const std::string pidFile = folder.path("sleep.pid");
  int port = 0;
  LeftChild sleep;
  {
    RunningProgram program(folder.map(), {.environment = {{"TN_TCP_LUA", "full"}}, .workingDir = folder.dir()});
    port = program.port();
    ConsoleClient client(port);
    ASSERT_EQ(client.command("test"), "64/32\n") << program.output();
    // With a session open: no descriptor of the program but its standard streams goes to a child.
    EXPECT_EQ(InheritableDescriptors(program.pid()), "");
    EXPECT_EQ(client.command("os.execute('sleep 20 </dev/null >/dev/null 2>&1 & echo $! > " + pidFile + "')"), "");
    sleep.pid = std::atoi(ReadFileText(pidFile).c_str());
    ASSERT_GT(sleep.pid, 0);
    ASSERT_TRUE(WaitUntilItRunsSleep(sleep.pid));
    EXPECT_EQ(DescriptorsBeyondStandardStreams(sleep.pid), "");
    EXPECT_EQ(client.lastCommand("shutdown"), "Tarnvel shutdown. Bye!\n");
    const ProcessResult result = program.finish(kChildFinishSeconds);
    EXPECT_EQ(result.status, 0) << result.out << result.err;
  }
  // The sleep outlives the program; the next program on its port answers at once.
  RunningProgram next(folder.map(), {.workingDir = folder.dir(), .port = port});
  const std::string listening = "TCP console listening on 127.0.0.1 port " + std::to_string(port) + "\n";
  EXPECT_NE(next.output().find(listening), std::string::npos) << next.output();
  if (next.output().find(listening) != std::string::npos) {
    ConsoleClient client(port);
    EXPECT_EQ(client.command("test"), "64/32\n");
    EXPECT_EQ(client.lastCommand("shutdown"), "Tarnvel shutdown. Bye!\n");
  } else {
    next.sendSignal(SIGTERM);
  }
  EXPECT_EQ(next.finish(kChildFinishSeconds).status, 0);
}

}  // namespace
}  // namespace tn::test
