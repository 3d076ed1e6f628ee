// Words of the dirt layers and sources, and the dirt balance.
#include "world/dirt/DirtBalance.h"

#include <cmath>
#include <cstring>
#include <initializer_list>

// Names the layers and sources and checks whether each layer's books close. CopyDirtAccounts
// brings the running accounts into the totals, DirtUnexplained nets them against the amounts still
// held, and DirtBalanced compares the rest with a tolerance. The words are indexed by layer and
// source number, so their order must match those numbers.
const char* const kDirtLayerWords[DirtLayerCount] = {"mud", "organic", "nutrient", "algae"};
const char* const kDirtSourceWords[DirtSourceCount] = {"dung",    "carcasses", "dead wood", "leaves",
                                                        "fungi",   "erosion",   "splash",    "console"};

// Income minus everything held or gone: 10 added and 2 formed against 7 in cells and 5 out leave
// 0.
double DirtUnexplained(const DirtTotals& t, int k) {
  return t.added[k] + t.formed[k] - t.inCells[k] - t.inAir[k] - t.inHoses[k] - t.inEarth[k] - t.out[k] -
         t.removed[k] - t.decayed[k] - t.plants[k] - t.plankton[k] - t.algae[k] - t.toEarth[k] - t.rounding[k];
}

double DirtBalanceTolerance(const DirtTotals& t, int k) {
  double size = 0.0;
  for (double term : {t.added[k], t.formed[k], t.inCells[k], t.inAir[k], t.inHoses[k], t.inEarth[k], t.out[k],
                      t.removed[k], t.decayed[k], t.plants[k], t.plankton[k], t.algae[k], t.toEarth[k], t.rounding[k]})
    size += std::fabs(term);
  return kDirtBalanceTolerance + kDirtBalanceRelativeTolerance * size;
}

bool DirtBalanced(const DirtTotals& t, int k) { return std::fabs(DirtUnexplained(t, k)) <= DirtBalanceTolerance(t, k); }

// Amounts still held, such as inCells, are not touched and must be filled in separately before a
// balance is taken.
void CopyDirtAccounts(const DirtAccounts& a, DirtTotals& t) {
  std::memcpy(t.added, a.added, sizeof a.added);
  std::memcpy(t.out, a.out, sizeof a.out);
  std::memcpy(t.removed, a.removed, sizeof a.removed);
  std::memcpy(t.decayed, a.decayed, sizeof a.decayed);
  std::memcpy(t.plants, a.plants, sizeof a.plants);
  std::memcpy(t.toEarth, a.toEarth, sizeof a.toEarth);
  std::memcpy(t.formed, a.formed, sizeof a.formed);
  std::memcpy(t.plankton, a.plankton, sizeof a.plankton);
  std::memcpy(t.algae, a.algae, sizeof a.algae);
  std::memcpy(t.rounding, a.rounding, sizeof a.rounding);
}
