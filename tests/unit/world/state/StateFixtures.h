// Water-state blobs built by hand, byte by byte, for any version: what older programs wrote.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <vector>

#include "world/state/BlobStream.h"

namespace tn::test {

inline constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();

// The values a fixture carries; tests change one of them to build a damaged blob.
struct FixtureValues {
  uint32_t tag = 0x53574e54u;  // "TNWS"
  uint32_t width = 40, height = 24, chunkSize = 16;
  bool compensationField = false;  // forced for the broken version 7; automatic from version 8
  // The stores of a version-24 fixture add up to the baseline: that version promises a closed balance.
  double reservoir = 1234.5, compensation = 0.25, baseline = 1306.5;
  int32_t chunkCount = 1;
  int32_t chunkX = 1, chunkY = 1;  // 16 x 8 cells in the 40 x 24 grid
  float mass = 0.5f, flux = 0.01f;
  uint32_t cloudWidth = 5;
  double cloudX = 2.5, cloudWater = 4.0, cloudRainCharge = 0.2;
  int32_t plantCount = 0;
  double dropX = 3.0, dropWater = 0.1;
  double yearClock = 15000.0;
  int32_t pumpColumn = 2, pumpRow = 1;
  double parcelAmount = 0.3;
  int32_t soilTile = 6;
  double soilMoisture = 1.5;
  int32_t vapourCount = 5;
  double totalTime = 2500000.0;
  int32_t fungusX = 1;
  double fungusSize = 0.4;
  int32_t snowCell = 50;
  double snowWater = 0.2;
  int64_t year = 4;
  int32_t iceCell = 22 * 40 + 3;
  double iceWater = 0.7;
  int32_t animalCount = 1;
  double animalWater = 0.5;
  double animalX = 5.5;
  double animalSeed = 0.0;
  int32_t animalHomeX = 3;
  int32_t fishKey = 2, meadowKey = 3, mouseKey = 4;
  double fishLevel = 1.7, meadowLevel = -0.2, mouseLevel = 0.5;
  double dropMud = 0.002, parcelMud = 0.748;
  int32_t dirtDropCount = 1;
  // The dirt books: what was added of each layer is what the fixture stores of it (0.75 mud by default),
  // so they are closed, as this program's version promises; a test opens them with these.
  double dirtAddedOff[4] = {};
  uint64_t mudAddedBitFlip = 0;  // bits flipped in the stored value
  double mudRounding = 0.0;
  // One dirt chunk (the water's chunk) whose first cell holds these amounts per layer and settled mud.
  bool dirtChunk = false;
  float dirtCell[4] = {0.02f, 0.01f, 0.005f, 0.001f};
  float dirtDeposit = 0.3f;
  int32_t temperatureCount = 1;
  int32_t temperatureIndex = 4, secondTemperatureIndex = -1;  // -1: one record only
  float temperature = 12.0f;
  int trailingBytes = 0;  // negative: bytes cut from the end
};

// Dirt layers stored by a blob of that version.
inline int FixtureDirtLayers(int version) { return version <= 20 ? 2 : version == 21 ? 3 : 4; }

inline std::vector<uint8_t> BuildFixture(int version, const FixtureValues& f = FixtureValues()) {
  std::vector<uint8_t> blob;
  BlobWriter w(blob, BlobWriter::Numbers::AsGiven);
  w.put<uint32_t>(f.tag);
  w.put<uint32_t>(uint32_t(version));
  w.put<uint32_t>(f.width);
  w.put<uint32_t>(f.height);
  w.put<uint32_t>(f.chunkSize);
  w.put<double>(f.reservoir);
  if (version >= 8 || f.compensationField) w.put<double>(f.compensation);
  w.put<double>(f.baseline);
  w.put<int32_t>(f.chunkCount);
  if (f.chunkCount > 0) {
    w.put<int32_t>(f.chunkX);
    w.put<int32_t>(f.chunkY);
    for (int i = 0; i < 16 * 8; ++i) {
      w.put<float>(f.mass);
      w.put<float>(f.flux);
    }
  }

  // Cloud layer: one cloud.
  w.put<uint32_t>(f.cloudWidth);
  w.put<int64_t>(77);
  w.put<double>(1.25);
  w.put<uint32_t>(0xc0ffeeu);
  for (uint32_t c = 0; c < f.cloudWidth; ++c) w.put<double>(c == 2 ? 0.5 : 0.0);
  w.put<uint32_t>(1);
  w.put<double>(f.cloudX);
  w.put<double>(f.cloudWater);
  w.put<double>(1.05);
  w.put<double>(f.cloudRainCharge);
  w.put<uint8_t>(7);
  if (version > 3) {
    w.put<double>(6.5);
    w.put<double>(9.0);
  }

  // Plants: generator, count, shape values per plant (no records), seeds from version 2.
  w.put<uint32_t>(0xbeefu);
  w.put<int32_t>(f.plantCount);
  w.put<uint32_t>(36);
  if (version >= 2) w.put<uint32_t>(0);

  if (version >= 3) {
    w.put<uint32_t>(1);
    w.put<double>(f.dropX);
    w.put<double>(4.0);
    w.put<double>(0.0);
    w.put<double>(0.5);
    w.put<double>(f.dropWater);
    w.put<uint8_t>(1);
  }
  if (version >= 4) {
    w.put<double>(f.yearClock);
    w.put<uint32_t>(1);
    w.put<int32_t>(f.pumpColumn);
    w.put<int32_t>(f.pumpRow);
    w.put<uint32_t>(1);
    w.put<double>(f.parcelAmount);
    w.put<uint32_t>(0);
    w.put<uint32_t>(5);
  }
  if (version >= 5) {
    w.put<uint32_t>(1);
    w.put<int32_t>(f.soilTile);
    w.put<double>(f.soilMoisture);
    w.put<int32_t>(f.vapourCount);
    for (int c = 0; c < f.vapourCount; ++c) w.put<double>(0.01);
  }
  if (version >= 6) w.put<double>(f.totalTime);
  if (version >= 7) {
    w.put<uint32_t>(0);  // generator 0: restarted from its fixed value
    w.put<uint32_t>(1);
    w.put<int32_t>(f.fungusX);
    w.put<int32_t>(1);
    w.put<int32_t>(9);  // kind clamped to 3
    w.put<int32_t>(0);  // seed 0 becomes 1
    w.put<double>(f.fungusSize);
    for (int i = 0; i < 4; ++i) w.put<double>(10.0 * (i + 1));
    w.put<uint8_t>(3);
  }
  if (version >= 9) {
    w.put<uint32_t>(1);
    w.put<int32_t>(f.snowCell);
    w.put<double>(f.snowWater);
  }
  if (version >= 11) w.put<int64_t>(f.year);
  if (version >= 10) {
    w.put<uint32_t>(1);
    w.put<int32_t>(f.iceCell);
    w.put<double>(f.iceWater);
  }
  if (version >= 13) {
    w.put<uint32_t>(0x1234u);
    w.put<double>(5.5);
    w.put<int32_t>(f.animalCount);
    for (int32_t a = 0; a < std::max(f.animalCount, 0); ++a) {
      w.put<int32_t>(3), w.put<int32_t>(1), w.put<uint32_t>(0), w.put<uint8_t>(1);  // a rabbit, id 0 -> 1
      w.put<double>(f.animalX), w.put<double>(7.99), w.put<double>(f.animalWater), w.put<double>(f.animalSeed);
      w.put<uint32_t>(0);
      for (int t = 0; t < 5; ++t) w.put<double>(t);
      w.put<int32_t>(f.animalHomeX), w.put<int32_t>(-1), w.put<double>(0.0), w.put<int32_t>(0);
    }
  }
  auto grazing = [&w](int32_t key, double level) {
    w.put<uint32_t>(1);
    w.put<int32_t>(key);
    w.put<double>(level);
  };
  if (version >= 15) grazing(f.fishKey, f.fishLevel);
  if (version >= 16) grazing(f.meadowKey, f.meadowLevel);
  if (version >= 17) grazing(f.mouseKey, f.mouseLevel);
  if (version >= 18) {
    const int layers = FixtureDirtLayers(version);
    const int accounts = version >= 22 ? 10 : version == 21 ? 9 : version == 20 ? 7 : version == 19 ? 6 : 5;
    const int addedAt = version >= 22 ? 3 : version == 21 ? 2 : 0;  // where "added" stands in the list
    const int roundingAt = addedAt + 4;
    for (int k = 0; k < layers; ++k) {
      double added = 0.0;
      if (f.dirtChunk) added += double(f.dirtCell[k]) + (k == 0 && version >= 19 ? double(f.dirtDeposit) : 0.0);
      if (k == 0) added += f.dropMud * std::max(f.dirtDropCount, 0) + f.parcelMud;
      added += f.dirtAddedOff[k];
      uint64_t bits = 0;
      std::memcpy(&bits, &added, sizeof bits);
      if (k == 0) bits ^= f.mudAddedBitFlip;
      std::memcpy(&added, &bits, sizeof bits);
      for (int a = 0; a < accounts; ++a)
        w.put<double>(a == addedAt ? added : k == 0 && a == roundingAt ? f.mudRounding : 0.0);
    }
    w.put<uint32_t>(f.dirtChunk ? 1 : 0);
    if (f.dirtChunk) {
      w.put<int32_t>(4);  // chunk (1, 1) of the 3 x 2 chunks
      for (int k = 0; k < layers; ++k)
        for (int i = 0; i < 256; ++i) w.put<float>(i == 0 ? f.dirtCell[k] : 0.0f);
      if (version >= 19)
        for (int i = 0; i < 256; ++i) w.put<float>(i == 0 ? f.dirtDeposit : 0.0f);
    }
    w.put<int32_t>(f.dirtDropCount);
    for (int d = 0; d < f.dirtDropCount; ++d) {
      for (int k = 0; k < layers; ++k) w.put<double>(k == 0 ? f.dropMud : 0.0);
    }
    w.put<uint32_t>(1);  // the hose parcel
    for (int k = 0; k < layers; ++k) w.put<double>(k == 0 ? f.parcelMud : 0.0);
    if (version >= 23) w.put<uint32_t>(0);
    if (version >= 21) w.put<uint32_t>(0);
  }
  if (version >= 24) {
    w.put<int32_t>(f.temperatureCount);
    auto record = [&](int32_t index) {
      w.put<int32_t>(index);
      for (int i = 0; i < 256; ++i) w.put<float>(f.temperature);
    };
    record(f.temperatureIndex);
    if (f.secondTemperatureIndex >= 0) record(f.secondTemperatureIndex);
  }
  for (int i = 0; i < f.trailingBytes; ++i) blob.push_back(0);
  if (f.trailingBytes < 0) blob.resize(blob.size() - size_t(-f.trailingBytes));
  return blob;
}

}  // namespace tn::test
