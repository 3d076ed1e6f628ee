// The local user at the other end of a loopback TCP connection, from the kernel's socket diagnostics.
#include "console/LoopbackPeer.h"

#include <arpa/inet.h>
#include <linux/inet_diag.h>
#include <linux/netlink.h>
#include <linux/sock_diag.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>

namespace tn::console {

namespace {

// One address of the connection as the diagnostics request wants it; IPv4 mapped into IPv6 is IPv4
// (the client's socket is an IPv4 one).
bool DiagAddress(const sockaddr_storage& address, int& family, uint32_t (&bytes)[4], uint16_t& port) {
  std::memset(bytes, 0, sizeof bytes);
  if (address.ss_family == AF_INET) {
    const auto& v4 = reinterpret_cast<const sockaddr_in&>(address);
    family = AF_INET;
    std::memcpy(bytes, &v4.sin_addr, sizeof v4.sin_addr);
    port = v4.sin_port;
    return true;
  }
  if (address.ss_family == AF_INET6) {
    const auto& v6 = reinterpret_cast<const sockaddr_in6&>(address);
    port = v6.sin6_port;
    if (IN6_IS_ADDR_V4MAPPED(&v6.sin6_addr)) {
      family = AF_INET;
      std::memcpy(bytes, v6.sin6_addr.s6_addr + 12, 4);
    } else {
      family = AF_INET6;
      std::memcpy(bytes, &v6.sin6_addr, sizeof v6.sin6_addr);
    }
    return true;
  }
  return false;
}

// A netlink socket that gives up after a second: the answer is local and comes at once.
int OpenDiagSocket() {
  const int fd = ::socket(AF_NETLINK, SOCK_DGRAM | SOCK_CLOEXEC, NETLINK_SOCK_DIAG);
  if (fd < 0) return -1;
  const timeval patience{1, 0};
  ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &patience, sizeof patience);
  return fd;
}

}  // namespace

std::optional<uid_t> TcpPeerUid(int connectedFd) {
  sockaddr_storage local{}, peer{};
  socklen_t localLength = sizeof local, peerLength = sizeof peer;
  if (::getsockname(connectedFd, reinterpret_cast<sockaddr*>(&local), &localLength) != 0 ||
      ::getpeername(connectedFd, reinterpret_cast<sockaddr*>(&peer), &peerLength) != 0)
    return std::nullopt;

  struct {
    nlmsghdr header;
    inet_diag_req_v2 request;
  } message{};
  message.header.nlmsg_len = sizeof message;
  message.header.nlmsg_type = SOCK_DIAG_BY_FAMILY;
  message.header.nlmsg_flags = NLM_F_REQUEST;
  inet_diag_req_v2& request = message.request;
  request.sdiag_protocol = IPPROTO_TCP;
  request.idiag_states = ~0u;
  // The client's socket: its own end is our peer, its far end is us.
  int peerFamily = 0, localFamily = 0;
  if (!DiagAddress(peer, peerFamily, request.id.idiag_src, request.id.idiag_sport) ||
      !DiagAddress(local, localFamily, request.id.idiag_dst, request.id.idiag_dport) || peerFamily != localFamily)
    return std::nullopt;
  request.sdiag_family = uint8_t(peerFamily);
  request.id.idiag_cookie[0] = INET_DIAG_NOCOOKIE;
  request.id.idiag_cookie[1] = INET_DIAG_NOCOOKIE;

  const int diag = OpenDiagSocket();
  if (diag < 0) return std::nullopt;
  sockaddr_nl kernel{};
  kernel.nl_family = AF_NETLINK;
  std::optional<uid_t> uid;
  if (::sendto(diag, &message, sizeof message, 0, reinterpret_cast<sockaddr*>(&kernel), sizeof kernel) ==
      ssize_t(sizeof message)) {
    alignas(nlmsghdr) char answer[8192];
    const ssize_t length = ::recv(diag, answer, sizeof answer, 0);
    const auto* header = reinterpret_cast<const nlmsghdr*>(answer);
    if (length > 0 && NLMSG_OK(header, std::size_t(length)) && header->nlmsg_type == SOCK_DIAG_BY_FAMILY &&
        header->nlmsg_len >= NLMSG_LENGTH(sizeof(inet_diag_msg))) {
      const auto* found = static_cast<const inet_diag_msg*>(NLMSG_DATA(header));
      // The kernel found the socket by these addresses; make sure it is the client's end.
      if (found->id.idiag_sport == request.id.idiag_sport && found->id.idiag_dport == request.id.idiag_dport)
        uid = found->idiag_uid;
    }
  }
  ::close(diag);
  return uid;
}

}  // namespace tn::console
