// A child process that talks to the console over TCP, as the user nobody or as this process's user.
#include "app/ForeignUserClient.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <grp.h>
#include <ifaddrs.h>
#include <net/if.h>
#include <netinet/in.h>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tn::test {

namespace {

// Exchanges bytes with a local TCP port from a forked child, so that the connection can belong to
// another user while this process keeps its own. The parent resolves user and addresses into a
// ChildPlan, forks, and collects through a pipe what the child reads from the socket. The child's
// exit status tells a failed setup, with this value, from a finished exchange, with 0; only the
// latter yields a string, which may be empty.
constexpr int kChildFailed = 3;

// An IPv4 or IPv6 address text with a port; false when the text is no address.
bool SocketAddress(const std::string& text, int port, sockaddr_storage& address, socklen_t& length) {
  // Clears the fields not set below, such as the IPv6 scope. The family is written only once
  // inet_pton has accepted the text, IPv4 being tried first.
  address = {};
  auto& v4 = reinterpret_cast<sockaddr_in&>(address);
  auto& v6 = reinterpret_cast<sockaddr_in6&>(address);
  if (::inet_pton(AF_INET, text.c_str(), &v4.sin_addr) == 1) {
    v4.sin_family = AF_INET;
    v4.sin_port = htons(uint16_t(port));
    length = sizeof v4;
    return true;
  }
  if (::inet_pton(AF_INET6, text.c_str(), &v6.sin6_addr) == 1) {
    v6.sin6_family = AF_INET6;
    v6.sin6_port = htons(uint16_t(port));
    length = sizeof v6;
    return true;
  }
  return false;
}

// Filled in before the fork, so the child needs no user lookup or address parsing of its own.
struct ChildPlan {
  bool switchUser;
  uid_t uid;
  gid_t gid;
  sockaddr_storage destination;
  socklen_t destinationLength;
  sockaddr_storage source;
  socklen_t sourceLength;  // 0: no bind
  bool leaveAtOnce;
};

// In the forked child: only system calls from here on, the parent may run threads.
[[noreturn]] void TalkAsUser(const ChildPlan& plan, const std::string& bytes, int out) {
  // The order matters: dropping the supplementary groups and changing the group need root's
  // rights, which setuid gives up, so the user comes last.
  if (plan.switchUser &&
      (::setgroups(0, nullptr) != 0 || ::setgid(plan.gid) != 0 || ::setuid(plan.uid) != 0 || ::getuid() != plan.uid))
    _exit(kChildFailed);
  const int fd = ::socket(plan.destination.ss_family, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) _exit(kChildFailed);
  if (plan.sourceLength != 0 && ::bind(fd, reinterpret_cast<const sockaddr*>(&plan.source), plan.sourceLength) != 0)
    _exit(kChildFailed);
  if (::connect(fd, reinterpret_cast<const sockaddr*>(&plan.destination), plan.destinationLength) != 0)
    _exit(kChildFailed);
  // send may take only part of the bytes, so the loop goes on from where it stopped. MSG_NOSIGNAL
  // turns a closed connection into an error instead of a fatal signal; the loop then ends, and a
  // reply already sent can still be read.
  for (std::size_t sent = 0; sent < bytes.size();) {
    const ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) break;
    sent += std::size_t(n);
  }
  if (plan.leaveAtOnce) _exit(0);
  // A read that waits 60 seconds without data fails, which ends the loop below just as a close
  // does.
  const timeval patience{60, 0};
  ::setsockopt(fd, SOL_SOCKET, SO_RCVTIMEO, &patience, sizeof patience);
  char chunk[4096];
  for (ssize_t n; (n = ::read(fd, chunk, sizeof chunk)) > 0;) {
    if (::write(out, chunk, std::size_t(n)) != n) break;
  }
  _exit(0);
}

}  // namespace

bool CanRunAsAnotherUser() { return ::geteuid() == 0 && ::getpwnam("nobody") != nullptr; }

namespace {

std::optional<std::string> ExchangeInChild(ChildPlan plan, int port, const std::string& bytes,
                                           const ForeignConnection& how) {
  // An address that does not parse ends the call before a pipe or a child exists. The source is
  // given port 0, which leaves the port to the kernel.
  if (!SocketAddress(how.destination, port, plan.destination, plan.destinationLength)) return std::nullopt;
  if (!how.source.empty() && !SocketAddress(how.source, 0, plan.source, plan.sourceLength)) return std::nullopt;
  plan.leaveAtOnce = how.leaveAtOnce;
  int pipeFds[2];
  if (::pipe2(pipeFds, O_CLOEXEC) != 0) return std::nullopt;
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(pipeFds[0]);
    TalkAsUser(plan, bytes, pipeFds[1]);
  }
  ::close(pipeFds[1]);
  std::string received;
  char chunk[4096];
  // Reads until the child's end of the pipe closes. This comes before waitpid because a child with
  // a long reply would block on a full pipe and never exit. After a failed fork the loop is
  // skipped.
  for (ssize_t n; child > 0 && (n = ::read(pipeFds[0], chunk, sizeof chunk)) > 0;) received.append(chunk, std::size_t(n));
  ::close(pipeFds[0]);
  int status = 0;
  // A child ended by a signal counts as a failure too, and what it had sent so far is dropped.
  if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
    return std::nullopt;
  return received;
}

}  // namespace

std::optional<std::string> ExchangeAsNobody(int port, const std::string& bytes, const ForeignConnection& how) {
  const passwd* nobody = ::getpwnam("nobody");
  if (!nobody) return std::nullopt;
  // The zero lengths are placeholders that ExchangeInChild fills in; the source length stays 0
  // when no source is given, and the child then skips bind.
  return ExchangeInChild({true, nobody->pw_uid, nobody->pw_gid, {}, 0, {}, 0, false}, port, bytes, how);
}

std::optional<std::string> ExchangeAsThisUser(int port, const std::string& bytes, const ForeignConnection& how) {
  return ExchangeInChild({false, 0, 0, {}, 0, {}, 0, false}, port, bytes, how);
}

std::string NonLoopbackLocalAddress(int family) {
  ifaddrs* all = nullptr;
  if (::getifaddrs(&all) != 0) return {};
  std::string found;
  for (const ifaddrs* entry = all; entry && found.empty(); entry = entry->ifa_next) {
    // An interface may be listed without an address, so the pointer is tested before its family is
    // read.
    if (!entry->ifa_addr || entry->ifa_addr->sa_family != family || (entry->ifa_flags & IFF_LOOPBACK) ||
        !(entry->ifa_flags & IFF_UP))
      continue;
    char text[INET6_ADDRSTRLEN] = {};
    const void* bytes = nullptr;
    if (family == AF_INET) {
      bytes = &reinterpret_cast<const sockaddr_in*>(entry->ifa_addr)->sin_addr;
    } else {
      const in6_addr& v6 = reinterpret_cast<const sockaddr_in6*>(entry->ifa_addr)->sin6_addr;
      // A link-local address needs its interface named to be used.
      if (IN6_IS_ADDR_LINKLOCAL(&v6)) continue;
      bytes = &v6;
    }
    // The text is copied into found, so it outlives the list freed below; the first match ends the
    // loop.
    if (::inet_ntop(family, bytes, text, sizeof text)) found = text;
  }
  ::freeifaddrs(all);
  return found;
}

}  // namespace tn::test
