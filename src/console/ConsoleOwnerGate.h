// Who may drive the TCP console: the program's own user, for every client that runs on this machine.
#pragma once

#include <optional>
#include <utility>

#include "console/ClientCloseLog.h"
#include "console/TcpPeerUser.h"

namespace tn::console {

// The console has no login, so a client from this machine must be the program's user. A client that
// the kernel cannot name is refused when it surely runs here (a loopback bind, a loopback address or an
// address of this machine), since it may be another user's that closed before it was accepted;
// beyond that, whoever reaches a bound address is the user's choice. Where the kernel names nobody
// at all, every client is let in and the log says so at start, so the owner is never locked out.
class ConsoleOwnerGate {
 public:
  explicit ConsoleOwnerGate(PeerUserLookup lookup = {});

  // Once, with the listening socket, before any client is asked about.
  void start(int listeningFd);
  // Why the client of an accepted socket is refused (OtherUser, with its user, or Unnamed); nullopt
  // when it may stay. Called from one thread at a time.
  struct Refusal {
    CloseKind kind;
    unsigned user = 0;
  };
  std::optional<Refusal> refusal(int acceptedFd);

 private:
  PeerUserLookup lookup_;
  int listeningFd_ = -1;
  bool usersKnown_ = false;
  bool loopbackBind_ = false;
};

}  // namespace tn::console
