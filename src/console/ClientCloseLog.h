// The log lines of the clients the TCP console closes or refuses: per kind of close, the first of a
// spell named in full, the rest counted and summed up once a minute while they keep coming, so every
// such client leaves a trace in the log and a flood of them does not flood it.
#pragma once

#include <array>
#include <chrono>
#include <mutex>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace tn::console {

// Why the console closed a client or refused it. The two refusals of the owner check share one spell
// and one count line; every other kind has its own.
enum class CloseKind {
  OtherUser,        // a local client of another user
  Unnamed,          // a local client the kernel could not name
  HttpRequest,      // a session that began like an HTTP request
  TooManySessions,  // beyond the cap on open sessions
  TooManyFromPeer,  // beyond the cap on sessions of one remote address
  LineTooLong,      // a line over the limit
  Idle,             // no line for the idle timeout
  ReadError,        // a read failed (a reset, say)
  AcceptFailed,     // accepting failed (no descriptors left, say)
};

class ClientCloseLog {
 public:
  using Clock = std::chrono::steady_clock;
  static constexpr std::chrono::seconds kSummaryPeriod{60};

  // What a named line tells of the client.
  struct Client {
    Client(std::string address = {}, unsigned user = 0, std::string error = {})
        : address(std::move(address)), user(user), error(std::move(error)) {}
    std::string address;  // "127.0.0.1 port 40312"
    unsigned user;        // OtherUser: who runs it
    std::string error;    // ReadError: "system:104"; AcceptFailed: the error's message
  };

  explicit ClientCloseLog(unsigned owner) : owner_(owner) {}

  // What to log for one client, in this order.
  struct Lines {
    // Its spell's count line when a minute of them is due, or what was left counted from before a
    // quiet minute.
    std::vector<std::string> counts;
    // Its own line when it starts a spell (the first, or the first after a quiet minute); nullopt
    // when it is counted.
    std::optional<std::string> named;
  };
  // A client closed or refused. Like the two below, it may be called from any thread.
  Lines closed(CloseKind kind, const Client& client, Clock::time_point now);
  // When the next count line is due; nullopt while nothing is counted.
  std::optional<Clock::time_point> summaryDue() const;
  // The count lines that are due (or all there are, when final: the console stops), counting anew.
  std::vector<std::string> summaries(Clock::time_point now, bool final = false);

 private:
  static constexpr std::size_t kKinds = std::size_t(CloseKind::AcceptFailed) + 1;
  // The spell a kind belongs to: the refusals of the owner check share the first.
  static std::size_t SpellOf(CloseKind kind);
  std::string namedLine(CloseKind kind, const Client& client) const;
  std::string countLine(std::size_t spell) const;
  int countedIn(std::size_t spell) const;
  // The spell's count line; its count starts anew and its next minute from now.
  std::string takeCount(std::size_t spell, Clock::time_point now);

  unsigned owner_;
  mutable std::mutex mutex_;
  // Per spell: when its last line was logged (its next count is due a minute later), and its latest
  // client (a spell ends after a minute without one).
  std::array<std::optional<Clock::time_point>, kKinds> lastLine_{};
  std::array<Clock::time_point, kKinds> lastClient_{};
  std::array<int, kKinds> counted_{};  // per kind, since the spell's last line
};

}  // namespace tn::console
