// Runs a program as a child process and collects its exit status, standard output and standard error.
#pragma once

#include <string>
#include <utility>
#include <vector>

namespace tn::test {
struct ProcessResult {
  int status = -1;  // exit status; 128 + signal when the child was killed
  std::string out;
  std::string err;
};

// Runs program with the arguments in workingDir (empty: the current one); `environment` entries are
// set (or, with an empty value, unset) on top of this process's environment. Kills the child after
// timeoutSeconds and reports status -1 then.
ProcessResult RunProcess(const std::string& program, const std::vector<std::string>& arguments,
                         const std::vector<std::pair<std::string, std::string>>& environment = {},
                         const std::string& workingDir = "", int timeoutSeconds = 60);
}  // namespace tn::test
