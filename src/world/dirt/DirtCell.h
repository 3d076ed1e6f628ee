// Dirt operations on single cells of a chunk record: every float write books what the float could not hold.
#pragma once

#include "world/dirt/DirtRecords.h"

namespace tn {

// Adds amount to a float field as float(amount) + old; returns the gain (double new - double old).
double DirtAddToField(float& field, double amount);

// Takes a fraction of a positive float field (all of it from fraction 1); returns the double amount taken.
// A field that is not above 0, or a fraction <= 0, gives 0 and stays.
double DirtTakeFraction(float& field, double fraction);

// Writes old + change into the field; returns the residue (what the float did not take). A sum below 0
// (double rounding of a pass) stores 0, so no amount ever turns negative; the residue keeps the balance.
double DirtStoreSum(float& field, double change);

// True when any of the four layers or the deposit of cell i is not exactly 0.
bool DirtCellHoldsAny(const DirtChunk& chunk, int i);
// True when every amount and every deposit of the chunk is exactly 0.
bool DirtChunkIsEmpty(const DirtChunk& chunk);

// Moves a fraction of the four layers of cell i into store (the deposit stays). Nothing is booked.
void DirtTakeFromCell(DirtChunk& chunk, int i, double fraction, double store[DirtLayerCount]);

// Moves a fraction of store into cell i. With fraction >= 1 the store is emptied and what the float could
// not take goes to rounding; otherwise the store keeps exactly what the cell did not receive, or ends at 0
// with the excess booked as rounding when the float cell received more than the store held.
void DirtAddToCell(DirtChunk& chunk, int i, double fraction, double store[DirtLayerCount],
                   double rounding[DirtLayerCount]);

// Moves a fraction of cell i's layers and deposit into cell j of another record (the deposit into mud:
// moved sediment is stirred up). Rounding of both float writes goes to rounding.
void DirtMoveBetweenCells(DirtChunk& from, int i, DirtChunk& to, int j, double fraction,
                          double rounding[DirtLayerCount]);

// Adds the four layers and the deposit (into mud) of cell i to out and empties the cell.
void DirtFlushCell(DirtChunk& chunk, int i, double out[DirtLayerCount]);

}  // namespace tn
