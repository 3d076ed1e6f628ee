// Screenplay files: word splitting, the step table, argument checks, the tool shorthand and line errors.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "screenplay/DemoRunner.h"
#include "FakeDemoHost.h"
#include "ParamText.h"
#include "TestPaths.h"

namespace {
using Words = std::vector<std::string>;

// Checks how screenplay text becomes a list of steps, from single words up to whole files. The
// first tests call the helpers for words, numbers, buttons and keys directly. The later ones go
// through Parse, which runs a fresh DemoRunner over a text and returns the outcome, the steps and
// the error together, so cases cannot influence each other. Two tests keep one runner over several
// calls instead, to see that old steps and errors are dropped.
struct Parsed {
  bool ok;
  std::vector<DemoStep> steps;
  std::string error;
};

// The steps are returned by value because the runner is gone when the function ends.
Parsed Parse(const std::string& text) {
  DemoRunner runner(std::make_unique<FakeDemoHost>());
  const bool ok = runner.parse(text);
  return {ok, runner.steps(), runner.errorText};
}
}  // namespace

// A quote opens a quoted word only at the start of a word, so a"b c" falls apart at the blank. The
// closing quote ends the word even without a blank after it, which makes "1"2 two words. Inside
// quotes a backslash before a quote yields the bare quote; other backslashes stay as written, and
// a doubled one stays double.
TEST(ScreenplayWords, BlanksQuotesAndEscapes) {
  struct Case {
    std::string line;
    Words words;
  } cases[] = {
      {"", {}},
      {" \t \r", {}},
      {"  wait\t 1 \r", {"wait", "1"}},
      {"scene \"Der See im Herbst\"", {"scene", "Der See im Herbst"}},
      {R"(type "a\"b")", {"type", "a\"b"}},
      {R"(type "a\\b")", {"type", R"(a\\b)"}},
      {R"(type "a\\")", {"type", R"(a\\)"}},
      {R"(type "a\b")", {"type", R"(a\b)"}},
      {"wait \"1\"2", {"wait", "1", "2"}},
      {"cmd \"\"", {"cmd", ""}},
      {"a\"b c\"", {"a\"b", "c\""}},
  };
  for (const Case& c : cases) {
    auto words = SplitScreenplayWords(c.line);
    // Must stop here on failure, since the next line dereferences the result.
    ASSERT_TRUE(words.has_value()) << c.line;
    EXPECT_EQ(*words, c.words) << c.line;
  }
  EXPECT_FALSE(SplitScreenplayWords("scene \"offen").has_value());
  // The last quote is escaped and belongs to the text, so the word is never closed.
  EXPECT_FALSE(SplitScreenplayWords(R"(scene "ends in escape\")").has_value());
}

TEST(ScreenplayNumbers, DecimalNumbersNotBelowZero) {
  // Leading blanks and a plus sign are accepted, and -0 passes because it is not below zero.
  const std::pair<const char*, double> good[] = {{"0", 0},   {"1.5", 1.5}, {"2e-1", 0.2},  {"+3", 3},
                                                  {".5", 0.5}, {"-0", 0},    {" 150", 150}, {"\t 2.5", 2.5}};
  for (auto [word, expected] : good) {
    double value = -1;
    EXPECT_TRUE(ParseDemoNumber(word, &value)) << word;
    EXPECT_DOUBLE_EQ(value, expected) << word;
  }
  // Trailing blanks, hexadecimal, overflow and non-finite values are refused, although strtod
  // alone would read a number from several of them.
  for (const char* word : {"", "1,5", "1.5s", "-1", "nan", "inf", "1e999", "1 ", " ", " -1", "0x10", "abc"}) {
    // The 7 shows that a refused word leaves the caller's value alone.
    double value = 7;
    EXPECT_FALSE(ParseDemoNumber(word, &value)) << word;
    EXPECT_EQ(value, 7) << word;
  }
}

TEST(ScreenplayNumbers, IntegersFillTheWordAndFitThirtyTwoBits) {
  // Leading blanks count as strtol reads them; anything after the digits does not.
  const std::pair<const char*, int32_t> good[] = {{"0", 0},   {"-5", -5},     {"+12", 12}, {"2147483647", 2147483647},
                                                   {" 4", 4}, {"\t -7", -7}, {"\v+3", 3}};
  for (auto [word, expected] : good) {
    int32_t value = 0;
    EXPECT_TRUE(ParseDemoInteger(word, &value)) << word;
    EXPECT_EQ(value, expected) << word;
  }
  // 2147483648 is one above the largest 32-bit value. The target is null here, so a refused word
  // must not be written anywhere.
  for (const char* word : {"", "10.5", "1e3", "12px", "2147483648", "-99999999999", "4 ", " ", " +", "+ 4",
                           " 2147483648"})
    EXPECT_FALSE(ParseDemoInteger(word, nullptr)) << word;
}

TEST(ScreenplayButtons, LeftMiddleRightAndTheDefault) {
  // No argument means the left button, and a second word is ignored here; the parser refuses it
  // earlier by its argument count.
  const std::pair<Words, uint8_t> good[] = {{{}, 1}, {{"left"}, 1}, {{"middle"}, 2}, {{"right"}, 3}, {{"right", "x"}, 3}};
  for (const auto& [args, expected] : good) {
    uint8_t button = 0;
    EXPECT_TRUE(ParseMouseButton(args, &button));
    EXPECT_EQ(button, expected);
  }
  uint8_t button = 0;
  EXPECT_FALSE(ParseMouseButton({"Left"}, &button));
  // An empty word is not the same as no word and gets no default.
  EXPECT_FALSE(ParseMouseButton({""}, &button));
}

// Known prefixes are taken off the front one by one, and the rest must be an SDL key name. So
// "ctrl++" leaves "+", while "a+" fails because "a" is no prefix and "ctrl+" fails because no key
// remains. Prefixes are case-sensitive.
TEST(ScreenplayKeys, ModifierPrefixesAndSdlKeyNames) {
  struct Case {
    const char* word;
    SDL_Keycode key;
    uint16_t modifiers;
  } good[] = {
      {"ctrl+s", SDLK_s, KMOD_LCTRL},
      {"shift+F1", SDLK_F1, KMOD_LSHIFT},
      {"+", SDLK_PLUS, 0},
      {"ctrl++", SDLK_PLUS, KMOD_LCTRL},
      {"ctrl+alt+shift+Return", SDLK_RETURN, KMOD_LCTRL | KMOD_LALT | KMOD_LSHIFT},
      {"Escape", SDLK_ESCAPE, 0},
  };
  for (const Case& c : good) {
    SDL_Keycode key = SDLK_UNKNOWN;
    // Starts with all bits set, so that the expected 0 must really have been written.
    uint16_t modifiers = 0xffff;
    EXPECT_TRUE(ParseKeyName(c.word, &key, &modifiers)) << c.word;
    EXPECT_EQ(key, c.key) << c.word;
    EXPECT_EQ(modifiers, c.modifiers) << c.word;
  }
  for (const char* word : {"Ctrl+s", "a+", "meta+a", "NoSuchKey", "", "ctrl+"}) {
    SDL_Keycode key = SDLK_UNKNOWN;
    uint16_t modifiers = 0;
    EXPECT_FALSE(ParseKeyName(word, &key, &modifiers)) << word;
  }
}

// The text, the argument list, DemoStepKind and kDemoStepTable must all have the same order,
// because the loop uses one index for all four. Each step stands on its own line, hence line i +
// 1. A new step word needs an entry in each of them and a higher count.
TEST(ScreenplayParser, EveryStepWordWithItsKindArgumentsAndLine) {
  const std::string text =
      "scene \"Am Ufer\"\nwait 1.5\nmove 10 20 0\nmove_tile 3 4\nmove_tool Boden 1\nmove_menu Erde\n"
      "mouse_speed 250\nclick right\nmouse_down\nmouse_up middle\nwheel -3\nkey ctrl+s\ntype \"hallo welt\"\n"
      "cmd \"stat water\"\ncamera 100 40 2\nzoom 150\nfinish\n";
  Parsed parsed = Parse(text);
  ASSERT_TRUE(parsed.ok) << parsed.error;
  // Stops before the loop could index past the end of a shorter list.
  ASSERT_EQ(parsed.steps.size(), 17u);
  const Words args[17] = {{"Am Ufer"}, {"1.5"}, {"10", "20", "0"}, {"3", "4"}, {"Boden", "1"}, {"Erde"}, {"250"},
                          {"right"},   {},      {"middle"},        {"-3"},      {"ctrl+s"},      {"hallo welt"},
                          {"stat water"}, {"100", "40", "2"}, {"150"}, {}};
  for (int i = 0; i < 17; ++i) {
    EXPECT_EQ(parsed.steps[i].kind, static_cast<DemoStepKind>(i)) << i;
    EXPECT_EQ(parsed.steps[i].args, args[i]) << i;
    EXPECT_EQ(parsed.steps[i].line, i + 1) << i;
    EXPECT_EQ(parsed.steps[i].kind, kDemoStepTable[i].kind);
  }
  EXPECT_EQ(parsed.error, "");
}

TEST(ScreenplayParser, BlankLinesCommentsAndLineEnds) {
  // The quotes in these comments are closed on purpose: comment lines are split into words too,
  // and an unclosed quote in one is an error.
  for (const char* text : {"", "\n", "\n\n   \t\n", "# Rundgang\n#x \"y\"z\n  # eingerückt\n", "\r\n\r\n"}) {
    Parsed parsed = Parse(text);
    EXPECT_TRUE(parsed.ok) << text;
    EXPECT_TRUE(parsed.steps.empty()) << text;
  }
  // A carriage return before the line feed and a last line without a line feed.
  Parsed parsed = Parse("wait 1\r\n\nmove 1 2\r\nwait 3");
  ASSERT_TRUE(parsed.ok) << parsed.error;
  ASSERT_EQ(parsed.steps.size(), 3u);
  EXPECT_EQ(parsed.steps[1].args, (Words{"1", "2"}));
  EXPECT_EQ(parsed.steps[1].line, 3);
  EXPECT_EQ(parsed.steps[2].line, 4);
  // "#" as a later word is an argument.
  parsed = Parse("scene #1");
  ASSERT_TRUE(parsed.ok);
  EXPECT_EQ(parsed.steps[0].args, Words{"#1"});
}

TEST(ScreenplayParser, ToolShorthandExpandsWithTheLineNumber) {
  Parsed parsed = Parse("\n\ntool Boden\ntool Boden Erde\ntool Tiere Vögel Amsel\n");
  ASSERT_TRUE(parsed.ok) << parsed.error;
  using K = DemoStepKind;
  const std::vector<std::pair<K, Words>> expected = {
      {K::MoveTool, {"Boden"}}, {K::Click, {}},                                                       // line 3
      {K::MoveTool, {"Boden"}}, {K::Click, {}}, {K::MoveMenu, {"Erde"}}, {K::Click, {}},            // line 4
      {K::MoveTool, {"Tiere"}}, {K::Click, {}}, {K::MoveMenu, {"Vögel"}}, {K::MoveMenu, {"Amsel"}}, {K::Click, {}}};
  // Each step made from a shorthand carries the line of the tool word, so later messages can point
  // there.
  const int lines[] = {3, 3, 4, 4, 4, 4, 5, 5, 5, 5, 5};
  ASSERT_EQ(parsed.steps.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(parsed.steps[i].kind, expected[i].first) << i;
    EXPECT_EQ(parsed.steps[i].args, expected[i].second) << i;
    EXPECT_EQ(parsed.steps[i].line, lines[i]) << i;
  }
}

struct ParseErrorCase {
  std::string text;
  std::string error;
};
// googletest finds this overload by the argument's type when it prints a case, so it has to stay
// in the namespace of ParseErrorCase.
void PrintTo(const ParseErrorCase& c, std::ostream* out) { *out << tn::test::Quoted(c.text); }

class ScreenplayParseErrors : public ::testing::TestWithParam<ParseErrorCase> {};

// Steps before the faulty line are dropped as well, so a half-read screenplay cannot be played.
TEST_P(ScreenplayParseErrors, NameTheLineAndKeepNoStep) {
  Parsed parsed = Parse(GetParam().text);
  EXPECT_FALSE(parsed.ok);
  EXPECT_EQ(parsed.error, GetParam().error);
  EXPECT_TRUE(parsed.steps.empty());
}

// Each text has one fault, and the message names its line, counted from 1. The argument count is
// checked before the values: wait "1"2 has two arguments and fails on the count, not on the time.
// The last word of a move is a time, so "move 1 2 x" reports that and not a coordinate. Text for
// type is limited in bytes, not letters: sixteen two-byte letters make 32 bytes and are refused
// just like 32 plain characters.
INSTANTIATE_TEST_SUITE_P(
    Table, ScreenplayParseErrors,
    ::testing::Values(
        ParseErrorCase{"scene \"offen", "Zeile 1: Anführungszeichen nicht geschlossen"},
        ParseErrorCase{"wait 1\n# \"Kommentar", "Zeile 2: Anführungszeichen nicht geschlossen"},
        ParseErrorCase{"springen 3", "Zeile 1: unbekannter Befehl springen"},
        ParseErrorCase{"Wait 1", "Zeile 1: unbekannter Befehl Wait"},
        ParseErrorCase{"\n\ntool", "Zeile 3: falsche Anzahl Argumente für tool"},
        ParseErrorCase{"tool a b c d", "Zeile 1: falsche Anzahl Argumente für tool"},
        ParseErrorCase{"wait", "Zeile 1: falsche Anzahl Argumente für wait"},
        ParseErrorCase{"wait \"1\"2", "Zeile 1: falsche Anzahl Argumente für wait"},
        ParseErrorCase{"move 1", "Zeile 1: falsche Anzahl Argumente für move"},
        ParseErrorCase{"finish now", "Zeile 1: falsche Anzahl Argumente für finish"},
        ParseErrorCase{"click left right", "Zeile 1: falsche Anzahl Argumente für click"},
        ParseErrorCase{"wait -1", "Zeile 1: ungültige Zeit"},
        ParseErrorCase{"wait 1,5", "Zeile 1: ungültige Zeit"},
        ParseErrorCase{"wait 2s", "Zeile 1: ungültige Zeit"},
        ParseErrorCase{"move 1 2 x", "Zeile 1: ungültige Zeit"},
        ParseErrorCase{"move_tool Boden schnell", "Zeile 1: ungültige Zeit"},
        ParseErrorCase{"move 10.5 20", "Zeile 1: ungültige Koordinate"},
        ParseErrorCase{"move_tile 1 zwei", "Zeile 1: ungültige Koordinate"},
        ParseErrorCase{"camera 5000000000 1", "Zeile 1: ungültige Koordinate"},
        ParseErrorCase{"mouse_speed 0", "Zeile 1: ungültige Geschwindigkeit"},
        ParseErrorCase{"click links", "Zeile 1: unbekannte Maustaste links"},
        ParseErrorCase{"mouse_up Right", "Zeile 1: unbekannte Maustaste Right"},
        ParseErrorCase{"wheel 1.5", "Zeile 1: ungültige Schrittzahl"},
        ParseErrorCase{"key Ctrl+s", "Zeile 1: unbekannte Taste Ctrl+s"},
        ParseErrorCase{"type 0123456789012345678901234567890X", "Zeile 1: Text zu lang"},
        ParseErrorCase{"type \"\xc3\xa4\xc3\xa4\xc3\xa4\xc3\xa4\xc3\xa4\xc3\xa4\xc3\xa4\xc3\xa4\xc3\xa4\xc3\xa4"
                       "\xc3\xa4\xc3\xa4\xc3\xa4\xc3\xa4\xc3\xa4\xc3\xa4\"",
                       "Zeile 1: Text zu lang"},
        ParseErrorCase{"zoom 0", "Zeile 1: ungültiger Zoom"},
        ParseErrorCase{"zoom \"150 \"", "Zeile 1: ungültiger Zoom"},
        ParseErrorCase{"wheel \"2 \"", "Zeile 1: ungültige Schrittzahl"},
        ParseErrorCase{"wait 1\nwait 1\nwait 1\nwait 1\nwait 1\nwait 1\nwait 1\nwait 1\nwait 1\nwait 1\nwait 1\nwait x\n",
                       "Zeile 12: ungültige Zeit"}));

// These sit just inside the limits of the error table: 31 bytes of text, the smallest 32-bit
// integer, a time of 0 and small positive values for zoom and speed. Quoting lets a number keep
// its leading blanks, which are accepted, unlike trailing ones.
TEST(ScreenplayParser, EdgeValuesThatPass) {
  for (const char* text : {"wait 0", "move 10 20 0", "move -5 20", "type 0123456789012345678901234567890",
                           "key +", "key shift+F1", "wheel -2147483648", "zoom 0.5", "mouse_speed 1e-3",
                           "zoom \" 150\"", "wheel \" -2\"", "camera \" 30\" \"\t28\" \" 1.5\""}) {
    Parsed parsed = Parse(text);
    EXPECT_TRUE(parsed.ok) << text << ": " << parsed.error;
    EXPECT_EQ(parsed.steps.size(), 1u) << text;
  }
}

// A second parse on the same runner must clear the old error and must not append to the steps.
TEST(ScreenplayParser, ParsingAgainStartsAfresh) {
  DemoRunner runner(std::make_unique<FakeDemoHost>());
  EXPECT_FALSE(runner.parse("wait 1\nwarte 2"));
  EXPECT_EQ(runner.errorText, "Zeile 2: unbekannter Befehl warte");
  EXPECT_TRUE(runner.parse("wait 1"));
  EXPECT_EQ(runner.errorText, "");
  EXPECT_EQ(runner.steps().size(), 1u);
}

TEST(ScreenplayParser, LoadReadsTheFileOrNamesIt) {
  namespace fs = std::filesystem;
  const fs::path dir = tn::test::MakeTempDir("tn-play");
  const fs::path file = dir / "kurz.demo";
  // Binary mode keeps the carriage return as written. The stream is a temporary, so the file is
  // flushed and closed at the end of this statement, before load opens it.
  std::ofstream(file, std::ios::binary) << "scene \"Grüße\"\r\nfinish";
  DemoRunner runner(std::make_unique<FakeDemoHost>());
  ASSERT_TRUE(runner.load(file.string())) << runner.errorText;
  ASSERT_EQ(runner.steps().size(), 2u);
  EXPECT_EQ(runner.steps()[0].args[0], "Grüße");

  const std::string missing = (dir / "fehlt.demo").string();
  // The same runner held two steps from the good file, so this also shows that a failed load
  // discards them.
  EXPECT_FALSE(runner.load(missing));
  EXPECT_EQ(runner.errorText, "Drehbuch nicht lesbar: " + missing);
  EXPECT_TRUE(runner.steps().empty());
  fs::remove_all(dir);
}
