// The flow settings: defaults, atof-like reading, and refusal of values that would break the flow.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "ParamText.h"
#include "world/flow/FlowTuning.h"

namespace {

// Every variable that the settings read belongs in this list. One left out would keep a value from
// the caller's shell and could make the test of the defaults fail.
const char* const kNames[] = {"TN_HEADSTAB", "TN_MOMENTUM", "TN_MOMCONF", "TN_VISC", "TN_DEADBAND"};

class FlowTuningEnv : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* name : kNames) unsetenv(name);
  }
  // Clearing again afterwards keeps a test's values from reaching later tests in the same process.
  void TearDown() override { SetUp(); }
};

// The expected values follow the order of kNames and are compared exactly.
void ExpectTuning(const FlowTuning& tuning, float headStabilisation, float momentum, float confinedMomentum,
                  float viscosity, float deadBand) {
  EXPECT_EQ(tuning.headStabilisation, headStabilisation);
  EXPECT_EQ(tuning.momentum, momentum);
  EXPECT_EQ(tuning.confinedMomentum, confinedMomentum);
  EXPECT_EQ(tuning.viscosity, viscosity);
  EXPECT_EQ(tuning.deadBand, deadBand);
}

TEST_F(FlowTuningEnv, UnsetVariablesGiveTheDefaults) {
  ExpectTuning(InitFlowTuning(), 0.3f, 0.99f, 0.5f, 0.1f, 0.0001f);
}

struct EnvCase {
  const char* text;
  float expected;
};

// Deriving from the fixture clears the environment around every single case.
class EnvFloatCases : public FlowTuningEnv, public ::testing::WithParamInterface<EnvCase> {};
// GoogleTest finds this overload by the argument's type and shows the text instead of the struct's
// raw bytes.
void PrintTo(const EnvCase& c, std::ostream* out) { *out << tn::test::Quoted(c.text); }

// The range 0 to 1 includes both ends. A value outside it gives the fallback 0.99 and is not
// clamped: "1.5" does not become 1.
TEST_P(EnvFloatCases, ReadsOrFallsBack) {
  setenv("TN_MOMENTUM", GetParam().text, 1);
  EXPECT_EQ(EnvFloat("TN_MOMENTUM", 0.99f, 0.0f, 1.0f), GetParam().expected) << GetParam().text;
}

INSTANTIATE_TEST_SUITE_P(Values, EnvFloatCases,
                         ::testing::Values(EnvCase{"0.5", 0.5f}, EnvCase{"0", 0.0f}, EnvCase{"1", 1.0f},
                                           EnvCase{"abc", 0.0f},      // no number reads as 0, as atof
                                           EnvCase{"0.25xyz", 0.25f},  // the leading number counts
                                           EnvCase{"nan", 0.99f}, EnvCase{"inf", 0.99f}, EnvCase{"-inf", 0.99f},
                                           EnvCase{"1e40", 0.99f},  // beyond float: infinite
                                           EnvCase{"-0.1", 0.99f}, EnvCase{"1.5", 0.99f}));

// A refused value leaves the default in place, so -0.3 gives 0.3 and not 0.
TEST_F(FlowTuningEnv, NegativeHeadStabilisationAndDeadBandAreRefused) {
  setenv("TN_HEADSTAB", "-0.3", 1);
  setenv("TN_DEADBAND", "-1e-4", 1);
  ExpectTuning(InitFlowTuning(), 0.3f, 0.99f, 0.5f, 0.1f, 0.0001f);
}

// Each value differs from its default, so a variable that was not read would show. The zeros check
// that 0 counts as a setting, not as unset.
TEST_F(FlowTuningEnv, ValidValuesAreTakenForEverySetting) {
  setenv("TN_HEADSTAB", "0.6", 1);
  setenv("TN_MOMENTUM", "0", 1);
  setenv("TN_MOMCONF", "0.25", 1);
  setenv("TN_VISC", "0", 1);
  setenv("TN_DEADBAND", "0.001", 1);
  ExpectTuning(InitFlowTuning(), 0.6f, 0.0f, 0.25f, 0.0f, 0.001f);
}

}  // namespace
