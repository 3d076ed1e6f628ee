// The sky: the drifting clouds, their cover over the tile columns, the sky images and the weather generator.
#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

#include "world/core/XorShift32.h"

class BlobReader;
class BlobWriter;

struct Cloud {
  double x = 0.0;  // centre, tile columns, 0 <= x < width
  double water = 0.0;
  double speed = 1.0;  // factor on the wind
  double rainCharge = 0.0;
  uint8_t fresh = 0;  // water was added since the cloud last rained
  double size = 0.0;
  double targetSize = 0.0;
};

class CloudLayer {
 public:
  static constexpr int SkyRowsPerPixelSize = 12;

  // Sizes every per-column array and both images to width tile columns of pixelSize sky pixels,
  // and starts an empty sky. The generator keeps its state.
  void resize(int width, int pixelSize);
  // The empty sky of a world reset: no clouds, cleared arrays and images; width, pixel size, next
  // column, cycle pixel scroll and the generator stay.
  void resetContents();
  // Frees the per-column arrays and images, empties the cloud list and sets the width to 0.
  void release();
  // Once per tick: wind, cloud motion, merging, cover and the sky picture.
  void drift();
  // Water held by all clouds.
  double totalWater() const;

  // The cloud section of the water-state blob.
  void save(BlobWriter& out) const;
  // Reads the cloud section of a blob of that version. A short read, another width, a cloud outside
  // the ring or a value that is no number (or a negative water) leaves the layer unchanged: false.
  bool load(BlobReader& in, int version);

  int32_t width = 0;
  std::vector<Cloud> clouds;
  std::vector<double> cover;
  std::vector<double> snapshotCover;
  std::vector<double> sizeSum;
  std::vector<double> snapshotMeanSize;
  std::vector<uint32_t> frontImage;
  std::vector<uint32_t> backImage;
  std::vector<uint8_t> frontEmpty;
  std::vector<uint8_t> backEmpty;
  int32_t cyclePixelScroll = 0;
  double cycleScroll = 0.0;
  int32_t frontPixelScroll = 0;
  double frontScroll = 0.0;
  std::vector<double> speedSum;
  std::vector<float> snapshotSpeed;
  std::vector<float> frontSpeed;
  std::atomic<float> driftOffset{0.0f};
  std::atomic<float> subPixelOffset{0.0f};
  int32_t nextColumn = 0;
  uint8_t painting = 0;
  uint8_t skyClear = 1;
  int32_t pixelSize = 8;
  int32_t driftCounter = 0;
  double scroll = 0.0;
  int32_t pixelScroll = 0;
  XorShift32 generator{CloudLayerSeed};

 private:
  void clearContents();
};
