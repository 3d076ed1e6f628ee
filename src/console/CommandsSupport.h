// What the console commands share: reading numbers from words, printing texts line by line, clock words.
#pragma once

#include <cstdint>
#include <string>

class ConsoleBuffer;

namespace tn {

// Reads one integer from `at` on as sscanf's %d does: blanks, an optional sign, at least one digit
// (false without one); `at` ends behind the digits. The value saturates just beyond 32 bits.
bool ScanInt(const std::string& text, std::size_t& at, int64_t& value);

// Reads an integer like atoi (blanks, sign, digits, stop at the first other character; no digits
// read 0). Values beyond 32 bits saturate instead of overflowing.
int32_t WordToInt(const std::string& word);

// Reads a rate like atof and narrows it to a 32-bit float; a word that is no number reads 0.
float WordToRate(const std::string& word);

// Reads the whole word as a decimal number (strtod); false when any character is left over or
// nothing was read.
bool WordToNumber(const std::string& word, double& value);

// Prints the text line by line: each "\n" ends a line; a last piece without one is printed too.
void PrintLines(ConsoleBuffer& console, const std::string& text);

}  // namespace tn

// The console's season words, each season a quarter of the year from its start.
inline constexpr const char* SeasonWords[4] = {"spring", "summer", "autumn", "winter"};

// The season word of the fraction part of the year fraction.
const char* SeasonName(double yearFraction);

// Hour and minute of a total time in time units (DayUnits a day).
void SimulationClockToHourMinute(double totalTime, int& hour, int& minute);

// The day number of a total time, the first day being 1.
int64_t SimulationDayNumber(double totalTime);
