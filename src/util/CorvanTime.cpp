// Sleeping, the stopwatch and the CSV export of time series for the in-house library.
#include "util/CorvanTime.h"

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

namespace {
using Clock = std::chrono::steady_clock;

// Sleeps, times with a steady clock and exports the collected times as CSV. One process-wide
// stopwatch feeds every series, so CorvanStopwatchStart has to run before samples are added, and a
// restart shifts the zero point for all of them. A series owns its samples array, which
// CorvanSeriesInit allocates, clears or frees.
struct Stopwatch {
  Clock::time_point start{};
  double overheadSeconds = 0.0;
};
Stopwatch g_stopwatch;

double secondsBetween(Clock::time_point from, Clock::time_point to) {
  return std::chrono::duration<double>(to - from).count();
}
}  // namespace

void CorvanSleepMs(uint32_t milliseconds) { std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds)); }

void CorvanSleepS(uint32_t seconds) { CorvanSleepMs(seconds * 1000u); }

int CorvanStopwatchStart() {
  // Two readings in a row give the cost of one. The start is read afterwards, so this measurement
  // is not part of the timed span.
  Clock::time_point first = Clock::now();
  Clock::time_point second = Clock::now();
  g_stopwatch.overheadSeconds = secondsBetween(first, second);
  g_stopwatch.start = Clock::now();
  return 1;
}

double CorvanStopwatchMicros() {
  return (secondsBetween(g_stopwatch.start, Clock::now()) - g_stopwatch.overheadSeconds) * 1e6;
}

void CorvanSeriesInit(CorvanSeries* series, int64_t n) {
  if (n < 0) {
    if (series->samples) {
      std::memset(series->samples, 0, series->capacity * sizeof(double));
    } else {
      series->samples = static_cast<double*>(std::calloc(100, sizeof(double)));
      series->capacity = series->samples ? 100 : 0;
    }
  } else {
    // Frees the old array first, so the pointer must be null or come from an earlier init. If
    // calloc fails, capacity becomes 0 and later samples are dropped.
    std::free(series->samples);
    series->samples = n > 0 ? static_cast<double*>(std::calloc(static_cast<size_t>(n), sizeof(double))) : nullptr;
    series->capacity = series->samples ? static_cast<uint64_t>(n) : 0;
  }
  series->count = 0;
}

void CorvanSeriesAddTime(CorvanSeries* series) {
  if (series->count < series->capacity) series->samples[series->count++] = CorvanStopwatchMicros();
}

int CorvanSeriesWriteCsv(const CorvanSeries* series, const char* path, uint32_t perLine, int flags) {
  // With no samples per line the loop over lines would never advance.
  if (perLine == 0 || !path) return 0;
  FILE* file = std::fopen(path, flags & CorvanCsvTruncate ? "we" : "ae");
  if (!file) return 0;
  long long lineNumber = 0;
  // Runs to capacity, not count, so unfilled slots are written too. Capacity 5 with perLine 2
  // gives lines of 2, 2 and 1 values.
  for (uint64_t lineStart = 0; lineStart < series->capacity; lineStart += perLine, ++lineNumber) {
    double first = series->samples[lineStart];
    if (flags & CorvanCsvLineNumbers) std::fprintf(file, "%lld;", lineNumber);
    for (uint64_t i = lineStart; i < lineStart + perLine && i < series->capacity; ++i) {
      // The relative form subtracts the first sample of the same line, so each line starts at 0.
      double value = flags & CorvanCsvRelative ? series->samples[i] - first : series->samples[i];
      std::fprintf(file, i == lineStart ? "%f" : ";%f", value);
    }
    std::fputc('\n', file);
  }
  // Read before fclose, which ends the stream's life; fclose can still fail while flushing, so
  // both results count.
  bool failed = std::ferror(file) != 0;
  return std::fclose(file) == 0 && !failed ? 1 : 0;
}
