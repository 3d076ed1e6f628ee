// The animal lines of the cell info text: name, state and age, then food, water, home and dangers.
#include <algorithm>
#include <cmath>

#include "animals/AnimalInfoText.h"
#include "animals/AnimalKinds.h"
#include "animals/AnimalPopulation.h"
#include "world/core/CellInfoLine.h"
#include "world/core/Seasons.h"

namespace {

namespace Text = tn::AnimalInfoText;

// Builds the info text for the animals near a chosen cell. AnimalPopulation::appendInfo picks them
// by distance and hands each to AppendOneAnimal, which writes a headline, a line chosen by kind,
// and then countdown lines for the timers that are running. The texts come from AnimalInfoText,
// and their placeholders fix the number, type and order of the arguments passed here. Timers count
// up in time units, and HoursLeft turns them into the hours that remain, at 5000 units an hour.
constexpr double kHourUnits = 5000.0;
constexpr double kNearCells = 4.0;

// A state outside the table still gets a word, which keeps the index in bounds: negative values
// read as resting, values from AnimalStateCount up as pouncing.
const char* StateWord(const Animal& a) {
  if (a.kind == AnimalFish && a.state == AnimalPounce) return Text::kFishStrikes;
  if (a.state < 0) return AnimalStateGermanWord[AnimalRest];
  if (a.state >= AnimalStateCount) return AnimalStateGermanWord[AnimalPounce];
  return AnimalStateGermanWord[a.state];
}

bool HasHome(const Animal& a) { return a.homeX >= 0; }

// Mice, rabbits and foxes dig a burrow; the others keep a resting place.
bool LivesInBurrow(const Animal& a) {
  // Any hare variant above 0 counts as a rabbit, matching the clamp in AnimalSpeciesName.
  return a.kind == AnimalMouse || a.kind == AnimalFox || (a.kind == AnimalHare && a.variant > 0);
}

double WaterPercent(const Animal& a) {
  const AnimalKindParams& kind = KindParams(a.kind);
  const double adultAge = kind.adultAgeDays * DayUnits;
  double need = kind.waterNeed;
  // The need grows in a straight line with age: at half the adult age it is 0.75 * 0.5 + 0.25 =
  // 0.625 of the full need, so a smaller store already reads as 100 %.
  if (a.age < adultAge) need *= 0.75 * a.age / adultAge + 0.25;
  if (need <= 0.0) return 100.0;
  return 100.0 * std::clamp(a.water / need, 0.0, 1.0);
}

// Hours until a running timer reaches its limit in days.
double HoursLeft(double limitDays, double elapsed) {
  return std::max(limitDays * DayUnits - elapsed, 0.0) / kHourUnits;
}

void AppendOneAnimal(const AnimalInfoSurroundings& around, const Animal& a, std::string& out) {
  const AnimalKindParams& kind = KindParams(a.kind);
  tn::AppendInfoLine(out, Text::kAnimal, AnimalSpeciesName(a.kind, a.variant), a.female ? Text::kFemale : Text::kMale,
                     a.age < kind.adultAgeDays * DayUnits ? Text::kYoung : "", StateWord(a), a.age / DayUnits,
                     a.lifespan() / DayUnits);
  const bool walker = a.kind >= AnimalMouse && a.kind <= AnimalFox;
  if (a.kind == AnimalFish) {
    tn::AppendInfoLine(out, Text::kFish, 100.0 * a.food,
                       100.0 * around.plankton(int(std::floor(a.x)), int(std::floor(a.y))),
                       HasHome(a) ? Text::kSpawned : "");
    if (HasHome(a)) tn::AppendInfoLine(out, Text::kHatching, HoursLeft(kind.breedingDays, a.breedTime));
    if (a.thirstTime > 0.0) tn::AppendInfoLine(out, Text::kStranded, HoursLeft(kind.thirstDays, a.thirstTime));
  } else if (walker) {
    const bool mouse = a.kind == AnimalMouse;
    const char* home = LivesInBurrow(a) ? (HasHome(a) ? Text::kBurrow : Text::kNoBurrow)
                                        : (HasHome(a) ? Text::kRestingPlace : Text::kNoRestingPlace);
    // Grazing is asked for by tiles of 8 cells, with the row taken one cell below the animal: y =
    // 15 gives (15 + 1) / 8 = 2, while y = 14 gives 1.
    const double grazing = around.grazing(int(std::floor(a.x)) / 8, (int(std::floor(a.y)) + 1) / 8, mouse);
    const char* doing = a.browsing ? Text::kBrowsing : (a.running && a.kind != AnimalFox ? Text::kFleeing : "");
    tn::AppendInfoLine(out, Text::kWalker, WaterPercent(a), 100.0 * a.food, home,
                       mouse ? Text::kMouseFood : Text::kGrazerFood, 100.0 * grazing, doing);
    if (a.state == AnimalBrood) tn::AppendInfoLine(out, Text::kBirth, HoursLeft(kind.breedingDays, a.breedTime));
    if (a.underWaterTime > 0.0) {
      tn::AppendInfoLine(out, Text::kDrowning, std::max(kHourUnits - a.underWaterTime, 0.0) / kHourUnits);
    }
  } else {
    tn::AppendInfoLine(out, Text::kBird, WaterPercent(a), 100.0 * a.food, a.seedAmount > 0.0 ? Text::kCarriesSeed : "",
                       HasHome(a) ? Text::kHasNest : "");
  }
  // A fish is left out because its thirst clock was already printed as the stranded line.
  if (a.kind != AnimalFish && a.thirstTime > 0.0) {
    tn::AppendInfoLine(out, Text::kThirst, HoursLeft(kind.thirstDays, a.thirstTime));
  }
  if (a.hungerTime > 0.0) tn::AppendInfoLine(out, Text::kHunger, HoursLeft(kind.hungerDays, a.hungerTime));
}

}  // namespace

void AnimalPopulation::appendInfo(int x, int y, const AnimalInfoSurroundings& around, std::string& out) const {
  const double centreX = x + 0.5;
  const double centreY = y + 0.5;
  for (const Animal& a : animals) {
    // Birds and walkers stand on a cell's floor; their body is looked for two cells higher.
    const double bodyY = a.kind == AnimalFish ? a.y : a.y - 2.0;
    // The area is a square: for y = 10 the centre is 10.5, so a walker or bird counts with a.y
    // from 8.5 to 16.5, a fish from 6.5 to 14.5.
    if (std::fabs(a.x - centreX) <= kNearCells && std::fabs(bodyY - centreY) <= kNearCells) AppendOneAnimal(around, a, out);
  }
}
