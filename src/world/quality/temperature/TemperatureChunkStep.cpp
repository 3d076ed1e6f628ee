// One step of one temperature chunk: flow, turbulent mixing, sun, air, ice and ground, and convection.
#include <algorithm>
#include <cstring>

#include "world/quality/temperature/TemperaturePass.h"

#include "world/core/WaterCoreStores.h"
#include "world/flow/FlowLanes.h"
#include "world/quality/WaterTemperature.h"

using namespace tn;

namespace {

constexpr int N = WaterCore::ChunkSize;
constexpr int W = N + 2;  // the chunk and a one-cell border of its neighbours

// The chunk and its border as the step sees them; window (r, c) is grid cell (x0 + c - 1, y0 + r - 1).
struct Window {
  uint8_t solid[W][W];  // 0 open, 2 ice, other values solid; outside the grid 1
  float mass[W][W];
  float temp[W][W];
  uint8_t depth[W][W];
  float mask[W][W];
  float conductivity[W][W];
  float verticalConductance[W][W];  // between (r, c) and (r + 1, c)
};

bool IsWet(float mass) { return mass >= WaterCore::WetThreshold; }

void SetOutside(Window& w, int r, int c) {
  w.solid[r][c] = 1;
  w.mass[r][c] = 0.0f;
  w.temp[r][c] = kUnsetTemperature;
}

// The temperatures of grid row y in the record of the chunk holding column x; null without a record
// or outside the grid, where no wet cell is looked up.
const float* TemperatureRow(const WaterCore& ca, int x, int y) {
  if (!ca.cellInGrid(x, y)) return nullptr;
  const TemperatureChunk* record = CoreStores(ca).temperatureStore.chunks[size_t(ca.chunks().indexOfCell(x, y))];
  return record != nullptr ? record->temperature + (y % N) * N : nullptr;
}

// One cell of the window from the next state; returns whether it is open and wet. `temperatures` is the
// record's row of the chunk holding the cell, or null.
bool LoadCell(const uint8_t* kind, const float* mass, const float* temperatures, int x, Window& w, int r, int c) {
  if (kind[x] != 0) {
    w.solid[r][c] = kind[x];
    w.mass[r][c] = 0.0f;
    w.temp[r][c] = kUnsetTemperature;
    return false;
  }
  w.solid[r][c] = 0;
  w.mass[r][c] = mass[x];
  if (!IsWet(mass[x])) {
    w.temp[r][c] = kUnsetTemperature;
    return false;
  }
  w.temp[r][c] = temperatures != nullptr ? temperatures[x % N] : kUnsetTemperature;
  return true;
}

// Fills the window from the next state: kinds, water, and the stored temperature of wet open cells.
// Row pointers and the three chunk records of a row are looked up once, not per cell; the chunk's own
// columns go four cells at a time where they lie in the grid. Returns whether a cell of the chunk
// itself is wet.
bool LoadWindow(const WaterCore& ca, int x0, int y0, Window& w) {
  auto& stores = CoreStores(ca);
  const bool wholeRows = x0 + N <= stores.width;
  const Lane4 zero = Splat4(0.0f), unset = Splat4(kUnsetTemperature);
  bool anyWet = false;
  for (int r = 0; r < W; ++r) {
    const int y = y0 + r - 1;
    if (y < 0 || y >= stores.height) {
      for (int c = 0; c < W; ++c) SetOutside(w, r, c);
      continue;
    }
    const uint8_t* kind = stores.cellKind[y];
    const float* mass = stores.cellMassNext[y];
    const float* temperatures[3] = {TemperatureRow(ca, x0 - 1, y), TemperatureRow(ca, x0, y),
                                    TemperatureRow(ca, x0 + N, y)};
    bool wetInChunk = false;
    for (int c : {0, W - 1}) {
      const int x = x0 + c - 1;
      if (x < 0 || x >= stores.width) {
        SetOutside(w, r, c);
      } else {
        LoadCell(kind, mass, temperatures[c == 0 ? 0 : 2], x, w, r, c);
      }
    }
    if (!wholeRows) {
      for (int c = 1; c <= N; ++c) {
        const int x = x0 + c - 1;
        if (x < stores.width) {
          wetInChunk |= LoadCell(kind, mass, temperatures[1], x, w, r, c);
        } else {
          SetOutside(w, r, c);
        }
      }
    } else {
      for (int c = 1; c <= N; c += 4) {
        const int x = x0 + c - 1;
        const Mask4 solid = SolidMask4(kind + x);
        const Lane4 m = Load4(mass + x);
        const Mask4 wet = ~solid & (m >= WaterCore::WetThreshold);
        std::memcpy(&w.solid[r][c], kind + x, 4);
        Store4(&w.mass[r][c], Select(solid, zero, m));
        const Lane4 stored = temperatures[1] != nullptr ? Load4(temperatures[1] + c - 1) : unset;
        Store4(&w.temp[r][c], Select(wet, stored, unset));
        wetInChunk |= AnyLane(wet);
      }
    }
    if (r >= 1 && r <= N && wetInChunk) anyWet = true;
  }
  return anyWet;
}

// Bit j set for each of the N temperatures from t that is set.
int SetBits(const float* t) {
  return int(LaneTestBits<N>(t, [](Lane4 v) { return v != kUnsetTemperature; }));
}

// Unset open wet cells take the mean of their set neighbours (including ones filled before), else the ground.
void FillNewWater(Window& w, float groundTemperature) {
  for (int r = 1; r <= N; ++r) {
    // Only unset cells are filled: a row without one is passed over.
    if (SetBits(&w.temp[r][1]) == (1 << N) - 1) continue;
    for (int c = 1; c <= N; ++c) {
      if (IsSetTemperature(w.temp[r][c]) || w.solid[r][c] != 0 || !IsWet(w.mass[r][c])) continue;
      double sum = 0.0;
      int count = 0;
      for (float t : {w.temp[r][c - 1], w.temp[r][c + 1], w.temp[r - 1][c], w.temp[r + 1][c]}) {
        if (!IsSetTemperature(t)) continue;
        sum += t;
        ++count;
      }
      w.temp[r][c] = count > 0 ? float(sum / count) : groundTemperature;
    }
  }
}

// Counts set cells downwards from the surface; aboveDepth are the depth bytes of the chunk above (or null).
void ComputeDepths(Window& w, const uint8_t* aboveDepth, uint8_t ownDepth[N]) {
  for (int c = 1; c <= N; ++c) {
    int counter;
    if (IsSetTemperature(w.temp[0][c])) {
      const uint8_t above = aboveDepth != nullptr ? aboveDepth[c - 1] : TemperatureChunk::NoDepth;
      counter = above == TemperatureChunk::NoDepth ? 64 : above;
    } else {
      counter = w.solid[0][c] != 0 ? 31 : -1;
    }
    for (int r = 1; r <= N; ++r) {
      if (IsSetTemperature(w.temp[r][c])) {
        counter = std::min(counter + 1, 254);
        w.depth[r][c] = uint8_t(counter);
      } else {
        w.depth[r][c] = TemperatureChunk::NoDepth;
        counter = w.solid[r][c] != 0 ? 31 : -1;
      }
    }
    ownDepth[c - 1] = w.depth[N][c];
  }
}

void ComputeConductances(Window& w, const float* table) {
  const Lane4 zero = Splat4(0.0f), one = Splat4(1.0f), unset = Splat4(kUnsetTemperature);
  for (int r = 0; r < W; ++r) {
    for (int c = 0; c < N; c += 4) Store4(&w.mask[r][c], Load4(&w.temp[r][c]) != unset ? one : zero);
    for (int c = N; c < W; ++c) w.mask[r][c] = IsSetTemperature(w.temp[r][c]) ? 1.0f : 0.0f;
  }
  for (int r = 1; r <= N; ++r) {
    for (int c = 1; c <= N; ++c) w.conductivity[r][c] = table[w.depth[r][c]];
  }
  for (int i = 1; i <= N; ++i) {
    w.conductivity[0][i] = w.conductivity[1][i];
    w.conductivity[W - 1][i] = w.conductivity[N][i];
    w.conductivity[i][0] = w.conductivity[i][1];
    w.conductivity[i][W - 1] = w.conductivity[i][N];
  }
  const Lane4 stable = Splat4(96.0f);
  for (int r = 0; r <= N; ++r) {
    for (int c = 1; c <= N; c += 4) {
      const Lane4 sum = Load4(&w.conductivity[r][c]) + Load4(&w.conductivity[r + 1][c]);
      Store4(&w.verticalConductance[r][c],
             IsStablyLayered(Load4(&w.temp[r][c]), Load4(&w.temp[r + 1][c])) ? stable : sum);
    }
  }
}

// Explicit diffusion over the chunk cells; the border stays as it is.
void Diffuse(Window& w, float dt, int subSteps) {
  float next[W][W];
  const float half = 0.5f * dt;
  for (int step = 0; step < subSteps; ++step) {
    for (int r = 1; r <= N; ++r) {
      for (int c = 1; c <= N; ++c) {
        const float t = w.temp[r][c];
        const float k = w.conductivity[r][c];
        const float flux = (w.conductivity[r][c + 1] + k) * w.mask[r][c + 1] * (w.temp[r][c + 1] - t) +
                           (w.conductivity[r][c - 1] + k) * w.mask[r][c - 1] * (w.temp[r][c - 1] - t) +
                           w.verticalConductance[r - 1][c] * w.mask[r - 1][c] * (w.temp[r - 1][c] - t) +
                           w.verticalConductance[r][c] * w.mask[r + 1][c] * (w.temp[r + 1][c] - t);
        next[r][c] = t + half * w.mask[r][c] * flux;
      }
    }
    for (int r = 1; r <= N; ++r) std::memcpy(&w.temp[r][1], &next[r][1], N * sizeof(float));
  }
}

// Bit j set for each of the N kind bytes from p that is open (0), ice (2) or ground (any other).
int OpenBits(const uint8_t* p) { return EqualByteBits<N>(p, 0); }
int IceBits(const uint8_t* p) { return EqualByteBits<N>(p, 2); }
int GroundBits(const uint8_t* p) { return ~(OpenBits(p) | IceBits(p)) & ((1 << N) - 1); }

// Sun, air, ice and ground, a row of the chunk at a time and four cells at a time; every cell
// computes what it would alone, in the same order of operations. A cell under open air, or under thin
// exposed water, exchanges with the air; above the chunk the border row counts as exposed when it is
// open and holds less than half a cell.
void ExchangeHeat(Window& w, const TemperatureStepParams& p) {
  const auto lessThanHalf = [](Lane4 v) { return v < 0.5f; };
  const auto wet = [](Lane4 v) { return v >= WaterCore::WetThreshold; };
  int exposedAbove = OpenBits(&w.solid[0][1]) & int(LaneTestBits<N>(&w.mass[0][1], lessThanHalf));
  const Lane4 air = Splat4(p.airTemperature), airFactor = Splat4(p.airFactor);
  const Lane4 iceFactor = Splat4(p.iceFactor), groundFactor = Splat4(p.groundFactor);
  const Lane4 zero = Splat4(0.0f), seven = Splat4(7.0f), hottest = Splat4(kMaxWaterTemperature);
  for (int r = 1; r <= N; ++r) {
    const int set = SetBits(&w.temp[r][1]);
    const int aboveThin = int(LaneTestBits<N>(&w.mass[r - 1][1], lessThanHalf));
    const int aboveWet = int(LaneTestBits<N>(&w.mass[r - 1][1], wet));
    const int exposed = set & OpenBits(&w.solid[r - 1][1]) & (~aboveWet | (exposedAbove & aboveThin));
    exposedAbove = exposed;
    if (set == 0) continue;
    const uint8_t* sides[4] = {&w.solid[r][0], &w.solid[r][2], &w.solid[r - 1][1], &w.solid[r + 1][1]};
    int ice = 0, ground = 0;
    for (const uint8_t* side : sides) {
      ice |= IceBits(side);
      ground |= GroundBits(side);
    }
    for (int c = 1; c <= N; c += 4) {
      const int lanes = (set >> (c - 1)) & 0xf;
      if (lanes == 0) continue;
      const uint8_t* depth = &w.depth[r][c];
      Lane4 t = Load4(&w.temp[r][c]);
      t = t + Lane4{p.sunHeating[depth[0]], p.sunHeating[depth[1]], p.sunHeating[depth[2]], p.sunHeating[depth[3]]};
      t = Select(MaskFromBits((exposed >> (c - 1)) & 0xf), t + (air - t) * airFactor, t);
      t = Select(MaskFromBits((ice >> (c - 1)) & 0xf), t + (zero - t) * iceFactor, t);
      t = Select(MaskFromBits((ground >> (c - 1)) & 0xf), t + (seven - t) * groundFactor, t);
      // std::clamp(t, 0, hottest): a NaN stays as it is.
      t = Select(t < zero, zero, Select(hottest < t, hottest, t));
      Store4(&w.temp[r][c], Select(MaskFromBits(lanes), t, Load4(&w.temp[r][c])));
    }
  }
}

// What a wet cell at f holding m becomes when in, jn and ln (at least 0, one of them more) flow in from
// the left, the right and above at e, h and g.
float Mixed(float f, float m, float in, float jn, float ln, float e, float h, float g) {
  const double inflow = double(in) + jn + ln;
  const double kept = std::max(double(m) - inflow, 0.0);
  return float((kept * f + double(in) * e + double(jn) * h + double(ln) * g) / std::max(1e-9, kept + inflow));
}

// Cells of one chunk carry the temperature of the water that flowed in over the 20 ticks since the last step,
// estimated from this tick's flow. Where the chunk's rows lie whole in the grid, four cells at a time
// find out whether anything flows in; only those that take in water are mixed, one by one.
void Advect(const WaterCore& ca, int chunk, int x0, int y0, Window& w) {
  auto& stores = CoreStores(ca);
  const int chunkColumn = chunk % stores.chunkActivity.chunksPerRow;
  const int chunkRow = chunk / stores.chunkActivity.chunksPerRow;
  const bool leftMarked = chunkColumn > 0 && stores.chunkActivity.marks[size_t(chunk - 1)];
  const bool rightMarked =
      chunkColumn + 1 < stores.chunkActivity.chunksPerRow && stores.chunkActivity.marks[size_t(chunk + 1)];
  const bool aboveMarked =
      chunkRow > 0 && stores.chunkActivity.marks[size_t(chunk - stores.chunkActivity.chunksPerRow)];
  const bool wholeRows = x0 + N <= stores.width;
  const Lane4 zero = Splat4(0.0f), one = Splat4(1.0f), twenty = Splat4(20.0f), unset = Splat4(kUnsetTemperature);
  float next[W][W];
  for (int r = 1; r <= N; ++r) {
    const int y = y0 + r - 1;
    for (int c = 1; c <= N; ++c) next[r][c] = w.temp[r][c];
    if (y >= stores.height) continue;
    const float* horizontal = stores.horizontalFlux[y];
    const float* vertical = y > 0 && (r > 1 || aboveMarked) ? stores.verticalFlux[y - 1] : nullptr;
    if (wholeRows) {
      for (int c = 1; c <= N; c += 4) {
        const int x = x0 + c - 1;
        Lane4 leftFlow = x > 0 ? Load4(horizontal + x - 1) : Lane4{0.0f, horizontal[0], horizontal[1], horizontal[2]};
        if (c == 1 && !leftMarked) leftFlow[0] = 0.0f;
        Lane4 rightFlow = Load4(horizontal + x);
        if (c + 3 == N && !rightMarked) rightFlow[3] = 0.0f;
        const Lane4 downFlow = vertical != nullptr ? Load4(vertical + x) : zero;
        const Lane4 f = Load4(&w.temp[r][c]), m = Load4(&w.mass[r][c]);
        const Lane4 e = Load4(&w.temp[r][c - 1]), h = Load4(&w.temp[r][c + 1]), g = Load4(&w.temp[r - 1][c]);
        const Lane4 in = (leftFlow > 0.0f) & (e != unset) ? twenty * leftFlow : zero;
        const Lane4 jn = (rightFlow < 0.0f) & (h != unset) ? twenty * -rightFlow : zero;
        const Lane4 ln = (downFlow > 0.0f) & ((Load4(&w.mass[r - 1][c]) < one) | (m < one)) & (g != unset)
                             ? twenty * downFlow
                             : zero;
        int mixing = LaneBits(((in > 0.0f) | (jn > 0.0f) | (ln > 0.0f)) & (f != unset));
        for (; mixing != 0; mixing &= mixing - 1) {
          const int j = __builtin_ctz(unsigned(mixing));
          next[r][c + j] = Mixed(f[j], m[j], in[j], jn[j], ln[j], e[j], h[j], g[j]);
        }
      }
      continue;
    }
    for (int c = 1; c <= N; ++c) {
      const int x = x0 + c - 1;
      if (x >= stores.width) break;
      const float f = w.temp[r][c];
      const float m = w.mass[r][c];
      float leftFlow = 0.0f;
      if (x > 0 && (c > 1 || leftMarked)) leftFlow = horizontal[x - 1];
      float rightFlow = 0.0f;
      if (c < N || rightMarked) rightFlow = horizontal[x];
      const float downFlow = vertical != nullptr ? vertical[x] : 0.0f;

      const float e = w.temp[r][c - 1];
      const float h = w.temp[r][c + 1];
      const float g = w.temp[r - 1][c];
      float in = leftFlow > 0.0f ? 20.0f * leftFlow : 0.0f;
      float jn = rightFlow < 0.0f ? 20.0f * -rightFlow : 0.0f;
      float ln = downFlow > 0.0f && (w.mass[r - 1][c] < 1.0f || m < 1.0f) ? 20.0f * downFlow : 0.0f;
      if (!IsSetTemperature(e)) in = 0.0f;
      if (!IsSetTemperature(h)) jn = 0.0f;
      if (!IsSetTemperature(g)) ln = 0.0f;
      const double inflow = double(in) + jn + ln;
      if (!(inflow > 0.0) || !IsSetTemperature(f)) continue;
      next[r][c] = Mixed(f, m, in, jn, ln, e, h, g);
    }
  }
  for (int r = 1; r <= N; ++r) std::memcpy(&w.temp[r][1], &next[r][1], N * sizeof(float));
}

// Lower water farther from 4 degrees than the run above it is lighter: the column overturns.
bool IsUnstable(float lower, double runMean) {
  const float dl = lower - 4.0f;
  const float du = float(runMean) - 4.0f;
  return dl * dl - du * du > 0.01f;
}

// A run of cells that mix to their mass-weighted mean.
struct Run {
  bool open = false;
  int firstRow = 0;
  double mean = 0.0;
  double mass = 0.0;
};

void CloseRun(Window& w, int column, Run& run, int endRow) {
  if (!run.open) return;
  for (int r = run.firstRow; r < endRow; ++r) w.temp[r][column] = float(run.mean);
  run.open = false;
}

// Unstable runs reaching the chunk's bottom go on into the chunks below, at most 256 rows.
void ContinueRunBelow(WaterCore& ca, int x, int yStart, Run& run) {
  auto& stores = CoreStores(ca);
  int rows = 0;
  for (int y = yStart; rows < 256 && y < stores.height; ++y, ++rows) {
    if (stores.cellKind[y][x] != 0 || !IsWet(stores.cellMassNext[y][x])) break;
    const float t = ca.temperatures().cell(x, y);
    if (!IsSetTemperature(t) || !IsUnstable(t, run.mean)) break;
    const double m = stores.cellMassNext[y][x];
    run.mean = (run.mean * run.mass + double(t) * m) / (run.mass + m);
    run.mass += m;
  }
  for (int y = yStart; y < yStart + rows; ++y) {
    CoreStores(ca).temperatureStore.chunkAt(x, y).temperature[(y % N) * N + x % N] = float(run.mean);
  }
}

void Convect(WaterCore& ca, int x0, int y0, Window& w) {
  for (int c = 1; c <= N; ++c) {
    Run run;
    for (int r = 1; r <= N; ++r) {
      const float t = w.temp[r][c];
      if (!IsSetTemperature(t)) {
        CloseRun(w, c, run, r);
        continue;
      }
      const double m = w.mass[r][c];
      if (run.open && IsUnstable(t, run.mean)) {
        run.mean = (run.mean * run.mass + double(t) * m) / (run.mass + m);
        run.mass += m;
        continue;
      }
      CloseRun(w, c, run, r);
      run = Run{true, r, double(t), m};
    }
    if (run.open && IsSetTemperature(w.temp[W - 1][c]) && IsUnstable(w.temp[W - 1][c], run.mean)) {
      ContinueRunBelow(ca, x0 + c - 1, y0 + N, run);
    }
    CloseRun(w, c, run, N + 1);
  }
}

}  // namespace

namespace tn {

void TemperaturePass::stepChunk(WaterCore& core, int chunk, const TemperatureStepParams& params) {
  auto& stores = CoreStores(core);
  TemperatureChunk*& record = stores.temperatureStore.chunks[size_t(chunk)];
  if (stores.chunkActivity.state[size_t(chunk)] == 0 && record == nullptr) return;

  const int chunkColumn = chunk % stores.chunkActivity.chunksPerRow;
  const int chunkRow = chunk / stores.chunkActivity.chunksPerRow;
  const int x0 = N * chunkColumn;
  const int y0 = N * chunkRow;

  Window w;
  const bool anyWet = LoadWindow(core, x0, y0, w);
  if (!anyWet) {
    delete record;
    record = nullptr;
    return;
  }
  if (record == nullptr) record = new TemperatureChunk();

  FillNewWater(w, params.groundTemperature);

  const TemperatureChunk* above =
      chunkRow > 0 ? stores.temperatureStore.chunks[size_t(chunk - stores.chunkActivity.chunksPerRow)] : nullptr;
  ComputeDepths(w, above != nullptr ? above->depth : nullptr, record->depth);

  if (stores.chunkActivity.marks[size_t(chunk)]) Advect(core, chunk, x0, y0, w);

  ComputeConductances(w, params.depthConductivity);
  Diffuse(w, params.subStepDays, params.subStepCount);
  ExchangeHeat(w, params);
  Convect(core, x0, y0, w);

  for (int r = 1; r <= N; ++r) std::memcpy(&record->temperature[(r - 1) * N], &w.temp[r][1], N * sizeof(float));
}

}  // namespace tn
