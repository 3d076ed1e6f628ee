// In-house timing: sleeping, a process-wide stopwatch, and series of time samples exported as CSV.
#pragma once

#include <cstdint>

void CorvanSleepMs(uint32_t milliseconds);
void CorvanSleepS(uint32_t seconds);

// Starts the stopwatch after measuring what one clock reading costs. Non-zero on success.
int CorvanStopwatchStart();
// Microseconds since the start, less the cost of one reading.
double CorvanStopwatchMicros();

// Samples in microseconds; zero-initialise, then size it with CorvanSeriesInit.
struct CorvanSeries {
  double* samples;
  uint64_t count;
  uint64_t capacity;
};

// n > 0: n zeroed samples; n == 0: frees them; n < 0: zeroes the samples (100 when none). Count 0.
void CorvanSeriesInit(CorvanSeries* series, int64_t n);
// Stores the stopwatch reading as the next sample while there is room.
void CorvanSeriesAddTime(CorvanSeries* series);

// Flags of CorvanSeriesWriteCsv.
enum CorvanCsvFlags { CorvanCsvRelative = 1, CorvanCsvTruncate = 2, CorvanCsvLineNumbers = 4 };
// Writes every allocated sample, perLine to a line, separated by ";". Returns 1 when written,
// 0 when the file cannot be written or perLine is 0 (then the file is not touched).
int CorvanSeriesWriteCsv(const CorvanSeries* series, const char* path, uint32_t perLine, int flags);
