// Rates and float bookkeeping of the water biology: decay, algae growth and death, plankton regrowth.
#pragma once

namespace tn {

// Organic decay per day at t degrees: ln 2 / 2 at 20, doubling every 10 degrees, ten times slower below 0.
double OrganicDecayRate(double t);

// Algae growth potential over `days`: nothing below 4 degrees, then rising to its cap 1.3 at 24.8 degrees.
double AlgaeGrowthPotential(double t, double daylight, double days);

// Nutrient that algae take up in a wet cell at water depth (cells below the surface), with the cell's
// water, algae and nutrient; light halves every four cells of depth. The concentration is divided in float.
double AlgaeUptake(int depth, double potential, float water, float algae, float nutrient);

// Plankton regrowth per pass, slowed in the cold season.
double PlanktonRegrowthRate(double timeStep, double vegetationActivity);

// Shrinks an amount by a survival factor; amounts below 1e-9 become exactly 0 so chunks can empty.
float Survivor(float amount, float factor);

// field = float(field + amount); returns the residue the float could not hold (for the rounding account).
double AddWithResidue(float& field, double amount);

// Moves min(amount, from) from one float field to another; returns what left minus what arrived.
double MoveBetweenFields(float& from, float& to, double amount);

}  // namespace tn
