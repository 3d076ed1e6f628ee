// A child process that turns into the user nobody and talks to the console over loopback.
#include "app/ForeignUserClient.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <grp.h>
#include <netinet/in.h>
#include <pwd.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

namespace tn::test {

namespace {

constexpr int kChildFailed = 3;

// In the forked child: only system calls from here on, the parent may run threads.
[[noreturn]] void TalkAsUser(uid_t uid, gid_t gid, int port, const std::string& bytes, int out) {
  if (::setgroups(0, nullptr) != 0 || ::setgid(gid) != 0 || ::setuid(uid) != 0 || ::getuid() != uid) _exit(kChildFailed);
  const int fd = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in address{};
  address.sin_family = AF_INET;
  address.sin_port = htons(uint16_t(port));
  address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  if (fd < 0 || ::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) _exit(kChildFailed);
  for (std::size_t sent = 0; sent < bytes.size();) {
    const ssize_t n = ::send(fd, bytes.data() + sent, bytes.size() - sent, MSG_NOSIGNAL);
    if (n <= 0) break;
    sent += std::size_t(n);
  }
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

std::optional<std::string> ExchangeAsNobody(int port, const std::string& bytes) {
  const passwd* nobody = ::getpwnam("nobody");
  if (!nobody) return std::nullopt;
  const uid_t uid = nobody->pw_uid;
  const gid_t gid = nobody->pw_gid;
  int pipeFds[2];
  if (::pipe2(pipeFds, O_CLOEXEC) != 0) return std::nullopt;
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(pipeFds[0]);
    TalkAsUser(uid, gid, port, bytes, pipeFds[1]);
  }
  ::close(pipeFds[1]);
  std::string received;
  char chunk[4096];
  for (ssize_t n; child > 0 && (n = ::read(pipeFds[0], chunk, sizeof chunk)) > 0;) received.append(chunk, std::size_t(n));
  ::close(pipeFds[0]);
  int status = 0;
  if (child < 0 || ::waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0)
    return std::nullopt;
  return received;
}

}  // namespace tn::test
