// The time-lapse ladder the Ctrl + "+" / "-" / End keys move the simulation's time step along.
#pragma once

class CA;

// The rungs 1, 2, 5, ... 1000: direction 1 the next rung above the step (1000 at the top), 0 back to 1,
// any other the next rung below (1 at the bottom). A step between rungs moves to its neighbour.
double TimeLapseRung(double currentStep, int direction);
// Sets the simulation's time step to the rung and returns it; 1 (and no change) when the simulation
// cannot report its step.
double StepTimeLapse(CA& ca, int direction);
