// What a load of a map file or a water state came to, as the load slots of CA return it.
#pragma once

#include <string>

struct LoadOutcome {
  enum class Result {
    Whole,     // the map and its water state read whole (also a map saved without water): nothing lost
    New,       // nothing to read (no file at the path, an empty water state): the start state
    NotWhole,  // the map's tiles were read, its water state was not: the world stands empty
    Refused,   // not a map file this program reads, or one another program holds: nothing was taken
  };

  Result result = Result::Whole;
  // Why the load was refused or not whole; empty otherwise.
  std::string problem;

  bool whole() const { return result == Result::Whole; }
  bool refused() const { return result == Result::Refused; }
};
