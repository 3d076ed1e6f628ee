// Who may drive the TCP console: the program's own user, for every client that runs on this machine.
#pragma once

#include <chrono>
#include <optional>
#include <utility>

#include "console/RefusalLog.h"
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
  // True when the client of an accepted socket may stay. A refusal is logged with the client's
  // address, or counted for the summary when one was logged within the last minute.
  // Called from one thread at a time, like the two below.
  bool admits(int acceptedFd);
  // When the summary of counted refusals is due; nullopt while none are counted.
  std::optional<RefusalLog::Clock::time_point> refusalSummaryDue() const { return refusals_.summaryDue(); }
  // Logs the summary when it is due, or, final (the console stops), whatever was counted.
  void logRefusalSummary(bool final = false);

 private:
  void logRefusal(RefusalLog::Reason reason, int acceptedFd, unsigned user = 0);

  PeerUserLookup lookup_;
  int listeningFd_ = -1;
  bool usersKnown_ = false;
  bool loopbackBind_ = false;
  RefusalLog refusals_;
};

}  // namespace tn::console
