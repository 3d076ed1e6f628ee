// Time series sizing, sampling and the CSV export with its flags.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "FileText.h"
#include "TestPaths.h"
#include "util/CorvanTime.h"

namespace {
using tn::test::ReadFileText;

// Drives one sample series through its life: CorvanSeriesInit sizes, clears or frees it, samples
// are added by hand or from the stopwatch, and the CSV export writes them to a file in dir_. The
// size argument steers Init: a positive size allocates, 0 frees, and -1 clears what is there. The
// fixture frees the series after each test.
class CorvanSeriesTest : public ::testing::Test {
 protected:
  // Size 0 releases the samples, so a test may end with the series in whatever size it needed.
  void TearDown() override {
    CorvanSeriesInit(&series_, 0);
  }
  // The capacity equals the number of values, so the export, which runs to the capacity, adds no
  // zeros. Init must come first because it resets count.
  void Fill(std::initializer_list<double> values) {
    CorvanSeriesInit(&series_, static_cast<int64_t>(values.size()));
    for (double value : values) series_.samples[series_.count++] = value;
  }
  CorvanSeries series_{};
  tn::test::TempFolder dir_{"corvan-series"};
};

TEST_F(CorvanSeriesTest, InitSizesZeroesAndFrees) {
  CorvanSeriesInit(&series_, 3);
  ASSERT_NE(series_.samples, nullptr);
  EXPECT_EQ(series_.capacity, 3u);
  EXPECT_EQ(series_.count, 0u);
  // The series is dirtied first, so the checks after -1 can show that samples and count are
  // cleared while the capacity of 3 stays.
  series_.samples[2] = 9.0;
  series_.count = 3;
  CorvanSeriesInit(&series_, -1);
  EXPECT_EQ(series_.capacity, 3u);
  EXPECT_EQ(series_.count, 0u);
  EXPECT_EQ(series_.samples[2], 0.0);
  CorvanSeriesInit(&series_, 0);
  EXPECT_EQ(series_.samples, nullptr);
  EXPECT_EQ(series_.capacity, 0u);
  // With nothing allocated, -1 has no size to keep and falls back to 100 samples.
  CorvanSeriesInit(&series_, -1);
  EXPECT_EQ(series_.capacity, 100u);
}

TEST_F(CorvanSeriesTest, AddTimeStopsAtCapacityWithRisingSamples) {
  EXPECT_NE(CorvanStopwatchStart(), 0);
  CorvanSeriesInit(&series_, 2);
  // Five calls meet a capacity of 2; the last three are dropped without writing past the end.
  for (int i = 0; i < 5; ++i) CorvanSeriesAddTime(&series_);
  EXPECT_EQ(series_.count, 2u);
  // Equal values are allowed, since two quick readings can fall on the same clock tick.
  EXPECT_LE(series_.samples[0], series_.samples[1]);
}

TEST_F(CorvanSeriesTest, CsvWithLineNumbersRelativeValuesAndShortLastLine) {
  Fill({1, 2, 3.5, 4, 5});
  std::string path = dir_.path() + "/times.csv";
  std::ofstream(path) << "old\n";
  EXPECT_EQ(CorvanSeriesWriteCsv(&series_, path.c_str(), 2,
                                 CorvanCsvRelative | CorvanCsvTruncate | CorvanCsvLineNumbers), 1);
  // Relative values start again at zero on each line: 3.5 and 4 give 0 and 0.5. The fifth value
  // stands alone on a short line, and the old content is gone.
  EXPECT_EQ(ReadFileText(path), "0;0.000000;1.000000\n1;0.000000;0.500000\n2;0.000000\n");
}

TEST_F(CorvanSeriesTest, CsvAppendsAbsoluteValuesAndCoversUnfilledSamples) {
  CorvanSeriesInit(&series_, 4);
  series_.samples[0] = 1.25;
  series_.count = 1;
  std::string path = dir_.path() + "/times.csv";
  std::ofstream(path) << "old\n";
  EXPECT_EQ(CorvanSeriesWriteCsv(&series_, path.c_str(), 3, 0), 1);
  // The export covers the capacity of 4 and not the count of 1, so three zeros follow 1.25. Three
  // per line leave one value for the last line.
  EXPECT_EQ(ReadFileText(path), "old\n1.250000;0.000000;0.000000\n0.000000\n");
}

TEST_F(CorvanSeriesTest, CsvWithZeroPerLineEndsAndLeavesTheFileAlone) {
  Fill({1, 2});
  std::string path = dir_.path() + "/times.csv";
  std::ofstream(path) << "kept\n";
  // The call must refuse before it opens the file, because the truncate flag would otherwise have
  // emptied it.
  EXPECT_EQ(CorvanSeriesWriteCsv(&series_, path.c_str(), 0, CorvanCsvTruncate), 0);
  EXPECT_EQ(ReadFileText(path), "kept\n");
}

TEST_F(CorvanSeriesTest, CsvReportsAFileThatCannotBeOpened) {
  Fill({1});
  EXPECT_EQ(CorvanSeriesWriteCsv(&series_, (dir_.path() + "/no/such/folder.csv").c_str(), 1, 0), 0);
}
}  // namespace
