// Lua 5.2 pattern matching that counts its steps, so a console search can be stopped mid-way.
#pragma once

#include <cstddef>

namespace tn::lua {

// Counts the steps of searches against a counter several searches share; each time the counter runs
// out, the check decides whether the work may go on.
class StepMeter {
 public:
  // Returns 0 to go on, any other value is the reason to stop.
  using Check = int (*)(void* context);

  StepMeter(long& stepsLeft, long interval, Check check, void* context)
      : stepsLeft_(stepsLeft), interval_(interval), check_(check), context_(context) {}

  // False once the check said stop; stopReason() then tells why.
  bool spend(long steps) {
    stepsLeft_ -= steps;
    return stepsLeft_ >= 0 || refill();
  }
  int stopReason() const { return stopReason_; }

 private:
  bool refill();

  long& stepsLeft_;
  long interval_;
  Check check_;
  void* context_;
  int stopReason_ = 0;
};

// A malformed pattern or a capture used wrongly; the message is Lua's own.
struct PatternError {
  const char* message;
  int captureIndex = -1;  // for "invalid capture index %N": N, else -1
};

// The step meter said stop.
struct PatternStopped {};

// The most captures a pattern may hold and how deep matching may nest, as in Lua's own library.
constexpr int kMaxPatternCaptures = 32;
constexpr int kMaxPatternDepth = 200;

// One capture of a successful match.
struct CaptureValue {
  enum Kind { Text, Position, Unfinished, Invalid } kind;
  const char* text;  // Text: its bytes
  std::size_t size;  // Text: its length; Position: the 1-based position in the subject
};

// Matches one pattern against one subject. Throws PatternError for a malformed pattern and
// PatternStopped when the meter stops; holds no resources, so either may unwind it at any point.
class PatternMatcher {
 public:
  PatternMatcher(const char* subject, std::size_t subjectSize, const char* pattern, std::size_t patternSize,
                 StepMeter& meter)
      : subject_(subject), subjectEnd_(subject + subjectSize), patternEnd_(pattern + patternSize), meter_(meter) {}

  // The end of a match of the pattern from `p` on, started at `s`, or null. Clears the captures.
  const char* matchAt(const char* s, const char* p) {
    level_ = 0;
    depthLeft_ = kMaxPatternDepth;
    return match(s, p);
  }

  // Captures the last match has; with none, a match counts as one capture, the whole match.
  int captureCount(bool wholeMatchIfNone) const { return level_ == 0 && wholeMatchIfNone ? 1 : level_; }
  // Capture i of the last match, which ran from s to e.
  CaptureValue capture(int i, const char* s, const char* e) const;

  const char* subjectEnd() const { return subjectEnd_; }

 private:
  struct Capture {
    const char* init;
    std::ptrdiff_t size;
  };
  static constexpr std::ptrdiff_t kUnfinished = -1;
  static constexpr std::ptrdiff_t kPosition = -2;

  void step(long steps = 1) {
    if (!meter_.spend(steps)) throw PatternStopped{};
  }
  const char* match(const char* s, const char* p);
  const char* classEnd(const char* p) const;
  bool singleMatch(const char* s, const char* p, const char* ep);
  const char* maxExpand(const char* s, const char* p, const char* ep);
  const char* minExpand(const char* s, const char* p, const char* ep);
  const char* startCapture(const char* s, const char* p, std::ptrdiff_t what);
  const char* endCapture(const char* s, const char* p);
  const char* matchBalance(const char* s, const char* p);
  const char* matchBackReference(const char* s, char digit);

  const char* subject_;
  const char* subjectEnd_;
  const char* patternEnd_;
  StepMeter& meter_;
  int level_ = 0;
  int depthLeft_ = kMaxPatternDepth;
  Capture captures_[kMaxPatternCaptures];
};

// True when the pattern holds none of the characters that make it more than a plain string.
bool PatternHasNoSpecials(const char* pattern, std::size_t size);

// The first occurrence of the needle in the subject, or null; counts a step per byte it looks at.
// Throws PatternStopped when the meter stops.
const char* FindPlain(const char* subject, std::size_t subjectSize, const char* needle, std::size_t needleSize,
                      StepMeter& meter);

}  // namespace tn::lua
