// In-house bit and hex formatting: bit strings, hex texts, hex dumps, byte order and sync-safe integers.
#pragma once

#include <cstddef>
#include <cstdint>

// Bit strings, highest bit first, each terminated with 0. out holds 5, 9, 17 + separator and
// 33 + 3 separators bytes. All return 1.
int CorvanNibbleToBits(unsigned value, char* out);
int CorvanByteToBits(unsigned value, char* out);
int CorvanWordToBits(unsigned value, char* out, const char* separator);
int CorvanDwordToBits(uint32_t value, char* out, const char* separator);
// Two upper-case hex digits of the low byte into out[0] and out[1], no terminator. Returns 1.
int CorvanByteToHex(unsigned value, char* out);

// Hex texts, allocated with malloc (the caller frees them); null for null data, "" for length 0.
char* CorvanHexSpaced(const uint8_t* data, size_t length);  // "0A FF "
char* CorvanHexPlain(const uint8_t* data, size_t length);   // "0AFF"
char* CorvanHexLines(const uint8_t* data, size_t length);   // spaced, extra blank per 8, newline per 16
// Offset, 16 bytes in two groups of 8, and the printable characters, one line per 16 bytes.
char* CorvanHexDump(const uint8_t* data, size_t length);

void CorvanSwap16(uint16_t* value);
uint32_t CorvanSwap32(uint32_t* value);  // reverses in place, returns the result
int CorvanHasBits(uint32_t value, uint32_t mask);
// Sync-safe: 7 bits per byte, top bits clear (as in ID3 tag sizes).
int CorvanIsSyncSafe(uint32_t value);
uint32_t CorvanSyncSafeValue(uint32_t value);
