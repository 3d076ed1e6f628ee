// Talking to the running program's TCP console: connect, send, read up to a text or to the close.
#include "ConsoleClient.h"

#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <string_view>
#include <thread>
#include <utility>

#include "app/LoopbackConnect.h"

namespace tn::test {
namespace {
// The reply to this line must match kEndMarker byte for byte, or command() waits out its whole
// patience and reports no reply.
constexpr const char* kMarkerLine = "help end-of-reply\n";
constexpr std::string_view kEndMarker = "Help for 'end-of-reply' not available.\n";
constexpr const char* kNoReply = "<no reply>";

using Clock = std::chrono::steady_clock;

// Zero or negative once the deadline has passed, which readSome() takes as no time left.
int MillisecondsLeft(Clock::time_point deadline) {
  return int(std::chrono::duration_cast<std::chrono::milliseconds>(deadline - Clock::now()).count());
}
}  // namespace

// When every attempt fails, fd_ stays -1 and connected() tells the caller.
ConsoleClient::ConsoleClient(int port) {
  const auto deadline = Clock::now() + std::chrono::milliseconds(kPatienceMs);
  while (Clock::now() < deadline) {
    fd_ = ConnectToLoopback(port, 0);
    if (fd_ >= 0) return;
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  }
}

ConsoleClient::~ConsoleClient() {
  if (fd_ >= 0) close(fd_);
}

void ConsoleClient::send(const std::string& bytes) {
  std::size_t sent = 0;
  while (fd_ >= 0 && sent < bytes.size()) {
    // MSG_NOSIGNAL turns a write to a closed peer into an error return; otherwise SIGPIPE could
    // end the test process.
    const ssize_t n = ::send(fd_, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) return;
    sent += std::size_t(n);
  }
}

// False means no new bytes; closed_ is set only when recv reports the end or an error, so a
// timeout leaves it unset.
bool ConsoleClient::readSome(int waitMs) {
  if (fd_ < 0 || closed_ || waitMs <= 0) return false;
  pollfd waiting{fd_, POLLIN, 0};
  if (poll(&waiting, 1, waitMs) <= 0) return false;
  char buffer[65536];
  const ssize_t n = recv(fd_, buffer, sizeof buffer, 0);
  if (n <= 0) {
    closed_ = true;
    return false;
  }
  received_.append(buffer, std::size_t(n));
  return true;
}

bool ConsoleClient::readThrough(const std::string& text) {
  const auto deadline = Clock::now() + std::chrono::milliseconds(kPatienceMs);
  // Searching the whole buffer first finds text left by an earlier read, and text split across two
  // receives.
  while (received_.find(text) == std::string::npos) {
    if (!readSome(MillisecondsLeft(deadline))) return false;
  }
  return true;
}

std::string ConsoleClient::readUntil(const std::string& text) {
  if (!readThrough(text)) return std::exchange(received_, std::string());
  const std::size_t end = received_.find(text) + text.size();
  std::string head = received_.substr(0, end);
  received_.erase(0, end);
  return head;
}

bool ConsoleClient::readToClose(std::string& text) {
  const auto deadline = Clock::now() + std::chrono::milliseconds(kPatienceMs);
  while (readSome(MillisecondsLeft(deadline))) {
  }
  text = std::exchange(received_, std::string());
  if (fd_ >= 0) close(fd_);
  // Keeps the destructor from closing the descriptor a second time.
  fd_ = -1;
  return closed_;
}

std::string ConsoleClient::command(const std::string& line) {
  if (fd_ < 0) return kNoReply;
  send(line + "\n" + kMarkerLine);
  const std::string marker(kEndMarker);
  if (!readThrough(marker)) return kNoReply + std::exchange(received_, std::string());
  // For "test" the buffer holds "64/32\n" plus the marker; cutting the marker's length leaves
  // "64/32\n".
  std::string reply = readUntil(marker);
  reply.resize(reply.size() - marker.size());
  return reply;
}

std::string ConsoleClient::lastCommand(const std::string& line) {
  if (fd_ < 0) return kNoReply;
  // No marker line follows, since the close itself marks the end of the reply.
  send(line + "\n");
  std::string reply;
  return readToClose(reply) ? reply : kNoReply + reply;
}

}  // namespace tn::test
