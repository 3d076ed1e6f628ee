// Everything of the birds in one include: their queries, decisions, flight and state work.
#pragma once

#include "animals/birds/BirdTrees.h"
#include "animals/birds/BirdWater.h"
#include "animals/birds/BirdFlight.h"
#include "animals/birds/BirdThink.h"
#include "animals/birds/BirdWork.h"
