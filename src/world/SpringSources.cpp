// Spring nozzles and the feeding of one nozzle cell.
#include "world/SpringSources.h"

namespace tn {

HoseOutflowCells SpringNozzleCells(int32_t tileX, int32_t tileY) {
  const int32_t row = 8 * tileY + 7;
  return {{8 * tileX + 3, row}, {8 * tileX + 4, row}};
}

float SpringFedMass(float mass, float rate, double available) {
  const float room = 1.0f - mass;
  const float amount = room > rate ? rate : room;
  float fed = room > rate ? mass + rate : 1.0f;
  if (static_cast<double>(amount) > available) fed = mass + static_cast<float>(available);
  return fed;
}

}  // namespace tn
