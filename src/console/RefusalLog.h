// The log lines of the clients the TCP console refuses: the first of a spell named in full, the rest
// counted and summed up at least once a minute, so every refused line leaves a trace in the log and
// a flood of refusals does not flood it.
#pragma once

#include <chrono>
#include <optional>
#include <string>

namespace tn::console {

class RefusalLog {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr std::chrono::seconds kSummaryPeriod{60};

  enum class Reason { OtherUser, Unnamed };

  explicit RefusalLog(unsigned owner) : owner_(owner) {}

  // A refused client: its address ("127.0.0.1 port 40312") and, for OtherUser, its user. Returns the
  // line to log now; nullopt when it is counted for the next summary.
  std::optional<std::string> refused(Reason reason, const std::string& client, unsigned user, Clock::time_point now);
  // When the summary of the counted refusals is due; nullopt while none are counted.
  std::optional<Clock::time_point> summaryDue() const;
  // The summary once it is due (or at once when final, at the end), counting anew; nullopt when there
  // is none to give.
  std::optional<std::string> summary(Clock::time_point now, bool final = false);

 private:
  unsigned owner_;
  std::optional<Clock::time_point> lastLine_;  // the last line logged: a spell lasts a period from it
  int otherUsers_ = 0;                         // counted since then
  int unnamed_ = 0;
};

}  // namespace tn::console
