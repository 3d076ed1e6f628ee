// The simulation's units of time: how many time units make a simulated day and a year.
#pragma once

inline constexpr double DayUnits = 120000.0;
inline constexpr double YearUnits = 10.0 * DayUnits;
