// The TCP console's owner check: asks the kernel who runs each client and refuses everybody else.
#include "console/ConsoleOwnerGate.h"

#include <ifaddrs.h>
#include <sys/socket.h>
#include <unistd.h>

#include "console/HostAddress.h"
#include "util/CorvanLog.h"

namespace tn::console {

namespace {

// An address of one of this machine's interfaces: a client that connects from it runs here (the kernel
// drops packets from elsewhere that claim it), whatever interface it came over.
bool IsHostOfThisMachine(const HostAddress& host) {
  ifaddrs* all = nullptr;
  if (::getifaddrs(&all) != 0) return false;
  bool found = false;
  for (const ifaddrs* entry = all; entry && !found; entry = entry->ifa_next) found = HostOf(entry->ifa_addr) == host;
  ::freeifaddrs(all);
  return found;
}

HostAddress SocketHost(int fd, bool peer) {
  sockaddr_storage address{};
  socklen_t length = sizeof address;
  auto* raw = reinterpret_cast<sockaddr*>(&address);
  if ((peer ? ::getpeername(fd, raw, &length) : ::getsockname(fd, raw, &length)) != 0) return {};
  return HostOf(raw);
}

}  // namespace

ConsoleOwnerGate::ConsoleOwnerGate(PeerUserLookup lookup) : lookup_(std::move(lookup)) {}

void ConsoleOwnerGate::start(int listeningFd) {
  listeningFd_ = listeningFd;
  loopbackBind_ = IsLoopbackHost(SocketHost(listeningFd, false));
  usersKnown_ = lookup_.diagnosticsAnswer(listeningFd);
  if (!usersKnown_) {
    // Refusing every client the kernel cannot name would lock the owner out as well.
    TN_LOG(LogWarn, "TCP console: the kernel does not tell which user runs a TCP client (no socket "
                    "diagnostics); every local user can use the console");
  }
}

std::optional<ConsoleOwnerGate::Refusal> ConsoleOwnerGate::refusal(int acceptedFd) {
  const unsigned owner = ::geteuid();
  const auto uid = lookup_.userOf(acceptedFd);
  if (uid && *uid == owner) return std::nullopt;
  if (uid) return Refusal{CloseKind::OtherUser, unsigned(*uid)};
  // A kernel that did not answer at start (a passing failure, say) is asked again before a nameless
  // client is let in.
  if (!usersKnown_ && !lookup_.diagnosticsAnswer(listeningFd_)) return std::nullopt;
  usersKnown_ = true;
  if (!loopbackBind_) {
    const HostAddress peer = SocketHost(acceptedFd, true);
    // A client whose address cannot be had is not known to be remote.
    if (peer.family != 0 && !IsLoopbackHost(peer) && !IsHostOfThisMachine(peer)) return std::nullopt;
  }
  return Refusal{CloseKind::Unnamed};
}

}  // namespace tn::console
