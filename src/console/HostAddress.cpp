// Socket addresses reduced to their hosts, for the console's questions about its clients.
#include "console/HostAddress.h"

#include <netdb.h>
#include <netinet/in.h>

#include <cstring>

namespace tn::console {

HostAddress HostOf(const sockaddr* address) {
  HostAddress host;
  if (!address) return host;
  if (address->sa_family == AF_INET) {
    host.family = AF_INET;
    // Only the first four bytes are written; the other twelve stay zero, so the defaulted == can
    // compare whole arrays.
    std::memcpy(host.bytes, &reinterpret_cast<const sockaddr_in*>(address)->sin_addr, 4);
  } else if (address->sa_family == AF_INET6) {
    const in6_addr& v6 = reinterpret_cast<const sockaddr_in6*>(address)->sin6_addr;
    if (IN6_IS_ADDR_V4MAPPED(&v6)) {
      host.family = AF_INET;
      std::memcpy(host.bytes, v6.s6_addr + 12, 4);
    } else {
      host.family = AF_INET6;
      std::memcpy(host.bytes, v6.s6_addr, 16);
    }
  }
  return host;
}

bool IsLoopbackHost(const HostAddress& host) {
  static constexpr unsigned char kV6Loopback[16] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 1};
  if (host.family == AF_INET) return host.bytes[0] == 127;
  return host.family == AF_INET6 && std::memcmp(host.bytes, kV6Loopback, 16) == 0;
}

std::string PeerAddressText(int fd) {
  sockaddr_storage address{};
  socklen_t length = sizeof address;
  char host[NI_MAXHOST];
  char port[NI_MAXSERV];
  // getpeername must run first, as it sets the length getnameinfo reads; the numeric flags avoid a
  // name lookup that could block.
  if (::getpeername(fd, reinterpret_cast<sockaddr*>(&address), &length) != 0 ||
      ::getnameinfo(reinterpret_cast<const sockaddr*>(&address), length, host, sizeof host, port, sizeof port,
                    NI_NUMERICHOST | NI_NUMERICSERV) != 0)
    return "address unknown";
  return std::string(host) + " port " + port;
}

}  // namespace tn::console
