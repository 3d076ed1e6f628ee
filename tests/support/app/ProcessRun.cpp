// Child processes for the end-to-end tests: fork, exec, read both pipes on a thread until they close, wait.
#include "app/ProcessRun.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>

namespace tn::test {
namespace {
// This process's environment with the entries set (or, with an empty value, removed); built before
// the fork, because the child of a process with threads may only make async-signal-safe calls.
std::vector<std::string> ChildEnvironment(const Environment& changes) {
  std::vector<std::string> entries;
  for (char** entry = environ; *entry; ++entry) entries.emplace_back(*entry);
  for (const auto& [name, value] : changes) {
    std::erase_if(entries, [&name](const std::string& e) { return e.compare(0, name.size() + 1, name + "=") == 0; });
    if (!value.empty()) entries.push_back(name + "=" + value);
  }
  return entries;
}

int StatusOf(int waitStatus) {
  if (WIFEXITED(waitStatus)) return WEXITSTATUS(waitStatus);
  if (WIFSIGNALED(waitStatus)) return 128 + WTERMSIG(waitStatus);
  return -1;
}
}  // namespace

ChildProcess::ChildProcess(const std::string& program, const std::vector<std::string>& arguments,
                           const Environment& environment, const std::string& workingDir) {
  int outPipe[2], errPipe[2];
  if (pipe2(outPipe, O_CLOEXEC) != 0) return;
  if (pipe2(errPipe, O_CLOEXEC) != 0) {
    close(outPipe[0]);
    close(outPipe[1]);
    return;
  }
  std::vector<char*> argv{const_cast<char*>(program.c_str())};
  for (const std::string& argument : arguments) argv.push_back(const_cast<char*>(argument.c_str()));
  argv.push_back(nullptr);
  const std::vector<std::string> environmentEntries = ChildEnvironment(environment);
  std::vector<char*> envp;
  for (const std::string& entry : environmentEntries) envp.push_back(const_cast<char*>(entry.c_str()));
  envp.push_back(nullptr);
  pid_ = fork();
  if (pid_ == 0) {
    dup2(outPipe[1], STDOUT_FILENO);
    dup2(errPipe[1], STDERR_FILENO);
    const int nothing = open("/dev/null", O_RDONLY);
    if (nothing >= 0) dup2(nothing, STDIN_FILENO);
    // The program starts with its standard streams only, as from a shell: what the test runner left
    // open is not the program's, and a test may look at every descriptor the program holds.
    close_range(3, ~0U, 0);
    if (!workingDir.empty() && chdir(workingDir.c_str()) != 0) _exit(126);
    execve(program.c_str(), argv.data(), envp.data());
    _exit(127);
  }
  close(outPipe[1]);
  close(errPipe[1]);
  if (pid_ < 0) {
    close(outPipe[0]);
    close(errPipe[0]);
    return;
  }
  reader_ = std::thread([this, out = outPipe[0], err = errPipe[0]] { collectOutput(out, err); });
}

ChildProcess::~ChildProcess() {
  if (!waitForExit(0)) kill();
  if (reader_.joinable()) reader_.join();
}

void ChildProcess::collectOutput(int outFd, int errFd) {
  pollfd fds[2] = {{outFd, POLLIN, 0}, {errFd, POLLIN, 0}};
  std::string* sinks[2] = {&out_, &err_};
  int open = 2;
  while (open > 0) {
    if (poll(fds, 2, -1) < 0) continue;
    for (int i = 0; i < 2; ++i) {
      if (fds[i].fd < 0 || !(fds[i].revents & (POLLIN | POLLHUP | POLLERR))) continue;
      char buffer[4096];
      const ssize_t n = read(fds[i].fd, buffer, sizeof buffer);
      if (n > 0) {
        std::lock_guard lock(outputMutex_);
        sinks[i]->append(buffer, std::size_t(n));
      } else {
        close(fds[i].fd);
        fds[i].fd = -1;
        --open;
      }
    }
  }
}

void ChildProcess::reap(int waitStatus) {
  pid_ = -1;
  status_ = StatusOf(waitStatus);
  // The pipes close with the child: after this, out() and err() hold everything it wrote.
  if (reader_.joinable()) reader_.join();
}

void ChildProcess::kill() {
  if (pid_ <= 0) return;
  ::kill(pid_, SIGKILL);
  int waitStatus = 0;
  waitpid(pid_, &waitStatus, 0);
  reap(waitStatus);
}

std::optional<int> ChildProcess::waitForExit(int seconds) {
  if (pid_ <= 0) return status_;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  for (;;) {
    int waitStatus = 0;
    if (waitpid(pid_, &waitStatus, WNOHANG) == pid_) {
      reap(waitStatus);
      return status_;
    }
    if (std::chrono::steady_clock::now() >= deadline) return std::nullopt;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

ProcessResult ChildProcess::finish(int seconds) {
  ProcessResult result;
  const std::optional<int> status = waitForExit(seconds);
  if (!status) kill();
  result.status = status.value_or(-1);
  result.out = out();
  result.err = err();
  return result;
}

bool ChildProcess::sendSignal(int signal) { return pid_ > 0 && ::kill(pid_, signal) == 0; }

std::string ChildProcess::out() const {
  std::lock_guard lock(outputMutex_);
  return out_;
}

std::string ChildProcess::err() const {
  std::lock_guard lock(outputMutex_);
  return err_;
}

ProcessResult RunProcess(const std::string& program, const std::vector<std::string>& arguments,
                         const Environment& environment, const std::string& workingDir, int timeoutSeconds) {
  return ChildProcess(program, arguments, environment, workingDir).finish(timeoutSeconds);
}
}  // namespace tn::test
