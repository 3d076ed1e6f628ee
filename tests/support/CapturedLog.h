// The program's log led into a temporary file while a test runs, then back to standard output.
#pragma once

#include <cstdio>
#include <string>

#include "FileText.h"
#include "util/CorvanLog.h"

namespace tn::test {

class CapturedLog {
 public:
  CapturedLog() : file_(std::tmpfile()) { CorvanSetLogFile(file_); }
  ~CapturedLog() {
    CorvanSetLogFile(stdout);
    if (file_) std::fclose(file_);
  }
  CapturedLog(const CapturedLog&) = delete;
  CapturedLog& operator=(const CapturedLog&) = delete;

  bool open() const { return file_ != nullptr; }
  // Everything logged so far.
  std::string text() const { return ReadStreamText(file_); }

 private:
  std::FILE* file_;
};

}  // namespace tn::test
