// The horizontal flow of a tick: the face fluxes of every row of the marked runs with momentum and
// limiter, applied to the next masses, and the probes of the edges towards chunks that are not marked;
// it owns the rounding slots of the rows.
#pragma once

#include <cstdint>
#include <vector>

class WaterCore;

namespace tn {

class TickScheduler;
struct MarkedPiece;

class HorizontalFlowPass {
 public:
  // The face fluxes of every row of the marked runs, a piece of the marked chunks a task; the rounding
  // is booked in the order of the rows.
  void run(WaterCore& core, TickScheduler& scheduler);
  // The flow that would cross each edge of a marked chunk towards one that is not, booked only on
  // the marked chunk.
  static void probeInactiveEdges(WaterCore& core, TickScheduler& scheduler);
  // The step the tests check on its own: a row's face fluxes added to the next masses.
  static void applyFluxes(WaterCore& core, int y, int x0, int x1, double& rounding);

 private:
  static constexpr int ChunkSize = 16;  // WaterCore::ChunkSize

  // The rows of one piece, the rounding of each into its slot; one row of a run and its parts.
  static void fluxPiece(WaterCore& core, const MarkedPiece& piece, double* roundingSlots);
  static void fluxRow(WaterCore& core, int y, int x0, int x1, double& rounding);
  static void fluxCandidates(const WaterCore& core, int y, int b, int x1, float out[16]);
  static void limitFluxes(WaterCore& core, int y, int b, int x1, const float candidate[16]);
  static void bookFluxes(WaterCore& core, int y, int x0, int x1);
  static void addDirtFlowSums(WaterCore& core, int y, int x0, int x1);
  static void probeInactiveEdgesOf(WaterCore& core, TickScheduler& scheduler, const MarkedPiece& piece);
  static void probeHorizontalEdge(WaterCore& core, int edge, int y, int x, int xn);
  static void probeVerticalEdge(WaterCore& core, int edge, int x, int upper, int lower);
  static void recordProbe(WaterCore& core, int edge, int x, int y, float outflow);

  std::vector<double> rounding_;       // the rounding of every row of every run, in the tick's order
  std::vector<int32_t> roundingStart_;  // per marked piece: its first slot in rounding_
};

}  // namespace tn
