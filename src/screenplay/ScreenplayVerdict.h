// The exit status a screenplay's end state gives, and the line a test mode logs about it.
#pragma once

#include "screenplay/DemoRunner.h"

struct ScreenplayVerdict {
  int status = 0;
  const char* logLine = nullptr;  // null: nothing to log
};

// Failed gives 1 in every mode. In test mode, played to the end (a finish step, a command that ended
// the program, or steps that ran out) passes with 0; waiting, running or interrupted give 1. Outside
// test mode the status is 0.
ScreenplayVerdict VerdictOf(DemoState state, bool testMode);
