// The local user at the other end of a TCP connection: found over IPv4, IPv6, dual-stack sockets and
// sockets bound to an interface; a client that has closed has none; the kernel answers for listeners.
#include <gtest/gtest.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <string>
#include <thread>

#include "console/TcpPeerUser.h"

namespace {

// An address text with a port as a socket address.
sockaddr_storage PeerUserAddress(const char* text, uint16_t port, socklen_t& length) {
  sockaddr_storage address{};
  auto& v4 = reinterpret_cast<sockaddr_in&>(address);
  auto& v6 = reinterpret_cast<sockaddr_in6&>(address);
  if (inet_pton(AF_INET, text, &v4.sin_addr) == 1) {
    v4.sin_family = AF_INET;
    v4.sin_port = htons(port);
    length = sizeof v4;
  } else if (inet_pton(AF_INET6, text, &v6.sin6_addr) == 1) {
    v6.sin6_family = AF_INET6;
    v6.sin6_port = htons(port);
    length = sizeof v6;
  }
  return address;
}

uint16_t PortOf(const sockaddr_storage& address) {
  return ntohs(address.ss_family == AF_INET ? reinterpret_cast<const sockaddr_in&>(address).sin_port
                                            : reinterpret_cast<const sockaddr_in6&>(address).sin6_port);
}

// A listener on an address, and optionally a client connected to it and the accepted end.
struct ConnectedPair {
  int listener = -1, client = -1, accepted = -1;

  // clientTarget: the address the client connects to (the listener's own when empty); device: the
  // interface the client's socket is bound to (none when empty).
  ConnectedPair(const char* listenOn, const char* clientTarget = "", const char* device = "") {
    socklen_t length = 0;
    sockaddr_storage address = PeerUserAddress(listenOn, 0, length);
    listener = socket(address.ss_family, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listener < 0 || bind(listener, reinterpret_cast<sockaddr*>(&address), length) != 0 || listen(listener, 4) != 0)
      return;
    getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
    if (*clientTarget) address = PeerUserAddress(clientTarget, PortOf(address), length);
    client = socket(address.ss_family, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (*device && setsockopt(client, SOL_SOCKET, SO_BINDTODEVICE, device, socklen_t(std::strlen(device))) != 0) return;
    if (connect(client, reinterpret_cast<sockaddr*>(&address), length) != 0) return;
    accepted = accept(listener, nullptr, nullptr);
  }
  ~ConnectedPair() {
    for (int fd : {accepted, client, listener})
      if (fd >= 0) close(fd);
  }
};

TEST(TcpPeerUser, TheClientsUserIsFoundHoweverItConnects) {
  struct Case {
    const char* listenOn;
    const char* clientTarget;
    const char* device;
  };
  const Case cases[] = {
      {"127.0.0.1", "", ""},
      {"::1", "", ""},
      {"127.0.0.1", "::ffff:127.0.0.1", ""},  // a dual-stack client
      {"::", "127.0.0.1", ""},                // a dual-stack listener
      {"0.0.0.0", "127.0.0.2", ""},
      // A socket bound to an interface is found only when the question names that interface.
      {"127.0.0.1", "", "lo"},
  };
  for (const Case& c : cases) {
    ConnectedPair pair(c.listenOn, c.clientTarget, c.device);
    const std::string row = std::string(c.listenOn) + " <- " + c.clientTarget + " " + c.device;
    if (pair.accepted < 0) {
      // A machine without IPv6, or a kernel that lets no user bind a socket to an interface.
      std::printf("skipped: %s\n", row.c_str());
      continue;
    }
    const auto uid = tn::console::TcpPeerUid(pair.accepted);
    ASSERT_TRUE(uid.has_value()) << row;
    EXPECT_EQ(*uid, geteuid()) << row;
  }
}

TEST(TcpPeerUser, AClientThatHasClosedHasNoUser) {
  ConnectedPair pair("127.0.0.1");
  ASSERT_GE(pair.accepted, 0);
  ASSERT_TRUE(tn::console::TcpPeerUid(pair.accepted).has_value());
  close(pair.client);
  pair.client = -1;
  // The kernel keeps the closed end a while without an owner (and calls it root's); that is nobody.
  std::this_thread::sleep_for(std::chrono::milliseconds(20));
  EXPECT_FALSE(tn::console::TcpPeerUid(pair.accepted).has_value());
}

TEST(TcpPeerUser, ASocketWithoutAPeerHasNoUser) {
  ConnectedPair pair("127.0.0.1");
  EXPECT_FALSE(tn::console::TcpPeerUid(pair.listener).has_value());
  EXPECT_FALSE(tn::console::TcpPeerUid(-1).has_value());
}

TEST(TcpPeerUser, TheKernelAnswersForListenersOnEveryKindOfAddress) {
  for (const char* address : {"127.0.0.1", "0.0.0.0", "::1", "::"}) {
    ConnectedPair pair(address);
    if (pair.listener < 0 || pair.client < 0) continue;  // no IPv6 here
    EXPECT_TRUE(tn::console::SocketDiagnosticsAnswer(pair.listener)) << address;
  }
  const int unbound = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  EXPECT_FALSE(tn::console::SocketDiagnosticsAnswer(unbound));
  close(unbound);
  EXPECT_FALSE(tn::console::SocketDiagnosticsAnswer(-1));
}

}  // namespace
