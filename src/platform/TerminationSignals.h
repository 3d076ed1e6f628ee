// SIGTERM, SIGINT and SIGHUP end the program in order: the first asks the frame loop to save and
// close (and stops a running console script); a second one, when the first went unheard, ends the
// process at once.
#pragma once

namespace tn {

// Installs the handlers; replaces the ones the window system's library set up.
void InstallTerminationSignals();
// True once a termination signal arrived.
bool TerminationRequested();
// For tests: as if a first signal arrived, or back to none.
void SetTerminationRequested(bool requested);

}  // namespace tn
