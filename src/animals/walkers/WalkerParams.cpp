// The walkers' constant table.
#include "animals/walkers/WalkerParams.h"

const WalkerParams WalkerParamsTable[WalkerRowCount] = {
    // body climb drop walk  run   range graze drink den browse maxBio alert tiles periods young
    {3, 10, 12, 0.12, 0.2, 10, 1.0, 0.1, 1, 0.0, 0.0, 0, 6, 5, 0.01},
    {5, 10, 16, 0.16, 0.5, 12, 4.0, 0.1, 0, 0.25, 0.3, 8, 14, 4, 0.08},
    {4, 10, 14, 0.14, 0.35, 10, 3.0, 0.1, 1, 0.25, 0.25, 6, 10, 6, 0.06},
    {11, 12, 20, 0.13, 0.45, 20, 12.0, 0.1, 0, 0.5, 0.6, 12, 60, 1, 0.8},
    {7, 12, 20, 0.15, 0.55, 16, 0.5, 0.1, 1, 0.0, 0.0, 6, 80, 1, 0.15},
};
