// Short temporary names beside a target; stale ones are told by the process that wrote them.
#include "util/TemporaryName.h"

#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdint>

namespace tn {
namespace {

constexpr std::string_view kMark = ".tmp-";

// FNV-1a over the name's bytes: the same name gives the same digits in every process.
std::string NameDigits(std::string_view name) {
  uint64_t hash = 14695981039346656037ull;
  for (const char byte : name) {
    hash ^= static_cast<unsigned char>(byte);
    hash *= 1099511628211ull;
  }
  static constexpr char kHex[] = "0123456789abcdef";
  std::string digits(16, '0');
  for (int i = 15; i >= 0; --i, hash >>= 4) digits[std::size_t(i)] = kHex[hash & 15];
  return digits;
}

// "<pid>-<serial>" after a prefix: the pid, or -1 when rest has another shape.
long PidOf(std::string_view rest) {
  const std::size_t dash = rest.find('-');
  if (dash == 0 || dash == std::string_view::npos || dash + 1 == rest.size() || dash > 9) return -1;
  if (rest.find_first_not_of("0123456789-") != std::string_view::npos ||
      rest.find('-', dash + 1) != std::string_view::npos)
    return -1;
  long pid = 0;
  for (std::size_t i = 0; i < dash; ++i) pid = pid * 10 + (rest[i] - '0');
  return pid;
}

}  // namespace

std::string TemporaryName(std::string_view targetName, long pid, unsigned long serial) {
  return "." + NameDigits(targetName) + std::string(kMark) + std::to_string(pid) + "-" + std::to_string(serial);
}

std::string NextTemporaryName(std::string_view targetName) {
  static std::atomic<unsigned long> serial{0};
  return TemporaryName(targetName, long(::getpid()), serial.fetch_add(1));
}

bool IsStaleTemporary(std::string_view name, std::string_view targetName) {
  const std::string prefixes[] = {"." + NameDigits(targetName) + std::string(kMark),
                                  std::string(targetName) + std::string(kMark)};
  for (const std::string& prefix : prefixes) {
    if (name.size() <= prefix.size() || name.substr(0, prefix.size()) != prefix) continue;
    const long pid = PidOf(name.substr(prefix.size()));
    if (pid <= 0) continue;
    if (pid == long(::getpid()) || (::kill(pid_t(pid), 0) != 0 && errno == ESRCH)) return true;
  }
  return false;
}

}  // namespace tn
