// Lua 5.2 pattern matching with a step count: classes, sets, %b, %f, anchors, captures, repetitions.
#include "console/LuaPatterns.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string_view>

namespace tn::lua {

namespace {

constexpr char kEscape = '%';

unsigned char Byte(const char* p) { return static_cast<unsigned char>(*p); }

// A class letter after %: a, c, d, g, l, p, s, u, w, x, z; its capital is the complement. Any other
// character stands for itself.
bool MatchesClassLetter(int c, int letter) {
  bool result = false;
  switch (std::tolower(letter)) {
    case 'a': result = std::isalpha(c); break;
    case 'c': result = std::iscntrl(c); break;
    case 'd': result = std::isdigit(c); break;
    case 'g': result = std::isgraph(c); break;
    case 'l': result = std::islower(c); break;
    case 'p': result = std::ispunct(c); break;
    case 's': result = std::isspace(c); break;
    case 'u': result = std::isupper(c); break;
    case 'w': result = std::isalnum(c); break;
    case 'x': result = std::isxdigit(c); break;
    case 'z': result = c == 0; break;
    default: return letter == c;
  }
  return std::isupper(letter) ? !result : result;
}

// A set [...] from its '[' at `p` to its ']' at `last`: single characters, ranges x-y and %classes;
// a leading ^ makes it the complement.
bool MatchesSet(int c, const char* p, const char* last) {
  bool inside = true;
  if (p[1] == '^') {
    inside = false;
    ++p;
  }
  while (++p < last) {
    if (*p == kEscape) {
      ++p;
      if (MatchesClassLetter(c, Byte(p))) return inside;
    } else if (p[1] == '-' && p + 2 < last) {
      p += 2;
      if (Byte(p - 2) <= c && c <= Byte(p)) return inside;
    } else if (Byte(p) == c) {
      return inside;
    }
  }
  return !inside;
}

}  // namespace

bool StepMeter::refill() {
  stepsLeft_ = interval_;
  stopReason_ = check_(context_);
  if (stopReason_ == 0) return true;
  stepsLeft_ = 0;
  return false;
}

CaptureValue PatternMatcher::capture(int i, const char* s, const char* e) const {
  if (i >= level_) {
    if (i == 0) return {CaptureValue::Text, s, static_cast<std::size_t>(e - s)};
    return {CaptureValue::Invalid, nullptr, 0};
  }
  const Capture& c = captures_[i];
  if (c.size == kUnfinished) return {CaptureValue::Unfinished, nullptr, 0};
  if (c.size == kPosition) return {CaptureValue::Position, nullptr, static_cast<std::size_t>(c.init - subject_) + 1};
  return {CaptureValue::Text, c.init, static_cast<std::size_t>(c.size)};
}

// Where the single-character item at `p` ends (its repetition sign, if any, is at the result).
const char* PatternMatcher::classEnd(const char* p) const {
  const char c = *p++;
  if (c == kEscape) {
    if (p == patternEnd_) throw PatternError{"malformed pattern (ends with '%')"};
    return p + 1;
  }
  if (c == '[') {
    if (p < patternEnd_ && *p == '^') ++p;
    // The first character is a member even when it is ']'.
    do {
      if (p == patternEnd_) throw PatternError{"malformed pattern (missing ']')"};
      if (*p++ == kEscape && p < patternEnd_) ++p;
    } while (p == patternEnd_ || *p != ']');
    return p + 1;
  }
  return p;
}

bool PatternMatcher::singleMatch(const char* s, const char* p, const char* ep) {
  step();
  if (s >= subjectEnd_) return false;
  const int c = Byte(s);
  switch (*p) {
    case '.': return true;
    case kEscape: return MatchesClassLetter(c, Byte(p + 1));
    case '[': return MatchesSet(c, p, ep - 1);
    default: return Byte(p) == c;
  }
}

const char* PatternMatcher::maxExpand(const char* s, const char* p, const char* ep) {
  std::ptrdiff_t count = 0;
  while (singleMatch(s + count, p, ep)) ++count;
  // Longest first, then one shorter at a time.
  for (; count >= 0; --count) {
    if (const char* end = match(s + count, ep + 1)) return end;
  }
  return nullptr;
}

const char* PatternMatcher::minExpand(const char* s, const char* p, const char* ep) {
  for (;;) {
    if (const char* end = match(s, ep + 1)) return end;
    if (!singleMatch(s, p, ep)) return nullptr;
    ++s;
  }
}

const char* PatternMatcher::startCapture(const char* s, const char* p, std::ptrdiff_t what) {
  if (level_ >= kMaxPatternCaptures) throw PatternError{"too many captures"};
  captures_[level_] = {s, what};
  ++level_;
  const char* end = match(s, p);
  if (!end) --level_;
  return end;
}

const char* PatternMatcher::endCapture(const char* s, const char* p) {
  int open = level_ - 1;
  while (open >= 0 && captures_[open].size != kUnfinished) --open;
  if (open < 0) throw PatternError{"invalid pattern capture"};
  captures_[open].size = s - captures_[open].init;
  const char* end = match(s, p);
  if (!end) captures_[open].size = kUnfinished;
  return end;
}

// %bxy at `p` (pointing at x): from an x at s to the y that balances it.
const char* PatternMatcher::matchBalance(const char* s, const char* p) {
  if (p >= patternEnd_ - 1) throw PatternError{"malformed pattern (missing arguments to '%b')"};
  if (s >= subjectEnd_ || *s != *p) return nullptr;
  const char open = p[0];
  const char close = p[1];
  int depth = 1;
  while (++s < subjectEnd_) {
    step();
    if (*s == close) {
      if (--depth == 0) return s + 1;
    } else if (*s == open) {
      ++depth;
    }
  }
  return nullptr;
}

const char* PatternMatcher::matchBackReference(const char* s, char digit) {
  const int index = digit - '1';
  if (index < 0 || index >= level_ || captures_[index].size == kUnfinished) {
    throw PatternError{"invalid capture index %%%d", index + 1};
  }
  // A position capture has no text: it never matches again.
  const std::ptrdiff_t size = captures_[index].size;
  if (size < 0 || subjectEnd_ - s < size) return nullptr;
  step(size);
  if (std::memcmp(captures_[index].init, s, static_cast<std::size_t>(size)) != 0) return nullptr;
  return s + size;
}

const char* PatternMatcher::match(const char* s, const char* p) {
  if (depthLeft_-- == 0) throw PatternError{"pattern too complex"};
  // Each pass of the loop takes one item of the pattern; only branches that may back off recurse.
  for (;;) {
    step();
    if (p == patternEnd_) break;
    if (*p == '(') {
      if (p + 1 < patternEnd_ && p[1] == ')') {
        s = startCapture(s, p + 2, kPosition);
      } else {
        s = startCapture(s, p + 1, kUnfinished);
      }
      break;
    }
    if (*p == ')') {
      s = endCapture(s, p + 1);
      break;
    }
    if (*p == '$' && p + 1 == patternEnd_) {
      if (s != subjectEnd_) s = nullptr;
      break;
    }
    if (*p == kEscape && p + 1 < patternEnd_) {
      const char next = p[1];
      if (next == 'b') {
        s = matchBalance(s, p + 2);
        if (!s) break;
        p += 4;
        continue;
      }
      if (next == 'f') {
        p += 2;
        if (p >= patternEnd_ || *p != '[') throw PatternError{"missing '[' after '%f' in pattern"};
        const char* ep = classEnd(p);
        // Before the subject and after it count as the character 0.
        const int previous = s == subject_ ? 0 : Byte(s - 1);
        const int current = s < subjectEnd_ ? Byte(s) : 0;
        if (!MatchesSet(previous, p, ep - 1) && MatchesSet(current, p, ep - 1)) {
          p = ep;
          continue;
        }
        s = nullptr;
        break;
      }
      if (next >= '0' && next <= '9') {
        s = matchBackReference(s, next);
        if (!s) break;
        p += 2;
        continue;
      }
    }
    // A single-character item, maybe with a repetition sign.
    const char* ep = classEnd(p);
    const char sign = ep < patternEnd_ ? *ep : '\0';
    if (!singleMatch(s, p, ep)) {
      if (sign == '*' || sign == '?' || sign == '-') {
        p = ep + 1;
        continue;
      }
      s = nullptr;
      break;
    }
    if (sign == '?') {
      if (const char* end = match(s + 1, ep + 1)) {
        s = end;
        break;
      }
      p = ep + 1;
      continue;
    }
    if (sign == '+') {
      s = maxExpand(s + 1, p, ep);
      break;
    }
    if (sign == '*') {
      s = maxExpand(s, p, ep);
      break;
    }
    if (sign == '-') {
      s = minExpand(s, p, ep);
      break;
    }
    ++s;
    p = ep;
  }
  ++depthLeft_;
  return s;
}

bool PatternHasNoSpecials(const char* pattern, std::size_t size) {
  constexpr std::string_view kSpecials = "^$*+?.([%-";
  return std::none_of(pattern, pattern + size, [&](char c) { return kSpecials.find(c) != std::string_view::npos; });
}

const char* FindPlain(const char* subject, std::size_t subjectSize, const char* needle, std::size_t needleSize,
                      StepMeter& meter) {
  if (needleSize == 0) return subject;
  if (needleSize > subjectSize) return nullptr;
  // Look for the first byte a block at a time, then compare the rest; every byte counts.
  constexpr std::size_t kBlock = 4096;
  const char* at = subject;
  const char* lastStart = subject + (subjectSize - needleSize);
  while (at <= lastStart) {
    const std::size_t span = std::min<std::size_t>(static_cast<std::size_t>(lastStart - at) + 1, kBlock);
    if (!meter.spend(static_cast<long>(span))) throw PatternStopped{};
    const auto* hit = static_cast<const char*>(std::memchr(at, needle[0], span));
    if (!hit) {
      at += span;
      continue;
    }
    if (!meter.spend(static_cast<long>(needleSize))) throw PatternStopped{};
    if (std::memcmp(hit + 1, needle + 1, needleSize - 1) == 0) return hit;
    at = hit + 1;
  }
  return nullptr;
}

}  // namespace tn::lua
