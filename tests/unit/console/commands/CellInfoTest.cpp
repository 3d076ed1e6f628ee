// The German cell info text: cell, dirt, snow, soil, animals, pumps and weather lines, and the line cut.
#include <cstdio>

#include "StateAccess.h"
#include "CommandsWorld.h"
#include "animals/AnimalKinds.h"
#include "world/core/CellInfoLine.h"
#include "world/quality/WaterTemperature.h"
#include "world/core/TimeUnits.h"

using tn::test::AnimalsOf;

namespace tn::test {
namespace {

class CellInfo : public CommandsWorld {
 protected:
  std::string info(int x, int y) {
    std::string text = "untouched";
    EXPECT_TRUE(ca->cellInfo(x, y, text)) << x << "/" << y;
    return text;
  }
  std::string weather() {
    char line[64];
    std::snprintf(line, sizeof line, "Wetter: %.1f °C Lufttemperatur\n", ca->core.clocks().season().airTemperature());
    return line;
  }
  DirtChunk& dirt(int x, int y) { return CoreOf(ca->core).dirtStore.chunkAt(x, y); }
  float& dirtAmount(int x, int y, int layer) { return dirt(x, y).amount[layer][tn::DirtStore::cellIndex(x, y)]; }
};

TEST_F(CellInfo, CellsOutsideTheGridHaveNoText) {
  for (const auto& [x, y] : {std::pair{-1, 0}, {0, -1}, {64, 0}, {0, 48}, {2147483647, 5}}) {
    std::string text = "untouched";
    EXPECT_FALSE(ca->cellInfo(x, y, text));
    EXPECT_EQ(text, "untouched");
  }
}

TEST_F(CellInfo, OpenSolidAndFrozenCells) {
  EXPECT_EQ(info(3, 4), "Zelle: Wasser 0.0000, Chunk trocken\n" + weather());

  setMass(3, 4, 0.5f);
  CoreOf(ca->core).chunkActivity.state[size_t(ca->core.chunks().indexOfCell(3, 4))] = 1;
  CoreOf(ca->core).temperatureStore.chunkAt(3, 4).temperature[4 * 16 + 3] = 12.25f;
  EXPECT_EQ(info(3, 4),
            "Zelle: Wasser 0.5000, Chunk aktiv\n"
            "Sauerstoff: 100 % der Sättigung\n"
            "Wassertemperatur: 12.2 °C\n" +
                weather());

  CoreOf(ca->core).oxygenStore.levels[ca->core.chunks().indexOfCell(3, 4)] = 0.39;
  const std::string lowOxygen = info(3, 4);
  EXPECT_NE(lowOxygen.find("Sauerstoff: 39 % der Sättigung (zu wenig für Fische)\n"), std::string::npos) << lowOxygen;

  CoreOf(ca->core).chunkActivity.state[size_t(ca->core.chunks().indexOfCell(3, 4))] = 2;
  EXPECT_EQ(info(3, 4).rfind("Zelle: Wasser 0.5000, Chunk schläft\n", 0), 0u);

  map->setTile(2, 2, TileStone, 0);
  EXPECT_EQ(info(17, 17), "Zelle: fest (Tile)\n" + weather());

  CoreOf(ca->core).cellKind[40][9] = 2;
  EXPECT_EQ(info(9, 40), "Zelle: fest (Tile)\n" + weather()) << "kind 2 without an ice entry";
  tn::test::IceOf(ca->snowIce).ice[40 * ca->core.gridWidth() + 9] = 0.375;
  EXPECT_EQ(info(9, 40), "Zelle: Eis (0.375 Wasser)\n" + weather());
}

TEST_F(CellInfo, DirtLinesDependOnTheWaterOfTheCell) {
  dirtAmount(5, 6, DirtMud) = 0.01f;
  dirtAmount(5, 6, DirtOrganic) = 0.02f;
  dirtAmount(5, 6, DirtNutrient) = 0.005f;
  dirtAmount(5, 6, DirtAlgae) = 0.001f;
  dirt(5, 6).deposit[tn::DirtStore::cellIndex(5, 6)] = 0.25f;
  EXPECT_EQ(info(5, 6),
            "Zelle: Wasser 0.0000, Chunk trocken\n"
            "Schmutz: Ablagerung, Schlamm 0.0100, organisch 0.0200\n"
            "Sediment: 0.2500 Schlamm am Grund\n"
            "Nährstoff: 0.0050 (Ablagerung)\n"
            "Algen: 0.0010\n" +
                weather());

  setMass(5, 6, 0.5f);
  EXPECT_EQ(info(5, 6),
            "Zelle: Wasser 0.5000, Chunk trocken\n"
            "Sauerstoff: 100 % der Sättigung\n"
            "Schmutz: Schlamm 0.0100, organisch 0.0200 (2.0 % / 4.0 % des Wassers)\n"
            "Sediment: 0.2500 Schlamm am Grund\n"
            "Nährstoff: 0.0050 (1.00 % des Wassers)\n"
            "Algen: 0.0010 (0.20 % des Wassers)\n" +
                weather());

  CoreOf(ca->core).cellKind[6][5] = 1;
  EXPECT_EQ(info(5, 6),
            "Zelle: fest (Tile)\n"
            "Schmutz: Schlamm 0.0100, organisch 0.0200 (eingefroren)\n"
            "Sediment: 0.2500 Schlamm am Grund\n"
            "Nährstoff: 0.0050 (eingefroren)\n"
            "Algen: 0.0010 (eingefroren)\n" +
                weather());
}

TEST_F(CellInfo, SnowCoversTheCellsOfItsPileAndTheCellBelow) {
  // A pile of 0.5 water at row 30 is drawn 2 cells high: rows 28..30 and the cell below show it.
  tn::test::SnowOf(ca->snowIce).piles[30 * ca->core.gridWidth() + 7] = 0.5;
  const std::string line = "Schnee: 0.500 Wasser, 2.0 Zellen hoch\n";
  for (int y : {28, 29, 30, 31}) EXPECT_NE(info(7, y).find(line), std::string::npos) << y;
  for (int y : {27, 32}) EXPECT_EQ(info(7, y).find("Schnee"), std::string::npos) << y;
  EXPECT_EQ(info(8, 30).find("Schnee"), std::string::npos);
}

TEST_F(CellInfo, SoilOfTheTile) {
  const size_t tile = size_t(3) * size_t(kTilesWide) + 2;
  tn::test::SoilOf(ca->soil).soilIndex[tile] = 0;
  tn::test::SoilOf(ca->soil).soilMoisture[tile] = 2.75;
  tn::test::SoilOf(ca->soil).earthNutrient[tile] = 0.125;
  EXPECT_NE(info(2 * 8 + 1, 3 * 8 + 5).find("Erde: Feuchte 2.75 (hält bis 2.5, voll 4)" ", läuft über, Nährstoff 0.1250\n"),
            std::string::npos);
  tn::test::SoilOf(ca->soil).soilMoisture[tile] = 1.0;
  EXPECT_NE(info(2 * 8, 3 * 8).find("Erde: Feuchte 1.00 (hält bis 2.5, voll 4), Nährstoff 0.1250\n"), std::string::npos);
  EXPECT_EQ(info(3 * 8, 3 * 8).find("Erde:"), std::string::npos);
}

TEST_F(CellInfo, FungiOnTheTile) {
  Fungus waiting;
  waiting.tileX = 2;
  waiting.tileY = 3;
  waiting.kind = 1;
  waiting.waiting = 1;
  Fungus grown;
  grown.tileX = 2;
  grown.tileY = 3;
  grown.kind = 9;  // clamped to the tree fungus
  grown.seed = 7;
  grown.size = 1.5;
  grown.age = 5.0 * DayUnits;  // beyond 0.85 of the longest lifetime, 5.2 days: wilting
  Fungus young = grown;
  young.kind = 0;
  young.size = 0.25;
  young.age = 0.5 * DayUnits;
  Fungus elsewhere = grown;
  elsewhere.tileX = 3;
  tn::test::FungiOf(ca->fungi).fungi = {waiting, grown, elsewhere, young};
  // Seed 7: h = 7 x 374761393 + 1497240932 (32 bits), mixed; u = its low 16 bits / 65535.
  uint32_t h = 7u * 374761393u + 1497240932u;
  h ^= h >> 13;
  h *= 1274126177u;
  h ^= h >> 16;
  const double lifetimeDays = (0.6 * double(h & 0xffffu) / 65535.0 + 0.7) * 4.0;
  char lines[256];
  std::snprintf(lines, sizeof lines,
                "Pilz: Baumpilz, Größe 100 %%, Alter 5.0 von %.1f Tagen, welkt\n"
                "Pilz: Fliegenpilz, Größe 25 %%, Alter 0.5 von %.1f Tagen\n",
                lifetimeDays, lifetimeDays);
  EXPECT_EQ(info(2 * 8 + 3, 3 * 8 + 3),
            "Zelle: Wasser 0.0000, Chunk trocken\nPilz: Steinpilz, wartet auf feuchte Erde\n" + std::string(lines) +
                weather());
}

TEST_F(CellInfo, PumpsOnTheTile) {
  Pump pump;
  pump.column = 1;
  pump.row = 2;
  pump.hasHose = 1;
  pump.openEnds.resize(2);
  CoreOf(ca->core).pumpStore.pumps.push_back(pump);
  CoreOf(ca->core).pumpStore.hoses[{1, 2}].push_back(HoseParcel{0.25});
  CoreOf(ca->core).pumpStore.hoses[{1, 2}].push_back(HoseParcel{0.5});
  pump.column = 3;
  pump.hasHose = 0;
  pump.openEnds.clear();
  CoreOf(ca->core).pumpStore.pumps.push_back(pump);
  EXPECT_NE(info(8, 16).find("Pumpe: angeschlossen, 2 offene Enden, 0.75 im Schlauch\n"), std::string::npos);
  EXPECT_NE(info(24, 16).find("Pumpe: ohne offenes Ende, 0 offene Enden, 0.00 im Schlauch\n"), std::string::npos);
  EXPECT_EQ(info(16, 16).find("Pumpe"), std::string::npos) << "no pump on that tile";
}

TEST_F(CellInfo, AnimalsWithinFourCellsAreDescribed) {
  Animal fish;
  fish.kind = AnimalFish;
  fish.variant = 4;
  fish.female = 1;
  fish.x = 20.5 + 4.0;
  fish.y = 20.5 - 4.0;
  fish.age = 3.0 * DayUnits;
  fish.food = 0.5;
  fish.state = AnimalSwim;
  fish.homeX = 22;
  fish.homeY = 20;
  fish.breedTime = 60000.0;
  fish.thirstTime = 1000.0;
  AnimalsOf(ca->animals).animals.push_back(fish);

  Animal deer;
  deer.kind = AnimalDeer;
  deer.x = 20.5;
  deer.y = 20.5 + 2.0 + 4.5;  // 4.5 cells below once looked for two cells higher: not listed
  AnimalsOf(ca->animals).animals.push_back(deer);

  Animal mouse;
  mouse.kind = AnimalMouse;
  mouse.variant = 7;
  mouse.x = 19.0;
  mouse.y = 22.5;  // looked for at 20.5
  mouse.age = 0.5 * DayUnits;
  mouse.water = 0.05;
  mouse.food = 0.25;
  mouse.state = AnimalBrood;
  mouse.breedTime = 115000.0;
  mouse.underWaterTime = 2500.0;
  mouse.hungerTime = 100000.0;
  mouse.running = 1;
  AnimalsOf(ca->animals).animals.push_back(mouse);

  Animal bird;
  bird.kind = AnimalBird;
  bird.variant = -3;
  bird.x = 17.0;
  bird.y = 23.0;
  bird.age = 2.0 * DayUnits;
  bird.water = 0.1;
  bird.seedAmount = 0.2;
  bird.state = 42;
  bird.thirstTime = 30000.0;
  AnimalsOf(ca->animals).animals.push_back(bird);

  char fishLine[128], mouseLine[128], birdLine[128];
  std::snprintf(fishLine, sizeof fishLine, "Hecht (Weibchen): schwimmt, Alter 3.0 von %.1f Tagen\n",
                Animal::lifespan(AnimalFish, 1) / DayUnits);
  std::snprintf(mouseLine, sizeof mouseLine, "Rötelmaus (Männchen, jung): brütet, Alter 0.5 von %.1f Tagen\n",
                Animal::lifespan(AnimalMouse, 1) / DayUnits);
  std::snprintf(birdLine, sizeof birdLine, "Amsel (Männchen): springt, Alter 2.0 von %.1f Tagen\n",
                Animal::lifespan(AnimalBird, 1) / DayUnits);
  const std::string expected = std::string("Zelle: Wasser 0.0000, Chunk trocken\n") + fishLine +
                               "  Futter 50 %, Plankton hier 100 %, hat gelaicht\n"
                               "  Junge schlüpfen in 12.0 Stunden\n"
                               "  auf dem Trockenen, erstickt in 1.0 Stunden\n" +
                               mouseLine +
                               // need 0.1 x (0.75 x 0.5 + 0.25) = 0.0625 of which 0.05 is there
                               "  Wasser 80 %, Futter 25 %, ohne Bau, Samen und Insekten hier 100 %, flieht\n"
                               "  Junge kommen in 1.0 Stunden\n"
                               "  unter Wasser, ertrinkt in 0.5 Stunden\n"
                               "  verhungert in 4.0 Stunden\n" +
                               birdLine + "  Wasser 50 %, Futter 100 %, trägt einen Samen\n"
                               "  verdurstet in 6.0 Stunden\n" +
                               weather();
  EXPECT_EQ(info(20, 20), expected);
}

TEST(CellInfoLine, CutsOnlyBetweenWholeCharacters) {
  EXPECT_EQ(Utf8CutLength("abc", 5), 3u);
  EXPECT_EQ(Utf8CutLength("abc", 2), 2u);
  EXPECT_EQ(Utf8CutLength("a\xc3\xa4", 2), 1u);       // "aä" cut inside the ä
  EXPECT_EQ(Utf8CutLength("a\xc3\xa4" "b", 3), 3u);   // cut right after the ä
  EXPECT_EQ(Utf8CutLength("\xe2\x82\xac\xe2\x82\xac", 5), 3u);  // "€€"

  std::string odd(2, 'x');
  for (int i = 0; i < 200; ++i) odd += "\xc3\xa4";
  std::string out;
  AppendInfoLine(out, "%s", odd.c_str());
  EXPECT_EQ(out.size(), 254u + 1u) << "255 bytes would split an ä";
  EXPECT_EQ(out.back(), '\n');
  EXPECT_EQ(out.compare(0, 254, odd, 0, 254), 0);

  std::string even(1, 'x');
  for (int i = 0; i < 200; ++i) even += "\xc3\xa4";
  out.clear();
  AppendInfoLine(out, "%s", even.c_str());
  EXPECT_EQ(out.size(), 255u + 1u);

  out.clear();
  AppendInfoLine(out, "Zelle: %d", 7);
  EXPECT_EQ(out, "Zelle: 7\n");
}

}  // namespace
}  // namespace tn::test
