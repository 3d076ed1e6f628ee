// What a marked chunk of each chunk column has recently cost a banded pass, so that the next tick cuts
// its bands into pieces of about equal time instead of equal chunk counts. Bands only decide which
// thread does which columns, never a result, so what the clock says may steer them.
#pragma once

#include <chrono>
#include <cmath>
#include <cstdint>
#include <vector>

namespace tn {

class ColumnCosts {
 public:
  // Every column starts at the same cost: bands of equal chunk counts.
  void resize(int columns) { costPerChunk_.assign(size_t(columns), 1.0f); }

  // The work of each of the columns(): its marked chunks times what one of them recently cost
  // (relative to the pass's mean, in integer steps for the band cutting).
  void weigh(const std::vector<int32_t>& markedPerColumn, std::vector<int32_t>& work) const {
    work.resize(costPerChunk_.size());
    for (size_t c = 0; c < costPerChunk_.size(); ++c)
      work[c] = int32_t(std::lround(float(markedPerColumn[c]) * kScale * costPerChunk_[c]));
  }

  // The band [first, end) of the columns() with `marked` chunks took `seconds`; `total` and
  // `totalMarked` are the whole pass's, so the costs stay relative to the pass's mean.
  void learn(int first, int end, int32_t marked, double seconds, double total, int64_t totalMarked) {
    if (marked <= 0 || total <= 0.0 || totalMarked <= 0) return;
    const float relative = float((seconds / double(marked)) / (total / double(totalMarked)));
    for (int c = first; c < end; ++c)
      costPerChunk_[size_t(c)] += kFollow * (relative - costPerChunk_[size_t(c)]);
  }

  int columns() const { return int(costPerChunk_.size()); }
  float cost(int column) const { return costPerChunk_[size_t(column)]; }

 private:
  static constexpr float kScale = 64.0f;   // integer steps of the weights
  static constexpr float kFollow = 0.25f;  // how fast the costs follow the clock
  std::vector<float> costPerChunk_;
};

// Seconds since `start`, for timing a band.
inline double SecondsSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

}  // namespace tn
