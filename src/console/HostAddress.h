// The host part of a socket address, with IPv4 mapped into IPv6 read as the IPv4 address it is.
#pragma once

#include <sys/socket.h>

#include <string>

namespace tn::console {

struct HostAddress {
  int family = 0;                  // AF_INET or AF_INET6; 0 for any other address
  unsigned char bytes[16] = {};    // network order; IPv4 in the first four
  bool operator==(const HostAddress&) const = default;
};

HostAddress HostOf(const sockaddr* address);
bool IsLoopbackHost(const HostAddress& host);
// The address of a socket's peer for the log ("127.0.0.1 port 40312"); a client that is gone may have no
// address left ("address unknown").
std::string PeerAddressText(int fd);

}  // namespace tn::console
