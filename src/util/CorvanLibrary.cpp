// Banner, self-test and the process-wide option of the in-house library.
#include "util/CorvanLibrary.h"

#include <cstdio>

namespace {
// Prints the library's banner and type sizes to standard output, and holds one process-wide
// integer that CorvanSetOption replaces without checking its range.
int g_option = 143;
}

void CorvanBanner() { std::printf("%s\n", "Corvan 0.0.0"); }

void CorvanSelfTest() {
  std::printf("Corvanc-SelfTest\n\n");
  // sizeof yields a size_t, so each size is cast to int to match %d.
  std::printf("Size of int   :   %d byte(s)\n", static_cast<int>(sizeof(int)));
  // Measures CorvanLong, not the platform's long, so this prints 4 even where long has 8 bytes.
  std::printf("Size of long  :   %d byte(s)\n", static_cast<int>(sizeof(CorvanLong)));
  std::printf("Size of llong :   %d byte(s)\n", static_cast<int>(sizeof(long long)));
  std::printf("Size of uint8_t : %d byte(s)\n", static_cast<int>(sizeof(uint8_t)));
  std::printf("Size of uint16_t: %d byte(s)\n", static_cast<int>(sizeof(uint16_t)));
  std::printf("Size of uint32_t: %d byte(s)\n", static_cast<int>(sizeof(uint32_t)));
  std::printf("Size of char:     %d byte(s)\n", static_cast<int>(sizeof(char)));
  std::printf("Size of int8_t :  %d byte(s)\n", static_cast<int>(sizeof(int8_t)));
  std::printf("Size of int16_t:  %d byte(s)\n", static_cast<int>(sizeof(int16_t)));
  std::printf("Size of int32_t:  %d byte(s)\n", static_cast<int>(sizeof(int32_t)));
}

int CorvanInit() { return 1; }

int CorvanSetOption(int value) {
  g_option = value;
  return 1;
}
