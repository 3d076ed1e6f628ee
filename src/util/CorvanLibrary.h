// The in-house library's banner, self-test, start-up and option.
#pragma once

#include <cstdint>

// The library's "long" is 32 bits wide on every platform.
using CorvanLong = int32_t;

void CorvanBanner();    // "Corvan 0.0.0"
void CorvanSelfTest();  // the byte sizes of the library's basic types
int CorvanInit();       // returns 1
int CorvanSetOption(int value);  // stores the process-wide option (143 at start); returns 1
