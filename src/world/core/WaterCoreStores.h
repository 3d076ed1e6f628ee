// The way of world/'s passes and helper types (SimCells, chunk edges, dirt and quality passes) to
// WaterCore's private stores; only files under src/world include it.
#pragma once

#include "world/core/WaterCore.h"

struct WaterCoreStores {
  static WaterCoreFields& of(WaterCore& core) { return core; }
  static const WaterCoreFields& of(const WaterCore& core) { return core; }
};

inline WaterCoreFields& CoreStores(WaterCore& core) { return WaterCoreStores::of(core); }
inline const WaterCoreFields& CoreStores(const WaterCore& core) { return WaterCoreStores::of(core); }
