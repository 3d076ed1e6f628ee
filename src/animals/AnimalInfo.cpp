// The animal lines of the cell info text: name, state and age, then food, water, home and dangers.
#include <algorithm>
#include <cmath>

#include "animals/AnimalKinds.h"
#include "animals/AnimalPopulation.h"
#include "world/core/CellInfoLine.h"
#include "world/core/Seasons.h"

namespace {

constexpr double kHourUnits = 5000.0;
constexpr double kNearCells = 4.0;

constexpr const char* kBirdNames[] = {"Amsel", "Blaumeise", "Rotkehlchen", "Spatz"};
constexpr const char* kFishNames[] = {"Rotauge", "Barsch", "Karpfen", "Stichling", "Hecht"};
constexpr const char* kMouseNames[] = {"Waldmaus", "Feldmaus", "Rötelmaus"};

template <std::size_t N>
const char* NameByVariant(const char* const (&names)[N], int variant) {
  return names[std::clamp(variant, 0, int(N) - 1)];
}

const char* AnimalName(const Animal& a) {
  switch (a.kind) {
    case AnimalBird:
      return NameByVariant(kBirdNames, a.variant);
    case AnimalFish:
      return NameByVariant(kFishNames, a.variant);
    case AnimalMouse:
      return NameByVariant(kMouseNames, a.variant);
    case AnimalHare:
      return a.variant <= 0 ? "Feldhase" : "Wildkaninchen";
    default:
      return KindParams(a.kind).name;
  }
}

const char* StateWord(const Animal& a) {
  if (a.kind == AnimalFish && a.state == AnimalPounce) return "stößt zu";
  if (a.state < 0) return AnimalStateGermanWord[AnimalRest];
  if (a.state >= AnimalStateCount) return AnimalStateGermanWord[AnimalPounce];
  return AnimalStateGermanWord[a.state];
}

bool HasHome(const Animal& a) { return a.homeX >= 0; }

// Mice, rabbits and foxes dig a burrow; the others keep a resting place.
bool LivesInBurrow(const Animal& a) {
  return a.kind == AnimalMouse || a.kind == AnimalFox || (a.kind == AnimalHare && a.variant > 0);
}

double WaterPercent(const Animal& a) {
  const AnimalKindParams& kind = KindParams(a.kind);
  const double adultAge = kind.adultAgeDays * DayUnits;
  double need = kind.waterNeed;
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
  tn::AppendInfoLine(out, "%s (%s%s): %s, Alter %.1f von %.1f Tagen", AnimalName(a), a.female ? "Weibchen" : "Männchen",
                     a.age < kind.adultAgeDays * DayUnits ? ", jung" : "", StateWord(a),
                     a.age / DayUnits, a.lifespan() / DayUnits);
  const bool walker = a.kind >= AnimalMouse && a.kind <= AnimalFox;
  if (a.kind == AnimalFish) {
    tn::AppendInfoLine(out, "  Futter %.0f %%, Plankton hier %.0f %%%s", 100.0 * a.food,
                       100.0 * around.plankton(int(std::floor(a.x)), int(std::floor(a.y))),
                       HasHome(a) ? ", hat gelaicht" : "");
    if (HasHome(a)) tn::AppendInfoLine(out, "  Junge schlüpfen in %.1f Stunden", HoursLeft(kind.breedingDays, a.breedTime));
    if (a.thirstTime > 0.0) {
      tn::AppendInfoLine(out, "  auf dem Trockenen, erstickt in %.1f Stunden", HoursLeft(kind.thirstDays, a.thirstTime));
    }
  } else if (walker) {
    const bool mouse = a.kind == AnimalMouse;
    const char* home = LivesInBurrow(a) ? (HasHome(a) ? "hat einen Bau" : "ohne Bau")
                                        : (HasHome(a) ? "hat ein Lager" : "ohne Lager");
    const double grazing = around.grazing(int(std::floor(a.x)) / 8, (int(std::floor(a.y)) + 1) / 8, mouse);
    const char* doing = a.browsing ? ", verbeißt eine junge Pflanze" : (a.running && a.kind != AnimalFox ? ", flieht" : "");
    tn::AppendInfoLine(out, "  Wasser %.0f %%, Futter %.0f %%, %s, %s hier %.0f %%%s", WaterPercent(a), 100.0 * a.food,
                       home, mouse ? "Samen und Insekten" : "Kräuter", 100.0 * grazing, doing);
    if (a.state == AnimalBrood) tn::AppendInfoLine(out, "  Junge kommen in %.1f Stunden", HoursLeft(kind.breedingDays, a.breedTime));
    if (a.underWaterTime > 0.0) {
      tn::AppendInfoLine(out, "  unter Wasser, ertrinkt in %.1f Stunden",
                         std::max(kHourUnits - a.underWaterTime, 0.0) / kHourUnits);
    }
  } else {
    tn::AppendInfoLine(out, "  Wasser %.0f %%, Futter %.0f %%%s%s", WaterPercent(a), 100.0 * a.food,
                       a.seedAmount > 0.0 ? ", trägt einen Samen" : "", HasHome(a) ? ", hat ein Nest" : "");
  }
  if (a.kind != AnimalFish && a.thirstTime > 0.0) {
    tn::AppendInfoLine(out, "  verdurstet in %.1f Stunden", HoursLeft(kind.thirstDays, a.thirstTime));
  }
  if (a.hungerTime > 0.0) tn::AppendInfoLine(out, "  verhungert in %.1f Stunden", HoursLeft(kind.hungerDays, a.hungerTime));
}

}  // namespace

void AnimalPopulation::appendInfo(int x, int y, const AnimalInfoSurroundings& around, std::string& out) const {
  const double centreX = x + 0.5;
  const double centreY = y + 0.5;
  for (const Animal& a : animals) {
    // Birds and walkers stand on a cell's floor; their body is looked for two cells higher.
    const double bodyY = a.kind == AnimalFish ? a.y : a.y - 2.0;
    if (std::fabs(a.x - centreX) <= kNearCells && std::fabs(bodyY - centreY) <= kNearCells) AppendOneAnimal(around, a, out);
  }
}
