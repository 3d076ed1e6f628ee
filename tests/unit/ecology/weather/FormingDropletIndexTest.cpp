#include "ecology/weather/FormingDropletIndex.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <unordered_map>
#include <vector>

namespace {

// Every key of the universe finds what the reference map holds for it, or nothing.
void ExpectSameAs(const FormingDropletIndex& index, const std::unordered_map<int32_t, int32_t>& reference,
                  const std::vector<int32_t>& universe) {
  ASSERT_EQ(index.size(), reference.size());
  for (const int32_t key : universe) {
    const auto entry = reference.find(key);
    const int32_t* found = index.find(key);
    if (entry == reference.end()) {
      ASSERT_EQ(found, nullptr) << key;
    } else {
      ASSERT_NE(found, nullptr) << key;
      ASSERT_EQ(*found, entry->second) << key;
    }
  }
}

}  // namespace

// Sets, replacements and erasures in random order, with keys of neighbouring cells, of one column in
// many rows and negative ones, and clears in between: the index always answers as a node-based map
// does. Each pass holds the index just under half full of its length (the limit before it grows), where
// probe runs are long and wrap around the end of the array.
TEST(FormingDropletIndex, AnswersAsAHashMapThroughSetsErasuresAndClears) {
  constexpr int32_t kWidth = 4096;
  std::vector<int32_t> keys;
  for (int32_t row = -2; row < 40; ++row)
    for (int32_t column : {0, 1, 2, 3, 17, 4095}) keys.push_back(row * kWidth + column);
  std::mt19937 random(12345);
  for (const size_t most : {31u, 63u, 127u}) {  // lengths 64, 128 and 256
    FormingDropletIndex index;
    std::unordered_map<int32_t, int32_t> reference;
    for (int round = 0; round < 4; ++round) {
      for (int step = 0; step < 5000; ++step) {
        const int32_t key = keys[random() % keys.size()];
        if (random() % 3 == 0 || (reference.size() >= most && !reference.contains(key))) {
          index.erase(key);
          reference.erase(key);
        } else {
          const int32_t value = int32_t(random() % 1000);
          index.set(key, value);
          reference[key] = value;
        }
        if (step % 20 == 0) ExpectSameAs(index, reference, keys);
      }
      ExpectSameAs(index, reference, keys);
      index.clear();
      reference.clear();
      ExpectSameAs(index, reference, keys);
    }
  }
}

TEST(FormingDropletIndex, AnEmptyIndexFindsAndErasesNothing) {
  FormingDropletIndex index;
  EXPECT_EQ(index.find(0), nullptr);
  index.erase(0);
  index.clear();
  EXPECT_EQ(index.size(), 0u);
  index.set(-7, 0);
  index.erase(-7);
  EXPECT_EQ(index.find(-7), nullptr);
  EXPECT_EQ(index.size(), 0u);
}
