// What birds see of the plants: bird trees, a standing place on a crown, the tree to fly to, the tree a
// bird sits in, an exhausted crown, flock mates, seeds on the ground, and where a nest may be built.
#pragma once

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "animals/birds/Birds.h"
#include "ecology/plants/PlantAppearance.h"
#include "ecology/plants/PlantShapes.h"
#include "ecology/plants/PlantSpecies.h"

namespace tn {

// Leaf of the broadleaf trees over the year: none in winter, budding, full, falling.
inline double BroadleafFoliage(double y) {
  if (y < 0.06) return 0.0;
  if (y < 0.12) return (y - 0.06) / 0.06;
  if (y < 0.6) return 1.0;
  if (y < 0.68) return 1.0 - (y - 0.6) / 0.08;
  return 0.0;
}

// Heavy seeds are ripe on the trees from 0.43 of the year until 0.62.
inline bool SeedsRipe(double y) { return y >= 0.25 && y < 0.62 && (y - 0.36) / 0.14 >= 0.5; }

// Recounted over all plants on each call; thinkNest and birdThink turn the count into the cap on
// live birds.
template <BirdCellAccess World>
int Birds<World>::countBirdTrees() const {
  int count = 0;
  for (const Plant& p : s_.plants.records()) count += isBirdTree(p);
  return count;
}

// Draws the plant on the first call and reuses look afterwards, so the caller must keep one look
// and drawn pair per plant and start with drawn false.
template <BirdCellAccess World>
bool Birds<World>::opaqueAt(const Plant& p, PlantAppearance& look, bool& drawn, int column, int row) const {
  if (!drawn) {
    // The still crown of the season the plants were last drawn in.
    p.appearance(look, 8, s_.plants.sceneYearFraction(), 0, 0.0);
    drawn = true;
  }
  return (look.pixel(column - 8 * p.tileX, row - 8 * p.tileY, 8, 1, 1) & 0xffu) != 0;
}

template <BirdCellAccess World>
bool Birds<World>::hasGrownCellAt(const Plant& p, int tileX, int tileY) const {
  const PlantShapeList& shape = p.shape();
  for (int k = 0; k < shape.count; ++k) {
    if (p.shapeCells[k] > 0.0 && p.tileX + shape.cells[k].dx == tileX && p.tileY + shape.cells[k].dy == tileY) {
      return true;
    }
  }
  return false;
}

// Tries up to 48 random spots in the grown foliage and returns the first with open cells for the
// bird and an opaque pixel below it. On failure x and y stay untouched, and a plant with a perch
// can still be missed by chance.
template <BirdCellAccess World>
bool Birds<World>::findPerch(int plant, double& x, double& y) {
  if (plant < 0 || size_t(plant) >= s_.plants.records().size()) return false;
  const Plant& p = s_.plants.records()[size_t(plant)];
  const PlantShapeList& shape = p.shape();
  const int n = shape.count;
  PlantAppearance look;
  bool drawn = false;
  for (int attempt = 0; attempt < 48; ++attempt) {
    const int k = int(s_.animals.nextRandom() * n);
    if (k >= n || shape.cells[k].part != PlantFoliage || p.shapeCells[k] <= 0.0) continue;
    // For random values below 1 this picks columns 1 to 6 and rows 2 to 6 of the tile, so the row
    // below is still in the same tile.
    const int column = (p.tileX + shape.cells[k].dx) * 8 + 1 + int(s_.animals.nextRandom() * 6);
    const int row = (p.tileY + shape.cells[k].dy) * 8 + 2 + int(s_.animals.nextRandom() * 5);
    if (column < 0 || column >= cells_.gridWidth() || row <= 0 || row + 1 >= cells_.gridHeight() - 1) continue;
    if (cells_.cellKind(column, row) != 0 || cells_.cellKind(column, row - 1) != 0) continue;
    if (!opaqueAt(p, look, drawn, column, row + 1)) continue;
    // The feet rest on the branch below.
    x = column + 0.5;
    y = row + 0.99;
    return true;
  }
  return false;
}

// Scores the bird trees within 320 cells on each axis, lowest wins, and returns the plant index
// with x and y set to a perch, or -1. The mode filters first, so scoring draws random numbers only
// for trees that fit.
template <BirdCellAccess World>
int Birds<World>::chooseTree(const Animal& bird, int mode, double& x, double& y, bool explore) {
  const double year = cells_.yearFraction();
  const double foliage = BroadleafFoliage(year);
  int best = -1;
  double bestScore = 0.0;
  const std::vector<Plant>& plants = s_.plants.records();
  for (size_t i = 0; i < plants.size(); ++i) {
    const Plant& p = plants[i];
    if (!isBirdTree(p)) continue;
    const double dx = (p.tileX + 0.5) * 8.0 - bird.x, dy = p.tileY * 8.0 - bird.y;
    if (std::abs(dx) > 320.0 || std::abs(dy) > 320.0) continue;
    if (mode == TreeSeeds) {
      const int species = p.species();
      if (p.deadWood || (species != 1 && species != 4) || !p.canFlower() || !SeedsRipe(year)) continue;
    } else if (mode == TreeForage) {
      const bool conifer = PlantSpeciesTable[p.species()].group == PlantConifer;
      // Other trees than conifers count while foliage is at least 0.3, about 0.078 to 0.656 of the
      // year; conifers count all year.
      if (p.deadWood || !(conifer || foliage >= 0.3) || p.insects < 0.2) continue;
    }
    const double d = std::sqrt(dx * dx + dy * dy);
    const double u = s_.animals.nextRandom();
    // Exploring weakens distance: a tree 200 cells off with u 0.1 scores 92 and beats one 20 off
    // with u 0.5 at 166. Otherwise they score 204.8 and 44, and the near one wins.
    double score = explore ? u * 320.0 + 0.3 * d : u * 48.0 + d;
    if (mode == TreeForage) score += (1.0 - p.insects) * 160.0;
    if (best < 0 || score < bestScore) {
      best = int(i);
      bestScore = score;
    }
  }
  // The best tree must offer a perch; the next best is not tried.
  if (best < 0 || !findPerch(best, x, y)) return -1;
  return best;
}

template <BirdCellAccess World>
int Birds<World>::plantAtCell(int column, int row) const {
  const int tileX = column / 8, tileY = row / 8;
  const std::vector<Plant>& plants = s_.plants.records();
  for (size_t i = 0; i < plants.size(); ++i) {
    const Plant& p = plants[i];
    // A plant based above the cell, or more than six tiles to the side, is ruled out before its
    // shape is walked.
    if (p.isSeed || p.removeMark || std::abs(p.tileX - tileX) > 6 || p.tileY < tileY) continue;
    if (hasGrownCellAt(p, tileX, tileY)) return int(i);
  }
  return -1;
}

// Returns the plant the bird sits in, or -1, and repairs bird.treeIndex on the way. The stored
// index is used only while the plant there still stands on the remembered tile, because indexes
// shift when the list is compacted.
template <BirdCellAccess World>
int Birds<World>::birdTree(Animal& bird) const {
  const std::vector<Plant>& plants = s_.plants.records();
  if (bird.treeIndex >= 0 && size_t(bird.treeIndex) < plants.size()) {
    const Plant& p = plants[size_t(bird.treeIndex)];
    if (p.tileX == bird.treeX && p.tileY == bird.treeY && !p.removeMark && !p.isSeed) return bird.treeIndex;
  }
  // The plant list was compacted or the bird moved: look at where it is.
  const int found = plantAtCell(int(std::floor(bird.x)), int(std::floor(bird.y)));
  if (found < 0) {
    bird.treeIndex = -1;
  } else {
    bindTree(bird, found);
  }
  return found;
}

// Only insect foraging in a crown can exhaust it: a plantIndex of zero or more marks a bird at
// seeds, and the answer is false.
template <BirdCellAccess World>
bool Birds<World>::crownExhausted(Animal& bird) const {
  if (bird.state != AnimalForage || bird.plantIndex >= 0) return false;
  const int x = int(std::floor(bird.x)), y = int(std::floor(bird.y));
  if (inGrid(x, y) && !cells_.isOpen(x, y + 1)) return false;  // it forages on the ground
  const int tree = birdTree(bird);
  // Leaving below 0.1 while chooseTree asks for 0.2 keeps a bird from returning at once to the
  // crown it just left.
  return tree < 0 || s_.plants.records()[size_t(tree)].insects < 0.1;
}

// Sends a blue tit or sparrow without a nest, outside the breeding season, to the crown where the
// nearest mate forages or is heading. A 0.7 chance keeps some birds apart; on false the bird is
// unchanged, so the caller goes on to chooseTree.
template <BirdCellAccess World>
bool Birds<World>::followFlock(Animal& bird) {
  if (bird.variant != BirdBlueTit && bird.variant != BirdSparrow) return false;
  const double year = cells_.yearFraction();
  const AnimalKindParams& kind = KindParams(AnimalBird);
  if (bird.homeX >= 0 || (year >= kind.seasonStart && year < kind.seasonEnd)) return false;
  if (s_.animals.nextRandom() >= 0.7) return false;
  const std::vector<Plant>& plants = s_.plants.records();
  const Animal* mate = nullptr;
  double nearest = 0.0;
  for (const Animal& other : s_.animals.members()) {
    if (&other == &bird || other.dead || other.kind != AnimalBird || other.variant != bird.variant || other.homeX >= 0) {
      continue;
    }
    if (other.state != AnimalForage && !(other.state == AnimalFly && other.nextState == AnimalForage)) continue;
    if (other.treeIndex < 0 || size_t(other.treeIndex) >= plants.size()) continue;
    const Plant& tree = plants[size_t(other.treeIndex)];
    // The mate's index may be stale, so its tile is compared as in birdTree, but the mate is not
    // altered.
    if (tree.tileX != other.treeX || tree.tileY != other.treeY || tree.removeMark || tree.isSeed || tree.insects < 0.3) {
      continue;
    }
    // A mate flying to a place right here adds nothing.
    if (std::abs(other.goalX - bird.x) <= 16.0 && std::abs(other.goalY - bird.y) <= 16.0) continue;
    const double dx = std::abs(other.x - bird.x), dy = std::abs(other.y - bird.y);
    if (dx > 320.0) continue;
    if (mate == nullptr || dx + dy < nearest) {
      mate = &other;
      nearest = dx + dy;
    }
  }
  if (mate == nullptr) return false;
  const int tree = mate->treeIndex;
  double x = 0.0, y = 0.0;
  if (!findPerch(tree, x, y)) return false;
  bindTree(bird, tree);
  bird.plantIndex = -1;
  flyTo(bird, x, y, AnimalForage);
  ++AnimalStores::of(s_.animals).counters[AnimalCounter::FollowedTheFlock];
  return true;
}

template <BirdCellAccess World>
int Birds<World>::nearestGroundSeed(const Animal& bird) const {
  const std::vector<Plant>& plants = s_.plants.records();
  int best = -1;
  double bestDistance = 0.0;
  for (size_t i = 0; i < plants.size(); ++i) {
    const Plant& p = plants[i];
    if (!p.isSeed || p.seedTile || p.removeMark) continue;
    // Measured to the bottom edge of the seed's tile, where birdThink sends the bird to peck.
    const double dx = (p.tileX + 0.5) * 8.0 - bird.x, dy = p.tileY * 8.0 + 8.0 - bird.y;
    if (std::abs(dx) > 320.0) continue;
    const double d = std::sqrt(dx * dx + dy * dy);
    if (best < 0 || d < bestDistance) {
      best = int(i);
      bestDistance = d;
    }
  }
  return best;
}

template <BirdCellAccess World>
bool Birds<World>::nestSiteFree(const Animal& bird, int column, int row) const {
  // Refused only when another nest is closer than the distance in both axes at once.
  for (const Animal& other : s_.animals.members()) {
    if (&other == &bird || other.dead || other.kind != bird.kind || other.homeX < 0) continue;
    // For the same variant, 10 columns and 30 rows apart is allowed, since 30 is not below 24; 10
    // and 20 is refused.
    const int d = other.variant == bird.variant ? 24 : 8;
    if (std::abs(other.homeX - column) < d && std::abs(other.homeY - row) < d) return false;
  }
  return true;
}

}  // namespace tn
