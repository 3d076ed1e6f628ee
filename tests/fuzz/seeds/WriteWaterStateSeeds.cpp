// Writes the committed corpus of the water-state fuzz target: the hand-built state blobs of every
// version and a few damaged ones, so the replay starts from inputs that reach deep into the reader.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

#include "../../unit/world/state/StateFixtures.h"

namespace {

// Fills a corpus folder with one blob for each version from 1 to 24 and one for each entry of a
// damage table. Each blob comes from BuildFixture as bytes and goes to disk through WriteSeed,
// which reports success as a bool. The damaged ones start from default FixtureValues, change them
// and are built as version 24. A failed write does not stop the run: the remaining seeds are still
// tried, and the failure shows in the final message and exit code. The folder must exist
// beforehand, as fopen does not create it.
bool WriteSeed(const std::string& folder, const std::string& name, const std::vector<uint8_t>& bytes) {
  const std::string path = folder + "/" + name;
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (!file) return false;
  const bool written = std::fwrite(bytes.data(), 1, bytes.size(), file) == bytes.size();
  // fclose stands first so the file is closed even after a short write, and its result counts
  // because buffered bytes may fail to be written only then.
  return std::fclose(file) == 0 && written;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "usage: %s <corpus folder>\n", argv[0]);
    return 2;
  }
  const std::string folder = argv[1];
  using tn::test::BuildFixture;
  using tn::test::FixtureValues;
  bool ok = true;
  for (int version = 1; version <= 24; ++version) {
    char name[32];
    std::snprintf(name, sizeof name, "version-%02d.blob", version);
    // WriteSeed stands left of && so that it runs even when ok is already false; swapped, the
    // first failure would skip every later seed.
    ok = WriteSeed(folder, name, BuildFixture(version)) && ok;
  }
  const struct {
    const char* name;
    std::function<void(FixtureValues&)> damage;
  } damaged[] = {
      {"mass-nan.blob", [](FixtureValues& f) { f.mass = float(tn::test::kNaN); }},
      {"chunk-count-huge.blob", [](FixtureValues& f) { f.chunkCount = 1 << 30; }},
      {"chunk-outside.blob", [](FixtureValues& f) { f.chunkX = 3; }},
      {"plants-negative.blob", [](FixtureValues& f) { f.plantCount = -1; }},
      {"animals-many.blob", [](FixtureValues& f) { f.animalCount = 3; }},
      {"trailing-byte.blob", [](FixtureValues& f) { f.trailingBytes = 1; }},
      {"one-byte-short.blob", [](FixtureValues& f) { f.trailingBytes = -1; }},
      {"baseline-1e30.blob", [](FixtureValues& f) { f.baseline = 1e30; }},
      {"drop-dirt-1e303.blob", [](FixtureValues& f) { f.dropMud = 1e303; }},
      {"drop-dirt-1e12.blob", [](FixtureValues& f) { f.dropMud = 1e12; }},
      {"drop-dirt-at-the-bound.blob", [](FixtureValues& f) { f.dropMud = 1e9; }},
      {"parcel-dirt-at-the-bound.blob", [](FixtureValues& f) { f.parcelMud = 1e9; }},
      {"dirt-rounding-minus-1e6.blob", [](FixtureValues& f) { f.mudRounding = -1e6; }},
      {"temperature-1e38.blob", [](FixtureValues& f) { f.temperature = 1e38f; }},
      {"rain-charge-minus-1e45.blob", [](FixtureValues& f) { f.cloudRainCharge = -1e45; }},
      {"rain-charge-minus-1e14.blob", [](FixtureValues& f) { f.cloudRainCharge = -1e14; }},
      {"total-time-1e14.blob", [](FixtureValues& f) { f.totalTime = 1e14; }},
      {"drop-x-1e14.blob", [](FixtureValues& f) { f.dropX = 1e14; }},
      {"year-end.blob",
       [](FixtureValues& f) {
         f.year = 2147483647;
         f.yearClock = 1199999.0;
       }},
      {"temperature-twice.blob",
       [](FixtureValues& f) {
         f.temperatureCount = 2;
         f.secondTemperatureIndex = 4;
       }},
  };
  for (const auto& seed : damaged) {
    // Fresh defaults for each seed keep one entry's damage out of the next blob.
    FixtureValues values;
    seed.damage(values);
    ok = WriteSeed(folder, seed.name, BuildFixture(24, values)) && ok;
  }
  if (!ok) std::fprintf(stderr, "cannot write the seeds into %s\n", folder.c_str());
  return ok ? 0 : 1;
}
