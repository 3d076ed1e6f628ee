// The exit status of a screenplay run.
#include "screenplay/ScreenplayVerdict.h"

ScreenplayVerdict VerdictOf(DemoState state, bool testMode) {
  if (state == DemoState::Failed) return {1, nullptr};
  if (!testMode) return {0, nullptr};
  if (state == DemoState::PlayedToEnd) return {0, "Test mode: passed"};
  return {1, "Test mode: screenplay not played to the end"};
}
