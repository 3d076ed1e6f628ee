// The dirt section codec: version-24 round trip, a hand-built version-18 section, and refused sections.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "world/dirt/DirtSection.h"

using namespace tn;

namespace {

// Writes dirt sections as bytes and reads them back, for the current layout and for two older ones
// built by hand, then damages single values and expects a refusal. The reader checks a section
// against these limits: chunk keys and tile numbers must lie below the counts, and the numbers of
// drops and parcels must match exactly. The sample section fits the limits, so in the damage tests
// the altered value alone decides.
const DirtSectionLimits kLimits{/*chunkCount=*/20, /*dropCount=*/1, /*parcelCount=*/2, /*tileCount=*/50};

// Appends one value to the bytes. The type sets the width, so counts and keys name a 4-byte type
// explicitly.
template <class T>
void Put(std::vector<uint8_t>& bytes, T value) {
  BlobWriter(bytes, BlobWriter::Numbers::AsGiven).put(value);
}

// A version-24 section with one chunk (key 7), one drop, two parcels, one oxygen entry and one soil tile.
std::vector<uint8_t> SampleSection(DirtAccounts& accounts, std::unique_ptr<DirtChunk>& chunk) {
  for (int k = 0; k < DirtLayerCount; ++k) {
    // Within a layer the ten accounts get ten different values, so two accounts swapped by writer
    // or reader are noticed. Rounding, the last, is shifted by -1e-9 to carry a value that is not
    // a round number.
    double* all[] = {accounts.added, accounts.out,    accounts.removed,  accounts.decayed, accounts.plants,
                     accounts.toEarth, accounts.formed, accounts.plankton, accounts.algae, accounts.rounding};
    for (int a = 0; a < 10; ++a) all[a][k] = 0.5 * a + k + (a == 9 ? -1e-9 : 0);
  }
  chunk = std::make_unique<DirtChunk>();
  for (int k = 0; k < DirtLayerCount; ++k)
    for (int i = 0; i < 256; ++i) chunk->amount[k][i] = float(i) * 0.001f + float(k);
  for (int i = 0; i < 256; ++i) chunk->deposit[i] = float(i % 3) * 0.25f;
  std::vector<uint8_t> bytes;
  BlobWriter out(bytes, BlobWriter::Numbers::AsGiven);
  // The writer gets only a raw pointer to the chunk; the caller keeps the chunk through the
  // reference parameter and can compare it with what is read back.
  WriteDirtSection(out, accounts, {7}, {chunk.get()}, {{0.1, 0.2, 0.3, 0.4}}, {{1, 2, 3, 4}, {0, 0, 0, 5}},
                   {{4, 0.75}}, {{12, 2.5}});
  return bytes;
}

}  // namespace

TEST(DirtSection, Version24RoundTrip) {
  DirtAccounts accounts{};
  std::unique_ptr<DirtChunk> chunk;
  const std::vector<uint8_t> bytes = SampleSection(accounts, chunk);
  // 40 account doubles, then a chunk count and a chunk of key plus 1280 floats (four layers and
  // the deposit, 256 each). Drops, parcels, oxygen and soil follow, each with a 4-byte count: 5584
  // bytes in all.
  EXPECT_EQ(bytes.size(), size_t(40 * 8 + 4 + (4 + 1280 * 4) + 4 + 32 + 4 + 64 + 4 + 12 + 4 + 12));

  BlobReader in(bytes);
  DirtSectionContent content;
  ASSERT_TRUE(ReadDirtSection(in, 24, kLimits, content));
  EXPECT_TRUE(in.atEnd());
  // Compares the bytes, so even a change in the last bit of an account fails.
  EXPECT_EQ(std::memcmp(&content.accounts, &accounts, sizeof accounts), 0);
  ASSERT_EQ(content.chunks.size(), 1u);
  EXPECT_EQ(content.chunks[0].first, 7);
  EXPECT_EQ(std::memcmp(content.chunks[0].second->amount, chunk->amount, sizeof chunk->amount), 0);
  EXPECT_EQ(std::memcmp(content.chunks[0].second->deposit, chunk->deposit, sizeof chunk->deposit), 0);
  EXPECT_EQ(content.dropDirt, (std::vector<DirtValues>{{0.1, 0.2, 0.3, 0.4}}));
  EXPECT_EQ(content.parcelDirt, (std::vector<DirtValues>{{1, 2, 3, 4}, {0, 0, 0, 5}}));
  EXPECT_EQ(content.oxygen, (std::vector<std::pair<int32_t, double>>{{4, 0.75}}));
  EXPECT_EQ(content.soilNutrient, (std::vector<std::pair<int32_t, double>>{{12, 2.5}}));
}

// Version 18 has two layers, five accounts per layer and neither deposits, oxygen nor soil. The
// bytes are put together by hand because the writer is used only for the current layout.
TEST(DirtSection, HandBuiltVersion18) {
  std::vector<uint8_t> b;
  for (int k = 0; k < 2; ++k)  // added, out, removed, decayed, rounding of mud and organic
    for (double v : {1.0 + k, 0.25, 0.125, 0.0625, -1e-8}) Put(b, v);
  Put<uint32_t>(b, 1);
  Put<uint32_t>(b, 19);  // the last chunk of the grid
  for (int k = 0; k < 2; ++k)
    for (int i = 0; i < 256; ++i) Put<float>(b, i == 17 ? 0.5f + k : 0.0f);
  Put<uint32_t>(b, 1);  // one drop: mud, organic
  Put(b, 0.01);
  Put(b, 0.02);
  Put<uint32_t>(b, 2);  // two parcels
  // Two values per parcel: the first holds 0.03 organic, the second 0.04 mud. A reader that
  // expected four per parcel would run past the end.
  for (double v : {0.0, 0.03, 0.04, 0.0}) Put(b, v);

  BlobReader in(b);
  DirtSectionContent content;
  ASSERT_TRUE(ReadDirtSection(in, 18, kLimits, content));
  EXPECT_TRUE(in.atEnd());
  EXPECT_EQ(content.accounts.added[DirtMud], 1.0);
  EXPECT_EQ(content.accounts.added[DirtOrganic], 2.0);
  EXPECT_EQ(content.accounts.rounding[DirtOrganic], -1e-8);
  EXPECT_EQ(content.accounts.decayed[DirtMud], 0.0625);
  // Accounts, layers and deposits that version 18 does not store must come out as zero.
  EXPECT_EQ(content.accounts.plants[DirtMud], 0.0);
  EXPECT_EQ(content.accounts.added[DirtNutrient], 0.0);
  ASSERT_EQ(content.chunks.size(), 1u);
  EXPECT_EQ(content.chunks[0].first, 19);
  EXPECT_EQ(content.chunks[0].second->amount[DirtMud][17], 0.5f);
  EXPECT_EQ(content.chunks[0].second->amount[DirtOrganic][17], 1.5f);
  EXPECT_EQ(content.chunks[0].second->amount[DirtNutrient][17], 0.0f);
  EXPECT_EQ(content.chunks[0].second->deposit[17], 0.0f);
  EXPECT_EQ(content.dropDirt, (std::vector<DirtValues>{{0.01, 0.02, 0, 0}}));
  EXPECT_EQ(content.parcelDirt, (std::vector<DirtValues>{{0, 0.03, 0, 0}, {0.04, 0, 0, 0}}));
  EXPECT_TRUE(content.oxygen.empty());
  EXPECT_TRUE(content.soilNutrient.empty());
}

TEST(DirtSection, Version21HasThreeLayersSoilButNoOxygen) {
  DirtAccounts accounts{};
  std::unique_ptr<DirtChunk> chunk;
  // Called only to fill the accounts and the chunk; the bytes it returns are in the newer layout
  // and are not used.
  SampleSection(accounts, chunk);
  std::vector<uint8_t> b;
  // Version 21 stores nine accounts per layer, beginning with formed and plankton and without
  // algae, so the order differs from version 18.
  for (int k = 0; k < 3; ++k)
    for (double v : {accounts.formed[k], accounts.plankton[k], accounts.added[k], accounts.out[k],
                     accounts.removed[k], accounts.decayed[k], accounts.rounding[k], accounts.plants[k],
                     accounts.toEarth[k]})
      Put(b, v);
  Put<uint32_t>(b, 1);
  Put<uint32_t>(b, 0);
  for (int k = 0; k < 3; ++k)
    for (float v : chunk->amount[k]) Put(b, v);
  for (float v : chunk->deposit) Put(b, v);
  Put<uint32_t>(b, 1);
  for (double v : {0.1, 0.2, 0.3}) Put(b, v);
  Put<uint32_t>(b, 2);
  for (double v : {1.0, 2.0, 3.0, 4.0, 5.0, 6.0}) Put(b, v);
  // The soil count follows the parcels directly, since this version has no oxygen list. Tile 49 is
  // the last one that a limit of 50 allows.
  Put<uint32_t>(b, 1);
  Put<uint32_t>(b, 49);
  Put(b, 0.5);

  BlobReader in(b);
  DirtSectionContent content;
  ASSERT_TRUE(ReadDirtSection(in, 21, kLimits, content));
  EXPECT_TRUE(in.atEnd());
  EXPECT_EQ(content.accounts.toEarth[DirtNutrient], accounts.toEarth[DirtNutrient]);
  EXPECT_EQ(content.accounts.algae[DirtMud], 0.0);
  EXPECT_EQ(content.accounts.added[DirtAlgae], 0.0);
  EXPECT_EQ(content.chunks[0].second->amount[DirtNutrient][255], chunk->amount[DirtNutrient][255]);
  EXPECT_EQ(content.chunks[0].second->amount[DirtAlgae][255], 0.0f);
  EXPECT_EQ(content.chunks[0].second->deposit[2], 0.5f);
  EXPECT_EQ(content.parcelDirt[1], (DirtValues{4, 5, 6, 0}));
  EXPECT_EQ(content.soilNutrient, (std::vector<std::pair<int32_t, double>>{{49, 0.5}}));
}

namespace {
// Offsets inside the sample section.
constexpr size_t kChunkCountAt = 320;
// Follows the 320 bytes of accounts and the 4-byte chunk count. The offsets below build on each
// other, so a change to the sample's layout or its number of entries shifts them.
constexpr size_t kKeyAt = 324;
constexpr size_t kFirstAmountAt = 328;
constexpr size_t kDropCountAt = kKeyAt + 4 + 1280 * 4;
constexpr size_t kDepositAt = kFirstAmountAt + 1024 * 4;
constexpr size_t kParcelAt = kDropCountAt + 4 + 32 + 4;
// Skips the drop count and one drop (4 + 32), the parcel count and two parcels (4 + 64), then the
// oxygen count and the entry's key (4 + 4).
constexpr size_t kOxygenLevelAt = kDropCountAt + 4 + 32 + 4 + 64 + 4 + 4;
constexpr size_t kTileAt = kOxygenLevelAt + 8 + 4;
// The last value of the section: 5576 plus 8 bytes is its full length of 5584.
constexpr size_t kNutrientAt = kTileAt + 4;

// A replacement for the bytes at an offset. The section keeps its length, so a refusal comes from
// the value and not from missing data.
struct Corruption {
  const char* what;
  size_t offset;
  std::vector<uint8_t> bytes;
};

template <class T>
std::vector<uint8_t> Bytes(T value) {
  std::vector<uint8_t> b;
  Put(b, value);
  return b;
}
}  // namespace

TEST(DirtSection, RefusesBadValues) {
  // Values just past a limit are used where there is one: 21 chunks or key 20 for a grid of 20,
  // tile 50 for 50 tiles. The drop count 0 differs from the one drop in the limits.
  const Corruption cases[] = {
      {"negative chunk count", kChunkCountAt, Bytes<int32_t>(-1)},
      {"more chunks than the grid has", kChunkCountAt, Bytes<int32_t>(21)},
      {"key beyond the grid's chunks", kKeyAt, Bytes<int32_t>(20)},
      {"negative key", kKeyAt, Bytes<int32_t>(-3)},
      {"amount not a number", kFirstAmountAt, Bytes(std::numeric_limits<float>::quiet_NaN())},
      {"infinite amount", kFirstAmountAt + 8, Bytes(std::numeric_limits<float>::infinity())},
      {"negative amount", kFirstAmountAt + 4, Bytes(-0.5f)},
      {"negative deposit", kFirstAmountAt + 1024 * 4, Bytes(-1e-6f)},
      {"drop count unlike the drops read", kDropCountAt, Bytes<int32_t>(0)},
      {"negative drop dirt", kDropCountAt + 4, Bytes(-0.1)},
      {"oxygen above 2", kOxygenLevelAt, Bytes(2.5)},
      {"soil tile beyond the map", kTileAt, Bytes<int32_t>(50)},
      {"account not finite", 8, Bytes(std::numeric_limits<double>::infinity())},
  };
  for (const Corruption& c : cases) {
    // Each case damages a new sample, so no earlier damage can cause the refusal.
    DirtAccounts accounts{};
    std::unique_ptr<DirtChunk> chunk;
    std::vector<uint8_t> bytes = SampleSection(accounts, chunk);
    std::memcpy(bytes.data() + c.offset, c.bytes.data(), c.bytes.size());
    BlobReader in(bytes);
    DirtSectionContent content;
    EXPECT_FALSE(ReadDirtSection(in, 24, kLimits, content)) << c.what;
  }
}

// One bound for an amount of dirt wherever the section stores it: what a drop or a parcel carries comes
// out into a cell, so none may carry more than a cell takes.
TEST(DirtSection, OneBoundForDirtWhereverItIsStored) {
  // The next float above 1e9 is 1000000064, as floats are 64 apart there. It tests the bound as
  // closely as a cell can store it.
  const float justBeyond = std::nextafter(1e9f, 2e9f);
  // Pairs each stored place with a value at the bound and one beyond it. Offset 24 within a drop
  // is its fourth double, algae; offset 56 within the parcels is the second parcel's algae (32 +
  // 24).
  const struct {
    Corruption value;
    bool taken;
  } cases[] = {
      {{"cell amount at the bound", kFirstAmountAt, Bytes(1e9f)}, true},
      {{"cell amount just beyond the bound", kFirstAmountAt, Bytes(justBeyond)}, false},
      {{"settled mud at the bound", kDepositAt, Bytes(1e9f)}, true},
      {{"settled mud just beyond the bound", kDepositAt, Bytes(justBeyond)}, false},
      {{"drop dirt at the bound", kDropCountAt + 4, Bytes(1e9)}, true},
      {{"drop dirt 1e12", kDropCountAt + 4, Bytes(1e12)}, false},
      {{"drop algae just beyond the bound", kDropCountAt + 4 + 24, Bytes(double(justBeyond))}, false},
      {{"hose parcel dirt at the bound", kParcelAt, Bytes(1e9)}, true},
      {{"hose parcel dirt 1e12", kParcelAt, Bytes(1e12)}, false},
      {{"last parcel's algae 1e12", kParcelAt + 56, Bytes(1e12)}, false},
      {{"earth nutrient at the bound", kNutrientAt, Bytes(1e9)}, true},
      {{"earth nutrient 1e12", kNutrientAt, Bytes(1e12)}, false},
  };
  for (const auto& c : cases) {
    DirtAccounts accounts{};
    std::unique_ptr<DirtChunk> chunk;
    std::vector<uint8_t> bytes = SampleSection(accounts, chunk);
    std::memcpy(bytes.data() + c.value.offset, c.value.bytes.data(), c.value.bytes.size());
    BlobReader in(bytes);
    DirtSectionContent content;
    EXPECT_EQ(ReadDirtSection(in, 24, kLimits, content), c.taken) << c.value.what;
    // An accepted section must also be read to its very end, otherwise whatever follows it would
    // be read from a shifted position.
    EXPECT_TRUE(!c.taken || in.atEnd()) << c.value.what;
  }
}

TEST(DirtSection, RefusesDuplicateChunkAndTruncation) {
  DirtAccounts accounts{};
  auto a = std::make_unique<DirtChunk>();
  std::vector<uint8_t> bytes;
  BlobWriter out(bytes, BlobWriter::Numbers::AsGiven);
  // Key 3 is within the grid and the drop and parcel counts match the limits, so only the repeated
  // key can cause the refusal.
  WriteDirtSection(out, accounts, {3, 3}, {a.get(), a.get()}, {{0, 0, 0, 0}}, {{0, 0, 0, 0}, {0, 0, 0, 0}}, {}, {});
  BlobReader twice(bytes);
  DirtSectionContent content;
  EXPECT_FALSE(ReadDirtSection(twice, 24, kLimits, content));

  DirtAccounts sampleAccounts{};
  std::unique_ptr<DirtChunk> chunk;
  std::vector<uint8_t> sample = SampleSection(sampleAccounts, chunk);
  // One byte less leaves the last soil value with 7 of its 8 bytes; everything before it is still
  // complete.
  sample.pop_back();
  BlobReader cut(sample);
  DirtSectionContent partial;
  EXPECT_FALSE(ReadDirtSection(cut, 24, kLimits, partial));
}
