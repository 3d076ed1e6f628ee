// Which local user holds the other end of an accepted TCP connection, from the kernel's socket diagnostics.
#pragma once

#include <sys/types.h>

#include <functional>
#include <optional>

namespace tn::console {

// The user who owns the client's socket of an accepted TCP connection, asked of the kernel's socket
// diagnostics by the connection's addresses (a TCP socket carries no peer credentials of its own).
// nullopt when no process holds that socket: a remote client, a client that closed before it was
// asked (the kernel then keeps its end without an owner and reports it as root's), or no answer.
std::optional<uid_t> TcpPeerUid(int acceptedFd);

// Whether the kernel names the owners of TCP sockets here at all: it must find this process's own
// listening socket and name the process's user.
bool SocketDiagnosticsAnswer(int listeningFd);

// The two questions the console asks about its clients; tests stand in for the kernel.
struct PeerUserLookup {
  std::function<bool(int listeningFd)> diagnosticsAnswer = SocketDiagnosticsAnswer;
  std::function<std::optional<uid_t>(int acceptedFd)> userOf = TcpPeerUid;
};

}  // namespace tn::console
