// Runs a program as a child process and collects its exit status, standard output and standard error.
#pragma once

#include <sys/types.h>

#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <utility>
#include <vector>

namespace tn::test {
// How long an end-to-end test waits for the program to end before it kills it.
constexpr int kFinishSeconds = 180;

struct ProcessResult {
  int status = -1;  // exit status; 128 + signal when the child was killed
  std::string out;
  std::string err;
};

using Environment = std::vector<std::pair<std::string, std::string>>;

// A child process started in the background. A thread collects its standard output and error while it
// runs, so both can be looked at at any time. The destructor kills a child that is still running.
class ChildProcess {
 public:
  // Starts program with the arguments in workingDir (empty: the current one); `environment` entries are
  // set (or, with an empty value, unset) on top of this process's environment. Standard input is empty.
  ChildProcess(const std::string& program, const std::vector<std::string>& arguments,
               const Environment& environment = {}, const std::string& workingDir = "");
  ~ChildProcess();
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  // The exit status (128 + signal when killed) once the child ended within the time; nullopt while it
  // still runs, or when it never started.
  std::optional<int> waitForExit(int seconds);
  // Waits for the end, kills the child after `seconds` (status -1 then) and hands over what it wrote.
  ProcessResult finish(int seconds);
  // Sends the signal to a child that still runs; false when it has ended.
  bool sendSignal(int signal);
  pid_t pid() const { return pid_; }
  std::string out() const;
  std::string err() const;

 private:
  void collectOutput(int outFd, int errFd);
  void kill();
  void reap(int status);

  pid_t pid_ = -1;
  std::optional<int> status_;
  std::thread reader_;
  mutable std::mutex outputMutex_;
  std::string out_;
  std::string err_;
};

// Runs program to its end (see ChildProcess); kills the child after timeoutSeconds and reports status -1 then.
ProcessResult RunProcess(const std::string& program, const std::vector<std::string>& arguments,
                         const Environment& environment = {}, const std::string& workingDir = "",
                         int timeoutSeconds = 60);
}  // namespace tn::test
