// SIGTERM, SIGINT and SIGHUP end the program in order: the first asks the frame loop to save and
// close (and stops a running console script); further ones change nothing while the program is
// ending, and end the process at once only when the first went unheard for kUnheardSeconds.
#pragma once

namespace tn {

// How long the first signal may go unheard before a further one ends the process without saving.
constexpr int kUnheardSeconds = 10;

// Installs the handlers; replaces the ones the window system's library set up.
void InstallTerminationSignals();
// True once a termination signal arrived.
bool TerminationRequested();
// The program has begun its orderly end: later signals change nothing.
void AcknowledgeTermination();
// Called inside the signal handler after the first signal (it must be async-signal-safe): stops what
// runs without looking at the flag. One at a time; null for none.
void SetTerminationCallback(void (*callback)());
// For tests: as if a first signal arrived, or back to none.
void SetTerminationRequested(bool requested);

}  // namespace tn
