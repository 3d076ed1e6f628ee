// The local user at the other end of a TCP connection, from the kernel's socket diagnostics.
#include "console/TcpPeerUser.h"

#include <arpa/inet.h>
#include <linux/inet_diag.h>
#include <linux/netlink.h>
#include <linux/sock_diag.h>
#include <net/if.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>

#include "console/HostAddress.h"

namespace tn::console {

namespace {

struct DiagRequest {
  nlmsghdr header;
  inet_diag_req_v2 request;
};

// One address of a socket as the diagnostics request wants it; IPv4 mapped into IPv6 is IPv4 (the
// kernel finds a dual-stack client's socket by its IPv4 addresses too).
bool DiagAddress(const sockaddr_storage& address, int& family, uint32_t (&bytes)[4], uint16_t& port) {
  const HostAddress host = HostOf(reinterpret_cast<const sockaddr*>(&address));
  if (host.family == 0) return false;
  family = host.family;
  std::memcpy(bytes, host.bytes, sizeof bytes);
  port = address.ss_family == AF_INET ? reinterpret_cast<const sockaddr_in&>(address).sin_port
                                      : reinterpret_cast<const sockaddr_in6&>(address).sin6_port;
  return true;
}

DiagRequest NewRequest(int family, uint32_t states) {
  DiagRequest message{};
  message.header.nlmsg_len = sizeof message;
  message.header.nlmsg_type = SOCK_DIAG_BY_FAMILY;
  message.header.nlmsg_flags = NLM_F_REQUEST;
  message.request.sdiag_family = uint8_t(family);
  message.request.sdiag_protocol = IPPROTO_TCP;
  message.request.idiag_states = states;
  message.request.id.idiag_cookie[0] = INET_DIAG_NOCOOKIE;
  message.request.id.idiag_cookie[1] = INET_DIAG_NOCOOKIE;
  return message;
}

// A netlink socket that gives up after a second: the answer is local and comes at once.
int OpenDiagSocket() {
  const int fd = ::socket(AF_NETLINK, SOCK_DGRAM | SOCK_CLOEXEC, NETLINK_SOCK_DIAG);
  if (fd < 0) return -1;
  const timeval patience{1, 0};
  ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &patience, sizeof patience);
  return fd;
}

enum class Answer { Found, NotFound, None };

// Asks for the one socket the request names; the kernel answers with it or with an error.
Answer AskKernel(int diag, DiagRequest& message, inet_diag_msg& found) {
  ++message.header.nlmsg_seq;
  sockaddr_nl kernel{};
  kernel.nl_family = AF_NETLINK;
  if (::sendto(diag, &message, sizeof message, 0, reinterpret_cast<sockaddr*>(&kernel), sizeof kernel) !=
      ssize_t(sizeof message))
    return Answer::None;
  alignas(nlmsghdr) char answer[8192];
  // An answer to an earlier question that came too late is skipped.
  for (int stale = 0; stale < 8; ++stale) {
    const ssize_t length = ::recv(diag, answer, sizeof answer, 0);
    const auto* header = reinterpret_cast<const nlmsghdr*>(answer);
    if (length <= 0 || !NLMSG_OK(header, std::size_t(length))) return Answer::None;
    if (header->nlmsg_seq != message.header.nlmsg_seq) continue;
    if (header->nlmsg_type == NLMSG_ERROR) return Answer::NotFound;
    if (header->nlmsg_type != SOCK_DIAG_BY_FAMILY || header->nlmsg_len < NLMSG_LENGTH(sizeof found))
      return Answer::None;
    std::memcpy(&found, NLMSG_DATA(header), sizeof found);
    return Answer::Found;
  }
  return Answer::None;
}

// Asks on every interface after asking without one: a socket bound to an interface (any user may bind
// one to "lo") is found only by a question that names it.
Answer AskOnEveryInterface(int diag, DiagRequest& message, inet_diag_msg& found) {
  Answer answer = AskKernel(diag, message, found);
  if (answer != Answer::NotFound) return answer;
  struct if_nameindex* interfaces = ::if_nameindex();
  for (const struct if_nameindex* entry = interfaces; entry && entry->if_index != 0 && answer == Answer::NotFound; ++entry) {
    message.request.id.idiag_if = entry->if_index;
    answer = AskKernel(diag, message, found);
  }
  if (interfaces) ::if_freenameindex(interfaces);
  return answer;
}

}  // namespace

std::optional<uid_t> TcpPeerUid(int acceptedFd) {
  sockaddr_storage local{}, peer{};
  socklen_t localLength = sizeof local, peerLength = sizeof peer;
  if (::getsockname(acceptedFd, reinterpret_cast<sockaddr*>(&local), &localLength) != 0 ||
      ::getpeername(acceptedFd, reinterpret_cast<sockaddr*>(&peer), &peerLength) != 0)
    return std::nullopt;
  int peerFamily = 0, localFamily = 0;
  DiagRequest message = NewRequest(AF_INET, ~0u);
  inet_diag_sockid& id = message.request.id;
  // The client's socket: its own end is our peer, its far end is us.
  if (!DiagAddress(peer, peerFamily, id.idiag_src, id.idiag_sport) ||
      !DiagAddress(local, localFamily, id.idiag_dst, id.idiag_dport) || peerFamily != localFamily)
    return std::nullopt;
  message.request.sdiag_family = uint8_t(peerFamily);

  const int diag = OpenDiagSocket();
  if (diag < 0) return std::nullopt;
  inet_diag_msg found{};
  const Answer answer = AskOnEveryInterface(diag, message, found);
  ::close(diag);
  if (answer != Answer::Found) return std::nullopt;
  // A lookup whose client is gone may find a listener on the client's address and port instead.
  if (found.idiag_state == TCP_LISTEN || found.id.idiag_sport != id.idiag_sport || found.id.idiag_dport != id.idiag_dport)
    return std::nullopt;
  // No file: the socket of a client that has closed, left to the kernel; the uid it reports is root's.
  if (found.idiag_inode == 0) return std::nullopt;
  return found.idiag_uid;
}

bool SocketDiagnosticsAnswer(int listeningFd) {
  sockaddr_storage local{};
  socklen_t length = sizeof local;
  if (::getsockname(listeningFd, reinterpret_cast<sockaddr*>(&local), &length) != 0) return false;
  int family = 0;
  DiagRequest message = NewRequest(AF_INET, 1u << TCP_LISTEN);
  // The listener's own address and port with no far end finds the listener.
  if (!DiagAddress(local, family, message.request.id.idiag_src, message.request.id.idiag_sport)) return false;
  message.request.sdiag_family = uint8_t(family);
  const int diag = OpenDiagSocket();
  if (diag < 0) return false;
  inet_diag_msg found{};
  const Answer answer = AskKernel(diag, message, found);
  ::close(diag);
  return answer == Answer::Found && found.idiag_state == TCP_LISTEN && found.idiag_inode != 0 &&
         found.id.idiag_sport == message.request.id.idiag_sport && found.idiag_uid == ::geteuid();
}

}  // namespace tn::console
