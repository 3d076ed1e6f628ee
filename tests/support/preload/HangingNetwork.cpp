// Preloaded into the real program by an end-to-end test: the network thread, and the console acceptor
// it starts (which carries its name), never come back from waiting on their sockets, as a thread that
// does not stop would. The first to hang says so on standard error, so the test knows when it hangs.
#include <dlfcn.h>
#include <pthread.h>
#include <sys/epoll.h>
#include <unistd.h>

#include <atomic>
#include <cstring>

extern "C" int epoll_wait(int epollFd, epoll_event* events, int maxEvents, int timeout) {
  char name[16] = {};
  pthread_getname_np(pthread_self(), name, sizeof name);
  if (std::strcmp(name, "network") == 0) {
    static constexpr char kHangs[] = "test: the network thread hangs\n";
    static std::atomic<bool> said{false};
    if (!said.exchange(true)) (void)!write(STDERR_FILENO, kHangs, sizeof kHangs - 1);
    for (;;) pause();
  }
  using EpollWait = int (*)(int, epoll_event*, int, int);
  static const auto real = reinterpret_cast<EpollWait>(dlsym(RTLD_NEXT, "epoll_wait"));
  return real(epollFd, events, maxEvents, timeout);
}
