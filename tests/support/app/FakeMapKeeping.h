// The program's map keeping as engine tests need it: whether the last load was read whole and why not,
// a lock of its own, and no save under a held lock.
#pragma once

#include <string>
#include <utility>

#include "world/core/MapKeeping.h"
#include "world/core/SimulationLock.h"

namespace tn::test {

class FakeMapKeeping final : public MapKeeping {
 public:
  // The reason the keeping gives when a test marks the load as failed.
  explicit FakeMapKeeping(std::string loadProblem) : problem(std::move(loadProblem)) {}

  bool lastStateLoadFailed() const override { return failed; }
  const std::string& lastStateLoadProblem() const override { return problem; }
  MapFileWrite saveMapHeld(const std::string&) override { return {false, "not here"}; }
  SimulationLock& simulationLock() override { return lock; }

  bool failed = false;
  std::string problem;
  SimulationLock lock;
};

}  // namespace tn::test
