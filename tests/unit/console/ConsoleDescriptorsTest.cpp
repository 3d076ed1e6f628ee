// The TCP console's descriptors are close-on-exec: a child that a Lua line starts inherits neither the
// listening socket nor a client's connection.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <set>
#include <string>
#include <thread>

#include "console/ConsoleServer.h"

namespace {

std::set<int> OpenDescriptorNumbers() {
  std::set<int> fds;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/proc/self/fd", error))
    fds.insert(std::stoi(entry.path().filename().string()));
  return fds;
}

std::string DescriptorTarget(int fd) {
  std::error_code error;
  return std::filesystem::read_symlink("/proc/self/fd/" + std::to_string(fd), error).string();
}

// A session that has had its first reply, on a close-on-exec socket of the test's own; -1 when none came.
int OpenSession(int port, const char* host) {
  const bool v6 = std::string(host).find(':') != std::string::npos;
  const int fd = ::socket(v6 ? AF_INET6 : AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_storage address{};
  socklen_t length = 0;
  if (v6) {
    auto& in6 = reinterpret_cast<sockaddr_in6&>(address);
    in6.sin6_family = AF_INET6;
    in6.sin6_port = htons(uint16_t(port));
    inet_pton(AF_INET6, host, &in6.sin6_addr);
    length = sizeof in6;
  } else {
    auto& in4 = reinterpret_cast<sockaddr_in&>(address);
    in4.sin_family = AF_INET;
    in4.sin_port = htons(uint16_t(port));
    inet_pton(AF_INET, host, &in4.sin_addr);
    length = sizeof in4;
  }
  char reply[6] = {};
  if (::connect(fd, reinterpret_cast<sockaddr*>(&address), length) != 0 || ::write(fd, "test\n", 5) != 5 ||
      ::recv(fd, reply, sizeof reply, MSG_WAITALL) != 6 || std::string(reply, 6) != "64/32\n") {
    ::close(fd);
    return -1;
  }
  return fd;
}

TEST(ConsoleDescriptors, TheListeningSocketAndEverySessionAreCloseOnExec) {
  for (const char* bind : {"127.0.0.1", "::1"}) {
    SCOPED_TRACE(bind);
    const std::set<int> before = OpenDescriptorNumbers();
    std::atomic<int32_t> running{1};
    CommandQueue queue;
    ConsoleServer server(running, queue);
    if (!server.start(bind, 0)) continue;  // no IPv6 here
    std::thread network([&server] { server.run(); });
    std::atomic<bool> done{false};
    std::thread frames([&] {
      for (; !done; std::this_thread::sleep_for(std::chrono::milliseconds(1))) queue.drain();
    });
    const int first = OpenSession(server.port(), bind);
    const int second = OpenSession(server.port(), bind);
    EXPECT_GE(first, 0);
    EXPECT_GE(second, 0);

    int added = 0;
    for (const int fd : OpenDescriptorNumbers()) {
      if (before.count(fd)) continue;
      ++added;
      const int flags = ::fcntl(fd, F_GETFD);
      // A descriptor closed since the listing is no longer there to be inherited.
      if (flags >= 0) {
        EXPECT_TRUE(flags & FD_CLOEXEC) << fd << " " << DescriptorTarget(fd);
      }
    }
    // The listening socket, two sessions and the test's two clients at least.
    EXPECT_GE(added, 5);

    ::close(first);
    ::close(second);
    queue.close();
    server.stop();
    network.join();
    done = true;
    frames.join();
  }
}

}  // namespace
