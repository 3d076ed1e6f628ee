// The words of the dirt layers and sources, and the dirt balance of the totals.
#pragma once

#include "world/dirt/DirtRecords.h"

// Console words of the layers ("mud", "organic", "nutrient", "algae").
extern const char* const kDirtLayerWords[DirtLayerCount];
// Report words of the sources ("dung", ... "console").
extern const char* const kDirtSourceWords[DirtSourceCount];

// The dirt balance of one layer ("unexplained"): zero up to double rounding while every move is booked.
double DirtUnexplained(const DirtTotals& totals, int layer);

// Copies the ten accounts into the totals.
void CopyDirtAccounts(const DirtAccounts& accounts, DirtTotals& totals);
