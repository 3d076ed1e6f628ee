// The wording and the pace of the TCP console's refusal lines.
#include "console/RefusalLog.h"

namespace tn::console {

namespace {
// Turns refused clients into log lines and limits their number. A refusal that finds no line
// logged in the last sixty seconds gets a full line at once; the others raise one of two counters,
// which a later summary reports and clears. Both kinds of line restart the same sixty seconds. The
// class reads no clock: the caller passes the time and asks for the summary when it is due.
constexpr const char* kCountedAfter = "; further refusals are counted once a minute";
}

std::optional<std::string> RefusalLog::refused(Reason reason, const std::string& client, unsigned user,
                                               Clock::time_point now) {
  if (lastLine_ && now - *lastLine_ < kSummaryPeriod) {
    ++(reason == Reason::OtherUser ? otherUsers_ : unnamed_);
    return std::nullopt;
  }
  lastLine_ = now;
  const std::string onlyOwner = "only user " + std::to_string(owner_) + " may use it";
  if (reason == Reason::OtherUser)
    return "TCP console: refused a local client of user " + std::to_string(user) + " (" + client + "), " + onlyOwner +
           kCountedAfter;
  return "TCP console: refused a local client whose user the kernel cannot tell (" + client +
         "): it may have closed before it was let in, or belong to another user; " + onlyOwner +
         " (a client that waits for its reply is let in)" + kCountedAfter;
}

std::optional<RefusalLog::Clock::time_point> RefusalLog::summaryDue() const {
  if (otherUsers_ + unnamed_ == 0 || !lastLine_) return std::nullopt;
  return *lastLine_ + kSummaryPeriod;
}

std::optional<std::string> RefusalLog::summary(Clock::time_point now, bool final) {
  const std::optional<Clock::time_point> due = summaryDue();
  // A final call skips only the wait: with nothing counted it still gives no line.
  if (!due || (!final && now < *due)) return std::nullopt;
  const int count = otherUsers_ + unnamed_;
  std::string line = "TCP console: " + std::to_string(count) + (count == 1 ? " client" : " clients") + " refused: " +
                     std::to_string(otherUsers_) + " of another user, " + std::to_string(unnamed_) +
                     " the kernel could not name (closed before they were let in)";
  otherUsers_ = unnamed_ = 0;
  lastLine_ = now;
  return line;
}

}  // namespace tn::console
