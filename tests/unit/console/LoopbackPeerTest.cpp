// The local user at the other end of a loopback TCP connection, over IPv4 and IPv6.
#include <gtest/gtest.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>

#include "console/LoopbackPeer.h"

namespace {

// A connected pair over loopback: the listener's accepted end and the client's end.
struct LoopbackPair {
  // -1 marks a descriptor that was not opened. When a setup step fails, accepted stays -1, which
  // is what the tests check before using the pair.
  int listener = -1, client = -1, accepted = -1;

  explicit LoopbackPair(int family) {
    sockaddr_storage address{};
    socklen_t length = 0;
    if (family == AF_INET) {
      auto& v4 = reinterpret_cast<sockaddr_in&>(address);
      v4.sin_family = AF_INET;
      v4.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
      length = sizeof v4;
    } else {
      auto& v6 = reinterpret_cast<sockaddr_in6&>(address);
      v6.sin6_family = AF_INET6;
      v6.sin6_addr = in6addr_loopback;
      length = sizeof v6;
    }
    listener = socket(family, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (listener < 0 || bind(listener, reinterpret_cast<sockaddr*>(&address), length) != 0 || listen(listener, 1) != 0)
      return;
    // The zeroed address asked bind for port 0, so the kernel picked a free one; reading the
    // address back gives connect the real port.
    getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length);
    client = socket(family, SOCK_STREAM | SOCK_CLOEXEC, 0);
    // One thread can do both ends: the kernel completes the connection into the listen queue, so
    // connect returns before accept is called.
    if (connect(client, reinterpret_cast<sockaddr*>(&address), length) != 0) return;
    accepted = accept(listener, nullptr, nullptr);
  }
  ~LoopbackPair() {
    for (int fd : {accepted, client, listener})
      if (fd >= 0) close(fd);
  }
};

TEST(LoopbackPeer, TheClientsUserIsFoundOverIpv4AndIpv6) {
  for (int family : {AF_INET, AF_INET6}) {
    LoopbackPair pair(family);
    // Only IPv6 may be missing; a failed IPv4 pair fails the test below.
    if (family == AF_INET6 && pair.accepted < 0) continue;  // a machine without IPv6 loopback
    ASSERT_GE(pair.accepted, 0) << family;
    const auto uid = tn::console::TcpPeerUid(pair.accepted);
    ASSERT_TRUE(uid.has_value()) << family;
    // Both ends belong to this process, so the peer's user is its own.
    EXPECT_EQ(*uid, getuid()) << family;
  }
}

TEST(LoopbackPeer, ASocketWithoutAPeerHasNoUser) {
  LoopbackPair pair(AF_INET);
  // No peer must give an empty result, not a number, since uid 0 is root.
  EXPECT_FALSE(tn::console::TcpPeerUid(pair.listener).has_value());
  EXPECT_FALSE(tn::console::TcpPeerUid(-1).has_value());
}

}  // namespace
