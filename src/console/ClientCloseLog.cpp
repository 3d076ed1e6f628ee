// The wording and the pace of the TCP console's lines about the clients it closes or refuses.
#include "console/ClientCloseLog.h"

namespace tn::console {

namespace {
// Endings for the named lines of kinds whose later clients are only counted; each begins with its
// own separator, so it is appended directly to the sentence.
constexpr const char* kRefusalsCountedAfter = "; further refusals are counted once a minute";
constexpr const char* kSuchRefusalsCountedAfter = "; further such refusals are counted once a minute";
constexpr const char* kSuchClosesCountedAfter = "; further such closes are counted once a minute";

// "1 client", "2 clients".
std::string CountOf(int count, const char* one, const char* many) {
  return std::to_string(count) + " " + (count == 1 ? one : many);
}
}  // namespace

// Maps Unnamed onto OtherUser's index and leaves every other kind on its own. lastLine_ and
// lastClient_ are indexed by this result, while counted_ stays per kind so that the shared count
// line can still tell the two refusals apart.
std::size_t ClientCloseLog::SpellOf(CloseKind kind) {
  return std::size_t(kind == CloseKind::Unnamed ? CloseKind::OtherUser : kind);
}

// Tells a running spell from a new one by the gap since the spell's previous client, not since its
// last line. With clients at 0, 30 and 70 seconds, the first is named, the second counted, and the
// third counted and reported at once as part of a count of 2, since 70 seconds have passed since
// the last line.
ClientCloseLog::Lines ClientCloseLog::closed(CloseKind kind, const Client& client, Clock::time_point now) {
  std::lock_guard lock(mutex_);
  const std::size_t spell = SpellOf(kind);
  Lines lines;
  // The spell goes on while its clients keep coming, however late the count line's timer runs.
  const bool goingOn = lastLine_[spell] && now - lastClient_[spell] < kSummaryPeriod;
  // Must follow the goingOn test, which needs the previous client's time; stored earlier, the gap
  // would be zero and no spell with a logged line would ever end.
  lastClient_[spell] = now;
  if (goingOn) {
    // Counted before the check below, so a count line produced now includes this client.
    ++counted_[std::size_t(kind)];
    if (now - *lastLine_[spell] >= kSummaryPeriod) lines.counts.push_back(takeCount(spell, now));
    return lines;
  }
  // Clients still counted from the previous spell are reported first, as the new spell restarts
  // the minute and would otherwise mix them into its own count.
  if (countedIn(spell) > 0) lines.counts.push_back(takeCount(spell, now));
  lastLine_[spell] = now;
  lines.named = namedLine(kind, client);
  return lines;
}

// Sums over kinds because the owner-check spell has two counters. The caller holds mutex_, as for
// the other private helpers that read the counts; the mutex is not recursive, so they must not
// lock it again.
int ClientCloseLog::countedIn(std::size_t spell) const {
  int count = 0;
  for (std::size_t kind = 0; kind < kKinds; ++kind) count += SpellOf(CloseKind(kind)) == spell ? counted_[kind] : 0;
  return count;
}

std::string ClientCloseLog::takeCount(std::size_t spell, Clock::time_point now) {
  // The text is built before the counters it reads are cleared.
  std::string line = countLine(spell);
  for (std::size_t kind = 0; kind < kKinds; ++kind) {
    if (SpellOf(CloseKind(kind)) == spell) counted_[kind] = 0;
  }
  lastLine_[spell] = now;
  return line;
}

std::string ClientCloseLog::namedLine(CloseKind kind, const Client& client) const {
  const std::string onlyOwner = "only user " + std::to_string(owner_) + " may use it";
  switch (kind) {
    case CloseKind::OtherUser:
      return "TCP console: refused a local client of user " + std::to_string(client.user) + " (" + client.address +
             "), " + onlyOwner + kRefusalsCountedAfter;
    case CloseKind::Unnamed:
      return "TCP console: refused a local client whose user the kernel cannot tell (" + client.address +
             "): it may have closed before it was let in, or belong to another user; " + onlyOwner +
             " (a client that waits for its reply is let in)" + kRefusalsCountedAfter;
    case CloseKind::HttpRequest:
      return "TCP console: a client (" + client.address + ") sent an HTTP request; connection closed";
    case CloseKind::TooManySessions:
      return "TCP console: refused a client (" + client.address + "): too many connections (limit 64)" +
             kSuchRefusalsCountedAfter;
    case CloseKind::TooManyFromPeer:
      return "TCP console: refused a client (" + client.address + "): too many connections from its address (limit 8)" +
             kSuchRefusalsCountedAfter;
    case CloseKind::LineTooLong:
      return "TCP console: closed the connection of a client (" + client.address +
             "): a line longer than 65536 bytes" + kSuchClosesCountedAfter;
    case CloseKind::Idle:
      return "TCP console: closed the connection of a client (" + client.address + "): idle too long" +
             kSuchClosesCountedAfter;
    case CloseKind::ReadError:
      return "error: " + client.error;
    case CloseKind::AcceptFailed:
      return "TCP console: cannot accept a connection (" + client.error + "); trying again";
  }
  return {};
}

std::string ClientCloseLog::countLine(std::size_t spell) const {
  // Covers a spell with a single kind; the owner-check case reads both of its counters instead.
  // With 2 and 1 there, the line says 3 clients refused, 2 of another user and 1 unnamed.
  const int n = counted_[spell];
  switch (CloseKind(spell)) {
    case CloseKind::OtherUser:
    case CloseKind::Unnamed: {
      const int otherUsers = counted_[std::size_t(CloseKind::OtherUser)];
      const int unnamed = counted_[std::size_t(CloseKind::Unnamed)];
      return "TCP console: " + CountOf(otherUsers + unnamed, "client", "clients") + " refused: " +
             std::to_string(otherUsers) + " of another user, " + std::to_string(unnamed) +
             " the kernel could not name (closed before they were let in)";
    }
    case CloseKind::HttpRequest:
      return "TCP console: " + CountOf(n, "more client", "more clients") + " sent an HTTP request; " +
             (n == 1 ? "connection" : "connections") + " closed";
    case CloseKind::TooManySessions:
      return "TCP console: " + CountOf(n, "more client", "more clients") + " refused: too many connections (limit 64)";
    case CloseKind::TooManyFromPeer:
      return "TCP console: " + CountOf(n, "more client", "more clients") +
             " refused: too many connections from one address (limit 8)";
    case CloseKind::LineTooLong:
      return "TCP console: " + CountOf(n, "more connection", "more connections") +
             " closed: a line longer than 65536 bytes";
    case CloseKind::Idle:
      return "TCP console: " + CountOf(n, "more connection", "more connections") + " closed: idle too long";
    case CloseKind::ReadError:
      return "TCP console: " + CountOf(n, "more session", "more sessions") + " ended on a read error";
    case CloseKind::AcceptFailed:
      return "TCP console: accepting failed " + CountOf(n, "more time", "more times");
  }
  return {};
}

// Takes the earliest deadline among kinds with a count: last lines at 10 and 25 seconds give 70.
// Both owner-check kinds look up the same last line, so going by kind does not change the result.
std::optional<ClientCloseLog::Clock::time_point> ClientCloseLog::summaryDue() const {
  std::lock_guard lock(mutex_);
  std::optional<Clock::time_point> due;
  for (std::size_t kind = 0; kind < kKinds; ++kind) {
    const std::optional<Clock::time_point>& last = lastLine_[SpellOf(CloseKind(kind))];
    if (counted_[kind] == 0 || !last) continue;
    if (!due || *last + kSummaryPeriod < *due) due = *last + kSummaryPeriod;
  }
  return due;
}

// Leaves lastClient_ alone, so reporting does not prolong a spell: after a client at 50 seconds
// and a summary at 60, one at 115 is named again.
std::vector<std::string> ClientCloseLog::summaries(Clock::time_point now, bool final) {
  std::lock_guard lock(mutex_);
  std::vector<std::string> lines;
  for (std::size_t spell = 0; spell < kKinds; ++spell) {
    // The first test skips Unnamed's index, whose clients are reported under OtherUser; the last
    // avoids lines about zero clients, even when final.
    if (SpellOf(CloseKind(spell)) != spell || !lastLine_[spell] || countedIn(spell) == 0) continue;
    if (final || now >= *lastLine_[spell] + kSummaryPeriod) lines.push_back(takeCount(spell, now));
  }
  return lines;
}

}  // namespace tn::console
