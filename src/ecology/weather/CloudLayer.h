// The sky: the drifting clouds, their cover over the tile columns, the sky images and the weather generator.
#pragma once

#include <algorithm>
#include <atomic>
#include <mutex>
#include <cstdint>
#include <functional>
#include <vector>

#include "world/core/XorShift32.h"

class BlobReader;
class BlobWriter;
namespace tn::test {
struct StateAccess;
}

// 2-D value noise in 0..1 on the integer lattice.
double SkyValueNoise(double x, double y);

struct Cloud {
  double x = 0.0;  // centre, tile columns, 0 <= x < width
  double water = 0.0;
  double speed = 1.0;  // factor on the wind
  double rainCharge = 0.0;
  uint8_t fresh = 0;  // water was added since the cloud last rained
  double size = 0.0;
  double targetSize = 0.0;
};

// The sky's stores. Private to CloudLayer: others call its operations and read through its const
// accessors; the weather passes reach them through WeatherStores.h.
struct CloudFields {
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
  std::atomic<float> driftOffset{0.0f};  // water thread writes, the refresh thread reads when sampling
  std::atomic<float> subPixelOffset{0.0f};
  int32_t nextColumn = 0;
  uint8_t painting = 0;
  std::vector<uint8_t> paintedInk;  // per pixel column painted in this tick: whether a pixel shows
  uint8_t skyClear = 1;
  int32_t pixelSize = 8;
  int32_t driftCounter = 0;
  double scroll = 0.0;
  int32_t pixelScroll = 0;
  XorShift32 generator{CloudLayerSeed};
};

class CloudLayer : private CloudFields {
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
  // Runs task(0) .. task(count - 1), in any order and on any threads, and returns when all are done.
  using ForTasks = std::function<void(int count, const std::function<void(int)>& task)>;
  // Once per tick: wind, cloud motion, merging, cover and the sky picture (its pixel columns spread by
  // forTasks when given).
  void drift(const ForTasks& forTasks = {});
  // Steps of drift: one merging pass over the cloud list, and the cover, size and speed sums per column.
  void mergeClouds();
  void computeCover();
  // The painting step of the sky picture, a few columns a tick.
  void renderColumns(const ForTasks& forTasks = {});
  // What a pixel column a of the sky takes from the cover: the same for all of its rows.
  struct SkyColumn {
    bool visible = false;  // enough cover to show
    double veil = 0.0, base = 0.0, thickness = 0.0;
  };
  SkyColumn skyColumn(int a) const;
  // One pixel of the sky (red in the top byte, alpha in the lowest; 0 transparent) for pixel column a,
  // row b and the pixel scroll c of the painting cycle.
  uint32_t pixelDensity(int a, int b, int c) const { return pixelDensity(skyColumn(a), a, b, c); }
  uint32_t pixelDensity(const SkyColumn& column, int a, int b, int c) const;
  // For the renderer (any thread): four pixels of the front picture at sky pixel (x, y), moved by the
  // wind since it was painted; false when all are transparent.
  bool sample(int x, int y, uint32_t out[4]);
  // The front picture's pixel, 0 outside it.
  uint32_t frontPixel(int x, int y);

  // The wind of drift counter n, in tile columns a tick.
  static double windAt(int32_t n);
  // The horizontal distance from a to b on the ring of this layer's width, in -width/2..width/2.
  double wrappedDistance(double a, double b) const;
  // x taken onto the ring 0..width.
  double wrap(double x) const;
  // The spread of a cloud holding that water, in tile columns.
  static double spread(double water) { return std::min(8.0, 0.004 * water + 1.5); }
  // The cloud nearest to tile column k within 16 columns (the later one of a tie), or -1.
  int nearestCloud(int column) const;
  // Water for the sky above tile column k: joins the nearest cloud or starts a new one.
  void giveToSky(int column, double amount);
  // A whole cloud joins the end of the list (scenarios set up a clouded sky this way).
  void addCloud(const Cloud& cloud) { clouds.push_back(cloud); }
  // Water held by all clouds.
  double totalWater() const;

  // The cloud section of the water-state blob.
  void save(BlobWriter& out) const;
  // Reads the cloud section of a blob of that version. A short read, another width, a cloud outside
  // the ring or a value that is no number (or a negative water) leaves the layer unchanged: false.
  bool load(BlobReader& in, int version);
  // The generator as a saved state left it, and its state now.
  void restoreGenerator(uint32_t state) { generator.state = state; }
  uint32_t generatorState() const { return generator.state; }
  // Ticks of drift so far: the wind's clock (seeds and spores drift with it).
  int32_t driftCount() const { return driftCounter; }
  // Tile columns of the ring.
  int32_t columns() const { return width; }

 private:
  friend class WeatherState;  // the layer's owner: its generator and clouds count into the weather's books
  friend struct WeatherStores;
  friend struct tn::test::StateAccess;

  void clearContents();
  // Sets cloudRows from the sizes and the front picture; with frontMutex held.
  void updateCloudRows();

  // Guards the front picture (image, empty flags, speeds) and the arrays' sizes between the tick's swap,
  // resize and release and the renderer's sampling.
  std::mutex frontMutex;
  // The sky rows that can hold a cloud pixel of the front picture (0 without a width or while the front
  // picture is empty), set under frontMutex: the renderer asks about every open cell, most of them
  // below the clouds or under a clear sky, and those need no lock.
  std::atomic<int32_t> cloudRows{0};
};
