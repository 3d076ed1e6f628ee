// Dirt transport: every N-th tick the dirt follows the water the flow moved, settles and is stirred up again.
#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "world/core/WaterCA.h"
#include "world/dirt/DirtCell.h"
#include "world/dirt/DirtInterval.h"

using namespace tn;

namespace {

// One transport pass. The run list grows while it is walked (chunks that receive dirt join), so it is
// walked by index; chunk records are separate allocations and keep their addresses while others are made.
class DirtTransportPass {
 public:
  DirtTransportPass(WaterCA& world, int32_t interval) : w_(world), n_(float(interval)) {}

  void run() {
    for (size_t entry = 0; entry < w_.dirtRunList.size(); ++entry) processChunk(w_.dirtRunList[entry]);
    fold();
  }

 private:
  bool marked(int column, int row) const { return w_.chunkActive[size_t(w_.chunkIndexOfCell(column, row))] != 0; }
  bool open(int column, int row) const { return w_.isSolidForFlow(column, row) == 0; }
  // The same test for a cell of the chunk being processed, whose marking is known.
  bool openHere(int column, int row) const {
    return (chunkMarked_ ? w_.cellKindSnapshot[row][column] : w_.cellKind[row][column]) == 0;
  }
  float massAt(int column, int row) const { return w_.cellMass[row][column]; }

  // Hands an amount of one layer to a cell: through its inflow when its chunk is in the pass (a marked
  // chunk joins), straight into the float otherwise, with the rounding booked.
  void deliver(int column, int row, int layer, double amount) {
    DirtChunk& target = w_.dirtChunkAt(column, row);
    if (!target.inRunList && marked(column, row)) {
      target.inRunList = 1;
      w_.dirtRunList.push_back(w_.chunkIndexOfCell(column, row));
    }
    const int i = WaterCA::dirtCellIndex(column, row);
    if (target.inRunList) {
      target.inflow[layer][i] += amount;
    } else {
      const float old = target.amount[layer][i];
      const float now = float(amount) + old;
      target.amount[layer][i] = now;
      w_.dirtAccounts.rounding[layer] += amount - (double(now) - double(old));
    }
  }

  void processChunk(int32_t key) {
    DirtChunk& c = *w_.dirtChunks[size_t(key)];
    column0_ = (key % w_.chunksPerRow) * WaterCA::ChunkSize;
    row0_ = (key / w_.chunksPerRow) * WaterCA::ChunkSize;
    chunkMarked_ = w_.chunkActive[size_t(key)] != 0;
    const bool interior = column0_ + 15 < w_.width && row0_ + 15 < w_.height;
    if (interior) {
      const bool dryDirt = outflowFractions(c);
      transfer(c);
      settle(c);
      stir(c);
      if (dryDirt) moveCellByCell(c, true);
    } else {
      stir(c);
      moveCellByCell(c, false);
    }
  }

  // 5a: the share of each cell's dirt that leaves it in each direction, from the water that left it.
  // Returns whether some open dry cell holds dirt.
  bool outflowFractions(const DirtChunk& c) {
    bool dryDirt = false;
    for (int i = 0; i < 256; ++i) {
      const int r = i / 16, col = i % 16;
      const int column = column0_ + col, row = row0_ + r;
      // Nothing ever leaves the grid: a face on its border carries no dirt whatever the sums say.
      const float right = column + 1 < w_.width ? std::max(c.flowRight[r][col + 1], 0.0f) : 0.0f;
      const float left = column > 0 ? std::max(-c.flowRight[r][col], 0.0f) : 0.0f;
      const float down = row + 1 < w_.height ? std::max(c.flowDown[r][col], 0.0f) : 0.0f;
      const float up = row > 0 ? std::max(c.flowUp[r][col], 0.0f) : 0.0f;
      const bool isOpen = openHere(column, row);
      const float mass = massAt(column, row);
      const bool wet = mass >= WaterCA::WetThreshold;
      const float weight = isOpen && wet ? 1.0f : 0.0f;
      wetOpen_[i] = weight;
      const float denom = std::max(std::max(right + left + down + up, mass), 1e-4f);
      fR_[i] = right * weight / denom;
      fL_[i] = left * weight / denom;
      fD_[i] = down * weight / denom;
      fU_[i] = up * weight / denom;
      if (isOpen && !wet && !dryDirt)
        for (int k = 0; k < DirtLayerCount; ++k) dryDirt = dryDirt || c.amount[k][i] > 0.0f;
    }
    return dryDirt;
  }

  // 5b: every cell sends its shares to its neighbours; what crosses the chunk's edge is delivered.
  void transfer(DirtChunk& c) {
    float mR[256], mL[256], mD[256], mU[256];
    for (int k = 0; k < DirtLayerCount; ++k) {
      if (std::none_of(c.amount[k], c.amount[k] + 256, [](float v) { return v > 0.0f; })) continue;
      for (int i = 0; i < 256; ++i) {
        const float a = std::max(c.amount[k][i], 0.0f);
        mR[i] = fR_[i] * a;
        mL[i] = fL_[i] * a;
        mD[i] = fD_[i] * a;
        mU[i] = fU_[i] * a;
      }
      // What each cell of a row receives from its four neighbours, a missing neighbour giving +0: a
      // sum that starts at +0 is never -0, so adding +0 leaves it as the sum without that term.
      static constexpr float kNone[16] = {};
      for (int r = 0; r < 16; ++r) {
        const int row = 16 * r;
        float fromLeft[16], fromRight[16];
        fromLeft[0] = 0.0f;
        std::copy(mR + row, mR + row + 15, fromLeft + 1);
        std::copy(mL + row + 1, mL + row + 16, fromRight);
        fromRight[15] = 0.0f;
        const float* fromAbove = r > 0 ? mD + row - 16 : kNone;
        const float* fromBelow = r < 15 ? mU + row + 16 : kNone;
        double* inflow = c.inflow[k] + row;
        for (int col = 0; col < 16; ++col) {
          const int i = row + col;
          const double in = (((0.0 + double(fromLeft[col])) + double(fromRight[col])) + double(fromAbove[col])) +
                            double(fromBelow[col]);
          const double out = double(mR[i]) + double(mL[i]) + double(mD[i]) + double(mU[i]);
          inflow[col] += in - out;
        }
      }
      for (int e = 0; e < 16; ++e) {
        if (mR[e * 16 + 15] != 0.0f) deliver(column0_ + 16, row0_ + e, k, mR[e * 16 + 15]);
        if (mL[e * 16] != 0.0f) deliver(column0_ - 1, row0_ + e, k, mL[e * 16]);
        if (mD[240 + e] != 0.0f) deliver(column0_ + e, row0_ + 16, k, mD[240 + e]);
        if (mU[e] != 0.0f) deliver(column0_ + e, row0_ - 1, k, mU[e]);
      }
    }
  }

  // 5c: mud in calm water settles onto ground below as deposit, or sinks into wet water below.
  void settle(DirtChunk& c) {
    float depositGain[256];
    bool anyGain = false;
    for (int i = 0; i < 256; ++i) {
      depositGain[i] = 0.0f;
      const int r = i / 16;
      const int column = column0_ + i % 16, row = row0_ + r;
      if (row + 1 >= w_.height || (r == 15 && !marked(column, row + 1))) continue;
      const float t = fR_[i] + fL_[i] + fD_[i] + fU_[i];
      const float k = (1.0f - t) * std::max(0.0f, 1.0f - t / (0.05f * n_)) * wetOpen_[i];
      const float s = c.amount[DirtMud][i] * (0.002f * n_) * k;
      if (s == 0.0f) continue;
      const float solidBelow = (r < 15 ? openHere(column, row + 1) : open(column, row + 1)) ? 0.0f : 1.0f;
      const float wetBelow = massAt(column, row + 1) >= WaterCA::WetThreshold ? 1.0f : 0.0f;
      depositGain[i] = s * solidBelow;
      const float sink = s * wetBelow * (1.0f - solidBelow);
      c.inflow[DirtMud][i] -= double(depositGain[i]) + double(sink);
      if (sink != 0.0f) {
        if (r < 15)
          c.inflow[DirtMud][i + 16] += sink;
        else
          deliver(column, row + 1, DirtMud, sink);
      }
      anyGain = anyGain || depositGain[i] != 0.0f;
    }
    if (!anyGain) return;
    double residue = 0;
    for (int i = 0; i < 256; ++i) {
      if (depositGain[i] == 0.0f) continue;
      const double x = double(c.deposit[i]) + double(depositGain[i]);
      c.deposit[i] = float(x);
      residue += x - double(c.deposit[i]);
    }
    w_.dirtAccounts.rounding[DirtMud] += residue;
  }

  // 5d: deposits over open cells fall apart; deposits under fast water are stirred up.
  void stir(DirtChunk& c) {
    bool anyDeposit = false;
    for (float d : c.deposit) anyDeposit = anyDeposit || d != 0.0f;
    if (!anyDeposit) return;
    for (int i = 0; i < 256; ++i) {
      const float d = c.deposit[i];
      if (!(d > 0.0f)) continue;
      const int r = i / 16, col = i % 16;
      const int column = column0_ + col, row = row0_ + r;
      if (!w_.cellInGrid(column, row) || !openHere(column, row)) continue;
      if (row + 1 < w_.height && open(column, row + 1)) {
        c.inflow[DirtMud][i] += d;
        c.deposit[i] = 0.0f;
        continue;
      }
      if (massAt(column, row) < WaterCA::WetThreshold) continue;
      const float shear = 0.5f * (std::fabs(c.flowRight[r][col]) + std::fabs(c.flowRight[r][col + 1])) / n_;
      if (shear <= 0.005f) continue;
      const float rate = n_ * 0.02f * (shear - 0.005f) / 0.005f;
      const float moved = rate >= 1.0f ? d : float(rate * d);
      c.deposit[i] = d - moved;
      c.inflow[DirtMud][i] += double(d) - double(c.deposit[i]);
    }
  }

  // 5e: dirt of dry cells (and, at the grid's edge, of every cell) moves cell by cell.
  void moveCellByCell(DirtChunk& c, bool interior) {
    for (int i = 0; i < 256; ++i) {
      double a[DirtLayerCount];
      bool any = false;
      for (int k = 0; k < DirtLayerCount; ++k) {
        a[k] = c.amount[k][i] > 0.0f ? double(c.amount[k][i]) : 0.0;
        any = any || a[k] != 0;
      }
      const int r = i / 16, col = i % 16;
      const int column = column0_ + col, row = row0_ + r;
      if (!any || !w_.cellInGrid(column, row) || !openHere(column, row)) continue;
      const float mass = massAt(column, row);
      const bool wet = mass >= WaterCA::WetThreshold;
      if (wet) {
        if (!interior) followWater(c, i, a, mass);
      } else if (!toWetNeighbour(c, i, a, mass)) {
        fall(c, i, a);
      }
    }
  }

  void give(DirtChunk& c, int i, const double a[DirtLayerCount], int column, int row) {
    for (int k = 0; k < DirtLayerCount; ++k) {
      if (a[k] == 0) continue;
      c.inflow[k][i] -= a[k];
      deliver(column, row, k, a[k]);
    }
  }

  void followWater(DirtChunk& c, int i, const double a[DirtLayerCount], float mass) {
    const int r = i / 16, col = i % 16;
    const int column = column0_ + col, row = row0_ + r;
    const float fr = c.flowRight[r][col + 1], fl = c.flowRight[r][col];
    const float right = column + 1 < w_.width && fr >= 0.0f ? fr : 0.0f;
    const float left = column > 0 && fl <= 0.0f ? -fl : 0.0f;
    const float down = row + 1 < w_.height ? std::max(c.flowDown[r][col], 0.0f) : 0.0f;
    const float up = row > 0 ? std::max(c.flowUp[r][col], 0.0f) : 0.0f;
    const float sum = right + left + down + up;
    if (sum <= 0.0f) return;
    const double inv = 1.0 / double(std::max(sum, mass));
    const struct {
      float flux;
      int dx, dy;
    } ways[4] = {{right, 1, 0}, {left, -1, 0}, {down, 0, 1}, {up, 0, -1}};
    for (const auto& way : ways) {
      if (!(way.flux > 0.0f)) continue;
      for (int k = 0; k < DirtLayerCount; ++k) {
        const double m = a[k] * double(way.flux) * inv;
        if (m == 0) continue;
        c.inflow[k][i] -= m;
        deliver(column + way.dx, row + way.dy, k, m);
      }
    }
  }

  // A dry cell with a film of water hands its dirt to the first wet marked open neighbour.
  bool toWetNeighbour(DirtChunk& c, int i, const double a[DirtLayerCount], float mass) {
    if (!(mass > 0.0f)) return false;
    const int column = column0_ + i % 16, row = row0_ + i / 16;
    const int neighbours[4][2] = {{0, 1}, {-1, 0}, {1, 0}, {0, -1}};
    for (const auto& d : neighbours) {
      const int x = column + d[0], y = row + d[1];
      if (!w_.cellInGrid(x, y) || !marked(x, y) || w_.cellKindSnapshot[y][x] != 0 || !(massAt(x, y) > 1e-4f))
        continue;
      give(c, i, a, x, y);
      return true;
    }
    return false;
  }

  // Dirt of a dry cell falls to the first wet cell or onto the ground, where its mud becomes deposit.
  void fall(DirtChunk& c, int i, const double a[DirtLayerCount]) {
    const int column = column0_ + i % 16, row = row0_ + i / 16;
    if (row + 1 >= w_.height) return;
    int target = row;
    bool landed = false;
    for (int y = row + 1;; ++y) {
      if (!open(column, y)) {
        target = y - 1;
        landed = true;
        break;
      }
      if (y == w_.height - 1 || massAt(column, y) >= WaterCA::WetThreshold) {
        target = y;
        break;
      }
    }
    if (target != row) give(c, i, a, column, target);
    if (!landed || !(a[DirtMud] > 0)) return;
    DirtChunk& ground = w_.dirtChunkAt(column, target);
    const int g = WaterCA::dirtCellIndex(column, target);
    const double x = double(ground.deposit[g]) + a[DirtMud];
    ground.deposit[g] = float(x);
    w_.dirtAccounts.rounding[DirtMud] += x - double(ground.deposit[g]);
    if (ground.inRunList)
      ground.inflow[DirtMud][g] -= a[DirtMud];
    else
      w_.dirtAccounts.rounding[DirtMud] += DirtStoreSum(ground.amount[DirtMud][g], -a[DirtMud]);
  }

  // 7: the collected changes go into the floats once; chunks left empty are freed.
  void fold() {
    double residue[DirtLayerCount] = {};
    bool freed = false;
    for (int32_t key : w_.dirtRunList) {
      DirtChunk*& slot = w_.dirtChunks[size_t(key)];
      DirtChunk& c = *slot;
      for (int k = 0; k < DirtLayerCount; ++k) {
        for (int i = 0; i < 256; ++i) {
          if (c.inflow[k][i] == 0) continue;
          residue[k] += DirtStoreSum(c.amount[k][i], c.inflow[k][i]);
          c.inflow[k][i] = 0;
        }
      }
      std::fill(&c.flowRight[0][0], &c.flowRight[0][0] + 16 * 17, 0.0f);
      std::fill(&c.flowDown[0][0], &c.flowDown[0][0] + 256, 0.0f);
      std::fill(&c.flowUp[0][0], &c.flowUp[0][0] + 256, 0.0f);
      c.flowSeen = 0;
      if (DirtChunkIsEmpty(c)) {
        delete slot;
        slot = nullptr;
        freed = true;
      } else {
        c.inRunList = 0;
      }
    }
    for (int k = 0; k < DirtLayerCount; ++k) w_.dirtAccounts.rounding[k] += residue[k];
    if (freed) {
      auto& list = w_.dirtChunkList;
      list.erase(std::remove_if(list.begin(), list.end(), [&](int32_t key) { return w_.dirtChunks[size_t(key)] == nullptr; }),
                 list.end());
    }
  }

  WaterCA& w_;
  const float n_;
  int column0_ = 0, row0_ = 0;
  bool chunkMarked_ = false;
  float fR_[256], fL_[256], fD_[256], fU_[256], wetOpen_[256];
};

}  // namespace

int32_t WaterCA::dirtTransportInterval() {
  static const int32_t interval = ParseDirtInterval(std::getenv("TN_DIRTTICKS"));
  return interval;
}

void WaterCA::dirtTransportTick() {
  if (dirtChunkList.empty()) return;
  if (++dirtTickCounter < dirtTransportInterval()) return;
  dirtTickCounter = 0;
  dirtRunList.clear();
  for (int32_t key : dirtChunkList) {
    DirtChunk& chunk = *dirtChunks[size_t(key)];
    if (chunkActive[size_t(key)] || chunk.flowSeen) {
      chunk.inRunList = 1;
      dirtRunList.push_back(key);
    }
  }
  if (dirtRunList.empty()) return;
  runDirtTransportPass(dirtTransportInterval());
}

void WaterCA::runDirtTransportPass(int32_t interval) {
  DirtTransportPass(*this, interval).run();
  dirtRunList.clear();
}
