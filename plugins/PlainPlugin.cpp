// The sample plug-in: paints a rainbow over the landscape through the canvas callbacks it is given.
#include <cmath>
#include <cstdint>

#include "ui/plugin/Plugin.h"
#include "util/Canvas.h"

namespace {

// The arc in world pixels at the top left of the view: centre, inner and outer radius.
constexpr int kCentreX = 330;
constexpr int kCentreY = 330;
constexpr double kInner = 150.0;
constexpr double kOuter = 192.0;
// Outside to inside, as (R, G, B).
constexpr uint32_t kBands[] = {0xE8303000, 0xF0882000, 0xF0E04000, 0x40C04000, 0x3070E000, 0x4838A000, 0x9040C000};
constexpr int kBandCount = sizeof kBands / sizeof kBands[0];
constexpr double kOpacity = 150.0;

}  // namespace

class PlainPlugin final : public PluginApi {
 public:
  void attach(const CanvasCallbacks* callbacks) override { callbacks_ = callbacks; }
  void run() override {
    if (!callbacks_ || !callbacks_->plot) return;
    const int reach = int(kOuter) + 1;
    for (int dy = -reach; dy < 0; ++dy) {
      for (int dx = -reach; dx <= reach; ++dx) {
        const double distance = std::sqrt(double(dx) * dx + double(dy) * dy);
        if (distance < kInner || distance >= kOuter) continue;
        const double across = (kOuter - distance) / (kOuter - kInner);  // 0 outside .. 1 inside
        const int band = int(across * kBandCount);
        // Soft rims, and the feet fade into the ground.
        const double rim = std::fmin(1.0, std::fmin(distance - kInner, kOuter - distance) / 4.0);
        const double feet = std::fmin(1.0, -dy / 60.0);
        const uint32_t alpha = uint32_t(kOpacity * rim * feet);
        if (alpha == 0) continue;
        callbacks_->plot(kCentreX + dx, kCentreY + dy, kBands[band] | alpha);
      }
    }
  }

 private:
  const CanvasCallbacks* callbacks_ = nullptr;
};

// The object the program looks up by this exact name.
extern "C" PlainPlugin plugin;
PlainPlugin plugin;
