// A small map with its own simulation object, sized to it, for the core tests.
#pragma once

#include <future>

#include "SimWorld.h"
#include "StateAccess.h"

using tn::test::CoreOf;

using CoreWorld = tn::test::SimWorld;

// Whether another thread could take the simulation mutex right now.
inline bool SimulationLockIsFree(Simulation& ca) {
  return std::async(std::launch::async, [&ca] {
           if (!CoreOf(ca.core).simLock.mutex.try_lock()) return false;
           CoreOf(ca.core).simLock.mutex.unlock();
           return true;
         }).get();
}
