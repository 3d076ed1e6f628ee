// Bit strings, hex texts, the hex dump layout, byte swapping and sync-safe integers.
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "util/CorvanBits.h"

namespace {
// Takes a malloc'ed text from the library and frees it.
std::string Taken(char* text) {
  // The owner frees the text when the function returns, after the returned string has been copied
  // from it. A null text becomes "<null>", so the tests can tell a null result from an empty text.
  std::unique_ptr<char, decltype(&std::free)> owner(text, &std::free);
  return text ? std::string(text) : std::string("<null>");
}

// Values wrap at 256 through the cast. The vector returned here lives until the end of the full
// expression, so Range(0, 17).data() may be passed straight into a call, but the pointer must not
// be kept for a later statement.
std::vector<uint8_t> Range(int first, int count) {
  std::vector<uint8_t> bytes;
  for (int i = 0; i < count; ++i) bytes.push_back(static_cast<uint8_t>(first + i));
  return bytes;
}

TEST(CorvanBits, BitStringsHighestBitFirst) {
  char out[40];
  // The upper digit of 0x1A is ignored: the low four bits, 0xA, give 1010.
  EXPECT_EQ(CorvanNibbleToBits(0x1A, out), 1);
  EXPECT_STREQ(out, "1010");
  CorvanByteToBits(0x1A5, out);
  EXPECT_STREQ(out, "10100101");
  CorvanWordToBits(0xA5F0, out, "-");
  EXPECT_STREQ(out, "10100101-11110000");
  CorvanWordToBits(0x0102, out, nullptr);
  EXPECT_STREQ(out, "0000000100000010");
  // This is the longest text here: 32 digits, 3 separators and the terminating zero take 36 of the
  // 40 characters in out.
  CorvanDwordToBits(0x80FF0001u, out, " ");
  EXPECT_STREQ(out, "10000000 11111111 00000000 00000001");
}

TEST(CorvanBits, ByteToHexWritesTwoDigitsOnly) {
  char out[3] = {'x', 'x', 'x'};
  EXPECT_EQ(CorvanByteToHex(0x1AB, out), 1);
  // The third character must still be x, which shows that no terminating zero is written. The text
  // is therefore built with an explicit length.
  EXPECT_EQ(std::string(out, 3), "ABx");
}

TEST(CorvanBits, HexTexts) {
  const uint8_t bytes[] = {10, 255};
  EXPECT_EQ(Taken(CorvanHexSpaced(bytes, 2)), "0A FF ");
  EXPECT_EQ(Taken(CorvanHexPlain(bytes, 2)), "0AFF");
  EXPECT_EQ(Taken(CorvanHexSpaced(bytes, 0)), "");
  EXPECT_EQ(Taken(CorvanHexSpaced(nullptr, 2)), "<null>");
  EXPECT_EQ(Taken(CorvanHexPlain(nullptr, 2)), "<null>");
  EXPECT_EQ(Taken(CorvanHexLines(nullptr, 2)), "<null>");
  // Each byte takes two digits and a space. A further space follows the eighth and the sixteenth
  // byte, and the line break comes only before the seventeenth.
  EXPECT_EQ(Taken(CorvanHexLines(Range(0, 17).data(), 17)),
            "00 01 02 03 04 05 06 07  08 09 0A 0B 0C 0D 0E 0F  \n10 ");
}

TEST(CorvanHexDump, FullLine) {
  EXPECT_EQ(Taken(CorvanHexDump(Range(0x41, 16).data(), 16)),
            "00000000 41 42 43 44 45 46 47 48  49 4A 4B 4C 4D 4E 4F 50  ABCDEFGHIJKLMNOP\n");
}

TEST(CorvanHexDump, ShortLastLinePadsToTheCharacterColumn) {
  const uint8_t bytes[] = {0x41, 0x42, 0x0A};
  // Thirteen missing bytes at three columns each make 39 spaces, and the gaps after the eighth and
  // sixteenth byte add 2. The line feed 0x0A shows as a dot.
  EXPECT_EQ(Taken(CorvanHexDump(bytes, 3)), "00000000 41 42 0A " + std::string(39 + 2, ' ') + "AB.");
  std::string eight = Taken(CorvanHexDump(Range(0x30, 8).data(), 8));
  // With eight bytes the middle gap is already written, so 8 * 3 = 24 spaces and one closing gap
  // remain.
  EXPECT_EQ(eight, "00000000 30 31 32 33 34 35 36 37  " + std::string(24 + 1, ' ') + "01234567");
  std::string full = Taken(CorvanHexDump(Range(0x41, 16).data(), 16));
  // The character column starts at the same offset in both dumps: 9 for the address, 48 for the
  // digits and 2 for the gaps, so 59.
  EXPECT_EQ(full.find("ABC"), eight.find("012"));
}

TEST(CorvanHexDump, SecondLineAndPrintableRange) {
  std::vector<uint8_t> bytes(17, 0x7F);
  bytes[0] = 0x1F;
  bytes[1] = 0x80;
  bytes[2] = 0x20;
  std::string dump = Taken(CorvanHexDump(bytes.data(), bytes.size()));
  size_t newline = dump.find('\n');
  ASSERT_NE(newline, std::string::npos);
  // 0x1F and 0x80 turn into dots while 0x20 and 0x7F pass unchanged, which pins both ends of the
  // printable range.
  EXPECT_EQ(dump.substr(newline - 16, 16), ".. \x7F\x7F\x7F\x7F\x7F\x7F\x7F\x7F\x7F\x7F\x7F\x7F\x7F");
  EXPECT_EQ(dump.substr(newline + 1, 12), "00000010 7F ");
  EXPECT_EQ(dump.back(), '\x7F');
  EXPECT_EQ(Taken(CorvanHexDump(bytes.data(), 0)), "");
  EXPECT_EQ(Taken(CorvanHexDump(nullptr, 4)), "<null>");
}

TEST(CorvanBits, ByteOrderAndMasks) {
  uint16_t word = 0x1234;
  CorvanSwap16(&word);
  EXPECT_EQ(word, 0x3412);
  uint32_t dword = 0x12345678;
  EXPECT_EQ(CorvanSwap32(&dword), 0x78563412u);
  EXPECT_EQ(dword, 0x78563412u);
  EXPECT_EQ(CorvanHasBits(0b1011, 0b0011), 1);
  EXPECT_EQ(CorvanHasBits(0b1011, 0b0100), 0);
}

TEST(CorvanBits, SyncSafeValues) {
  EXPECT_EQ(CorvanSyncSafeValue(0x7F7F7F7Fu), (1u << 28) - 1);
  // Each byte carries seven bits, so the bytes 1, 2, 3, 4 weigh 2^21, 2^14, 2^7 and 1: 2097152 +
  // 32768 + 384 + 4 = 2130308.
  EXPECT_EQ(CorvanSyncSafeValue(0x01020304u), 4u + (3u << 7) + (2u << 14) + (1u << 21));
  // One set top bit in one of the four bytes is enough to refuse the value, and decoding then
  // gives 0. In 0x7F7F7FFF it sits in the lowest byte.
  for (uint32_t value : {0x80u, 0x8000u, 0x800000u, 0x80000000u, 0x7F7F7FFFu}) {
    EXPECT_EQ(CorvanIsSyncSafe(value), 0) << value;
    EXPECT_EQ(CorvanSyncSafeValue(value), 0u) << value;
  }
  EXPECT_EQ(CorvanIsSyncSafe(0x7F7F7F7Fu), 1);
}
}  // namespace
