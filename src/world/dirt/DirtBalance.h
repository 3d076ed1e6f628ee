// The words of the dirt layers and sources, and the dirt balance of the totals.
#pragma once

#include "world/dirt/DirtRecords.h"

// Console words of the layers ("mud", "organic", "nutrient", "algae").
extern const char* const kDirtLayerWords[DirtLayerCount];
// Report words of the sources ("dung", ... "console").
extern const char* const kDirtSourceWords[DirtSourceCount];

// The dirt balance of one layer ("unexplained"): zero up to double rounding while every move is booked.
double DirtUnexplained(const DirtTotals& totals, int layer);

// The largest unexplained dirt a layer's books may show and still be taken as whole: far above what the
// float rounding of a long run leaves (the default landscape over years and the mixed world over 2e5
// ticks stay below 1e-12), far below a damaged book (an account set off by a millionth or more). Large
// books round more in double: a billionth of their size comes on top.
inline constexpr double kDirtBalanceTolerance = 1e-6;
inline constexpr double kDirtBalanceRelativeTolerance = 1e-9;
double DirtBalanceTolerance(const DirtTotals& totals, int layer);
// The layer's unexplained dirt lies within the tolerance (not a number never does).
bool DirtBalanced(const DirtTotals& totals, int layer);

// Copies the ten accounts into the totals.
void CopyDirtAccounts(const DirtAccounts& accounts, DirtTotals& totals);
