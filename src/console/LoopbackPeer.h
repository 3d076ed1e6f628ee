// Which local user holds the other end of a TCP connection that comes over loopback.
#pragma once

#include <sys/types.h>

#include <optional>

namespace tn::console {

// The user who owns the client's socket of a connected TCP socket, asked of the kernel's socket
// diagnostics by the connection's addresses (a TCP socket carries no peer credentials of its own);
// nullopt when the kernel does not tell. Meant for loopback connections, where the client is local.
std::optional<uid_t> TcpPeerUid(int connectedFd);

}  // namespace tn::console
