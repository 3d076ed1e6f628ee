// The README's glossary of the info: every German word that a cell's info, the Info tool's panel and the
// F5 line can print stands in its German column, read from the tables the texts are printed from.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "TestPaths.h"
#include "animals/AnimalInfoText.h"
#include "animals/AnimalKinds.h"
#include "ecology/fungi/FungusInfoText.h"
#include "ecology/plants/PlantInfoText.h"
#include "ecology/plants/PlantSpecies.h"
#include "ecology/snowice/SnowIceInfoText.h"
#include "ecology/soil/SoilInfoText.h"
#include "engine/TemperatureViewText.h"
#include "simulation/WorldInfoText.h"
#include "ui/hud/InfoToolText.h"
#include "world/core/WaterCoreInfoText.h"
#include "world/map/TileKind.h"
#include "world/pumps/PumpInfoText.h"

namespace {

// The letters beyond ASCII that German words use.
const char* const kGermanLetters[] = {"ä", "ö", "ü", "Ä", "Ö", "Ü", "ß"};

// Bytes of the letter at pos (0 when none stands there).
size_t LetterAt(const std::string& text, size_t pos) {
  if (pos >= text.size()) return 0;
  const unsigned char c = static_cast<unsigned char>(text[pos]);
  if (c < 0x80) return std::isalpha(c) ? 1 : 0;
  for (const std::string letter : kGermanLetters) {
    if (text.compare(pos, letter.size(), letter) == 0) return letter.size();
  }
  return 0;
}

bool LetterEndsAt(const std::string& text, size_t end) {
  if (end == 0) return false;
  if (LetterAt(text, end - 1) == 1) return true;
  return end >= 2 && LetterAt(text, end - 2) == 2;
}

// A word's characters: letters, and a hyphen between two letters ("Saat-Tile").
bool WordGoesOnAt(const std::string& text, size_t pos) {
  return LetterAt(text, pos) > 0 || (text[pos] == '-' && LetterEndsAt(text, pos) && LetterAt(text, pos + 1) > 0);
}

// The phrases of a text: its runs of words joined by single blanks. A printf conversion, a number, a unit
// or a punctuation mark ends a phrase.
std::vector<std::string> Phrases(const std::string& text) {
  static const std::regex conversion(R"(%[-+ #0]*[0-9]*(\.[0-9]+)?(hh|h|ll|l|z|j|t|L)?[diouxXfFeEgGaAcsp%]|°C)");
  const std::string plain = std::regex_replace(text, conversion, "|");
  std::vector<std::string> phrases;
  std::string phrase;
  bool joins = false;  // the last word is followed by one blank
  size_t pos = 0;
  while (pos < plain.size()) {
    if (LetterAt(plain, pos) > 0) {
      const size_t start = pos;
      while (pos < plain.size() && WordGoesOnAt(plain, pos)) pos += std::max<size_t>(LetterAt(plain, pos), 1);
      if (!joins && !phrase.empty()) phrases.push_back(phrase), phrase.clear();
      phrase += (phrase.empty() ? "" : " ") + plain.substr(start, pos - start);
      joins = pos + 1 < plain.size() && plain[pos] == ' ' && LetterAt(plain, pos + 1) > 0;
      if (joins) ++pos;
    } else {
      joins = false;
      ++pos;
    }
  }
  if (!phrase.empty()) phrases.push_back(phrase);
  return phrases;
}

// Whether the phrase stands in the text as whole words.
bool HasPhrase(const std::string& text, const std::string& phrase) {
  for (size_t at = text.find(phrase); at != std::string::npos; at = text.find(phrase, at + 1)) {
    const size_t end = at + phrase.size();
    const bool startsWord = !LetterEndsAt(text, at) && (at == 0 || text[at - 1] != '-');
    const bool endsWord = LetterAt(text, end) == 0 && (end >= text.size() || text[end] != '-');
    if (startsWord && endsWord) return true;
  }
  return false;
}

// The glossary's German column: the first cell of each table row from the line that opens the
// glossary to the next list or heading.
std::string GlossaryWords(const std::string& readme) {
  std::istringstream in(readme);
  std::string line, words;
  bool inside = false;
  while (std::getline(in, line)) {
    if (!inside) {
      inside = line.rfind("The words of a cell's information", 0) == 0;
      continue;
    }
    if (line.rfind("- ", 0) == 0 || line.rfind("#", 0) == 0) break;
    if (line.rfind("|", 0) == 0) words += line.substr(1, line.find('|', 1) - 1) + "\n";
  }
  return words;
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Every German text the info can print: the lines' texts, the names and words put into them.
std::vector<std::string> InfoTexts() {
  std::vector<std::string> texts;
  auto add = [&texts](const auto& table) { texts.insert(texts.end(), std::begin(table), std::end(table)); };
  add(tn::WaterCoreInfoText::kEveryText);
  add(tn::SnowIceInfoText::kEveryText);
  add(tn::SoilInfoText::kEveryText);
  add(tn::PlantInfoText::kEveryText);
  for (const PlantSpecies& species : PlantSpeciesTable) texts.push_back(species.germanName);
  add(tn::FungusInfoText::kEveryText);
  add(tn::FungusInfoText::kKindNames);
  add(tn::AnimalInfoText::kEveryText);
  add(AnimalStateGermanWord);
  for (int kind = 0; kind < AnimalKindCount; ++kind) {
    for (int variant = 0; variant < AnimalSpeciesCount[kind]; ++variant) {
      texts.push_back(AnimalSpeciesName(kind, variant));
    }
  }
  add(tn::PumpInfoText::kEveryText);
  add(tn::WorldInfoText::kEveryText);
  add(tn::InfoToolText::kEveryText);
  for (int kind = 0; kind < TileKindCount; ++kind) texts.push_back(TileKindDisplayName(kind));
  add(tn::TemperatureViewText::kEveryText);
  return texts;
}

TEST(InfoGlossary, PhrasesAreRunsOfWordsBetweenNumbersAndMarks) {
  const struct {
    const char* text;
    std::vector<std::string> phrases;
  } cases[] = {
      {"Sauerstoff: %.0f %% der Sättigung%s", {"Sauerstoff", "der Sättigung"}},
      {"Wetter: %.1f °C Lufttemperatur", {"Wetter", "Lufttemperatur"}},
      {"  Samen, wartet auf Wasser%s", {"Samen", "wartet auf Wasser"}},
      {" (Saat-Tile)", {"Saat-Tile"}},
      {"%sEbene %d: %s (%d)", {"Ebene"}},
      {"Wassertemperatur an (blau 0, tuerkis 4, rot 28 Grad)", {"Wassertemperatur an", "blau", "tuerkis", "rot", "Grad"}},
      {"Feld %d:%d   Zelle %d", {"Feld", "Zelle"}},
      {"stößt zu", {"stößt zu"}},
      {"", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(Phrases(c.text), c.phrases) << c.text;
}

TEST(InfoGlossary, APhraseCountsOnlyAsWholeWords) {
  const struct {
    const char* phrase;
    bool found;
  } cases[] = {
      {"Erde", true},         {"keine Erde", true},   {"Saat", false}, {"Pilz-Saat", true},
      {"Schlauch", false},    {"läuft über", true},   {"läuft", true}, {"über", true},
      {"Erde bis", false},
  };
  const std::string text = "keine Erde, Pilz-Saat | Schlauchende, läuft über";
  for (const auto& c : cases) EXPECT_EQ(HasPhrase(text, c.phrase), c.found) << c.phrase;
}

TEST(InfoGlossary, ReadmeExplainsEveryWordTheInfoShows) {
  const std::string glossary = GlossaryWords(ReadFile(tn::test::SourceDir() + "/README.md"));
  ASSERT_FALSE(glossary.empty()) << "no glossary found in README.md";
  std::string missing;
  for (const std::string& text : InfoTexts()) {
    for (const std::string& phrase : Phrases(text)) {
      if (!HasPhrase(glossary, phrase)) missing += "\n  " + phrase + "  (in \"" + text + "\")";
    }
  }
  EXPECT_EQ(missing, "") << "Missing from the glossary in README.md:" << missing;
}

}  // namespace
