// Starting the real program in the background and talking to its TCP console.
#include "CommandsProgram.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <thread>
#include <vector>

#include "FileText.h"
#include "TestPaths.h"

namespace tn::test {
namespace {

// Forks the program with its output going to a file, then talks to its console over loopback TCP.
// The port is picked before the fork and reaches the child through TN_PORT, so parent and child
// agree on it. A command ends at a known answer, a last command at the closing of the connection,
// and both waits share one read loop with a deadline. The process id becomes -1 once the child is
// reaped, so nothing signals or waits for it again.
constexpr const char* kMarkerLine = "help end-of-reply";
// Must equal the program's answer to kMarkerLine byte for byte, newline included: command() waits
// for it and cuts off its length.
constexpr const char* kEndMarker = "Help for 'end-of-reply' not available.\n";
constexpr int kReplySeconds = 60;

// A port that was free a moment ago: the kernel's choice for a socket bound to port 0.
int FreePort() {
  const int probe = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = 0;
  socklen_t length = sizeof address;
  int port = 0;
  if (bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0 &&
      getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length) == 0) {
    port = ntohs(address.sin_port);
  }
  // Closed before returning so that the program can bind the port itself. The result is 0 when
  // bind or getsockname failed.
  close(probe);
  return port;
}

}  // namespace

RunningProgram::RunningProgram(const std::string& mapPath, const std::vector<std::string>& extraArguments,
                               const std::vector<std::pair<std::string, std::string>>& environment)
    : port_(FreePort()), folder_(MakeTempDir("tn-run")) {
  const std::string log = folder_ + "/output.txt";
  const std::string port = std::to_string(port_);
  std::vector<const char*> argv{TN_EXECUTABLE, "--window-size", "1024x768", "--load", mapPath.c_str()};
  for (const std::string& argument : extraArguments) argv.push_back(argument.c_str());
  argv.push_back(nullptr);
  pid_ = fork();
  if (pid_ == 0) {
    const int out = open(log.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    // Both streams share one open file and its offset, so their output is interleaved instead of
    // overwritten.
    dup2(out, STDOUT_FILENO);
    dup2(out, STDERR_FILENO);
    const int nothing = open("/dev/null", O_RDONLY);
    dup2(nothing, STDIN_FILENO);
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    setenv("TN_PORT", port.c_str(), 1);
    // Applied after the defaults, so an entry can replace a dummy driver.
    for (const auto& [name, value] : environment) setenv(name.c_str(), value.c_str(), 1);
    execv(TN_EXECUTABLE, const_cast<char* const*>(argv.data()));
    // Reached only when execv fails; _exit skips the exit handlers and stream buffers copied from
    // the test process.
    _exit(127);
  }
}

RunningProgram::~RunningProgram() {
  if (pid_ > 0 && !waitForExit(0)) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
}

std::optional<int> RunningProgram::waitForExit(int seconds) {
  // Also the answer once an earlier call has returned the status, which is handed out only once.
  if (pid_ <= 0) return std::nullopt;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  for (;;) {
    int status = 0;
    // Asked before the deadline is checked, so that 0 seconds still looks once, as the destructor
    // needs.
    const pid_t done = waitpid(pid_, &status, WNOHANG);
    if (done == pid_) {
      pid_ = -1;
      if (WIFEXITED(status)) return WEXITSTATUS(status);
      // A death by signal follows the shell's convention: SIGKILL (9) gives 137.
      return 128 + WTERMSIG(status);
    }
    if (std::chrono::steady_clock::now() >= deadline) return std::nullopt;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

std::string RunningProgram::output() const { return ReadFileText(folder_ + "/output.txt"); }

ConsoleConnection::ConsoleConnection(int port) {
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  address.sin_port = htons(uint16_t(port));
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (std::chrono::steady_clock::now() < deadline) {
    // Each attempt takes a new socket, because one whose connect failed cannot be reused portably.
    const int s = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (connect(s, reinterpret_cast<sockaddr*>(&address), sizeof address) == 0) {
      socket_ = s;
      return;
    }
    close(s);
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

ConsoleConnection::~ConsoleConnection() {
  if (socket_ >= 0) close(socket_);
}

bool ConsoleConnection::sendAll(const std::string& text) {
  std::size_t sent = 0;
  while (sent < text.size()) {
    // MSG_NOSIGNAL turns a closed connection into an error return; SIGPIPE would end the test
    // process.
    const ssize_t n = send(socket_, text.data() + sent, text.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) return false;
    sent += std::size_t(n);
  }
  return true;
}

std::string ConsoleConnection::readUntil(const std::string& marker) {
  std::string text;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(kReplySeconds);
  // An empty marker never ends the loop, leaving only the closing or the deadline.
  while (marker.empty() || text.size() < marker.size() ||
         text.compare(text.size() - marker.size(), marker.size(), marker) != 0) {
    const int left = int(std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now())
                             .count());
    if (left <= 0) return "<no reply>" + text;
    pollfd fd{socket_, POLLIN, 0};
    if (poll(&fd, 1, left) <= 0) continue;
    char buffer[4096];
    const ssize_t n = recv(socket_, buffer, sizeof buffer, 0);
    if (n <= 0) return marker.empty() ? text : "<no reply>" + text;
    text.append(buffer, std::size_t(n));
  }
  return text;
}

std::string ConsoleConnection::command(const std::string& line) {
  if (socket_ < 0 || !sendAll(line + "\n" + kMarkerLine + "\n")) return "<no reply>";
  std::string reply = readUntil(kEndMarker);
  if (reply.rfind("<no reply>", 0) == 0) return reply;
  // For "test" the text is "64/32\n" plus the 39 characters of the marker: 45 are cut to 6.
  reply.resize(reply.size() - std::char_traits<char>::length(kEndMarker));
  return reply;
}

std::string ConsoleConnection::lastCommand(const std::string& line) {
  if (socket_ < 0 || !sendAll(line + "\n")) return "<no reply>";
  std::string reply = readUntil("");
  close(socket_);
  // Later commands now return "<no reply>", and the destructor does not close the descriptor
  // twice.
  socket_ = -1;
  return reply;
}

}  // namespace tn::test
