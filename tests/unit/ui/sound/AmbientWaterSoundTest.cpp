// The water sound through a recording mixer: time steps, weights and panning of emitters, the loop's start and
// stop, and which drips play on which channel.
#include <gtest/gtest.h>

#include <SDL_mixer.h>

#include <cmath>
#include <string>
#include <vector>

#include "SoundFakes.h"
#include "ui/sound/AmbientWaterSound.h"

namespace tn::test {
namespace {

using Calls = std::vector<std::string>;

// The view every test listens to: cells 100..300 x 50..150, so half a view is 100 by 50 cells.
constexpr int kX0 = 100, kY0 = 50, kWidth = 200, kHeight = 100;

// The smoothed loop level after one update of dt seconds with `total` loudness heard.
double NextLevel(double level, double total, double dt) {
  const double target = 1.0 - std::exp(-total / dt / 40.0);
  const double tau = target > level ? 0.4 : 1.2;
  return level + (target - level) * (1.0 - std::exp(-dt / tau));
}

// A water sound with stand-in sounds (never played for real) on the recording mixer.
class WaterSound : public ::testing::Test {
 protected:
  void SetUp() override {
    sound.mixer = &mixer;
    sound.splashLoop = &chunks[0];
    sound.dripWater = {&chunks[1], &chunks[2], &chunks[3]};
    sound.dripGround = {&chunks[4], &chunks[5]};
    sound.active = true;
  }
  // The stand-ins must not reach Mix_FreeChunk.
  void TearDown() override {
    sound.splashLoop = nullptr;
    sound.dripWater.clear();
    sound.dripGround.clear();
  }
  void update(std::vector<SoundEmitter> emitters, uint32_t now) {
    simulation.next = std::move(emitters);
    mixer.now = now;
    sound.update(&simulation, kX0, kY0, kWidth, kHeight);
  }

  Mix_Chunk chunks[6]{};
  RecordingMixer mixer;
  EmitterSimulation simulation;
  AmbientWaterSound sound;
};

TEST_F(WaterSound, TheTimeStepIsLimitedToAQuarterAndAThousandthOfASecond) {
  update({Stream(200, 100, 0.5f)}, 60000);  // a minute after the start: 0.25 s
  const double first = NextLevel(0.0, 0.5, 0.25);
  EXPECT_DOUBLE_EQ(sound.loopLevel, first);
  EXPECT_EQ(sound.lastUpdate, 60000u);
  EXPECT_EQ(mixer.takeCalls(), (Calls{"volume 8 0", "play 8 -1", "volume 8 1", "pan 8 254 254"}));

  update({Stream(200, 100, 0.5f)}, 60000);  // at once again: 0.001 s
  const double second = NextLevel(first, 0.5, 0.001);
  EXPECT_DOUBLE_EQ(sound.loopLevel, second);
  EXPECT_GT(second, first);

  update({}, 60100);  // silence fades more slowly
  EXPECT_DOUBLE_EQ(sound.loopLevel, second * std::exp(-0.1 / 1.2));
  EXPECT_EQ(simulation.takes, 3);
}

TEST_F(WaterSound, EmittersAreWeightedByTheirDistanceOutsideTheView) {
  struct Case {
    int x, y;
    double weight, p;
  };
  const Case cases[] = {
      {200, 100, 1.0, 0.0},   // the view's centre
      {100, 60, 1.0, -1.0},   // left edge
      {300, 60, 1.0, 1.0},    // right edge
      {260, 150, 1.0, 0.6},   // bottom edge
      {50, 100, 0.5, -1.0},   // a quarter view left of it
      {200, 175, 0.5, 0.0},   // a quarter view below
      {350, 170, 0.5, 1.0},   // beyond a corner: the larger distance counts
      {0, 100, 0.0, 0.0},     // half a view left: not heard
      {200, 0, 0.0, 0.0},     // half a view above: not heard
      {200, 210, 0.0, 0.0},   // more than half a view below
  };
  for (const Case& c : cases) {
    AmbientWaterSound heard;
    heard.mixer = &mixer;
    heard.active = true;  // no loop: only the levels are looked at
    simulation.next = {Stream(c.x, c.y, 1.0f)};
    mixer.now = 1000;
    heard.update(&simulation, kX0, kY0, kWidth, kHeight);
    const double total = 1.0 * c.weight;
    EXPECT_DOUBLE_EQ(heard.loopLevel, NextLevel(0.0, total, 0.25)) << c.x << "," << c.y;
    EXPECT_DOUBLE_EQ(heard.pan, c.p * (1.0 - std::exp(-0.25 / 0.4))) << c.x << "," << c.y;
  }
}

TEST_F(WaterSound, AnEmptyViewHearsNothing) {
  simulation.next = {Stream(0, 0, 1.0f), Drop(0, 0, 1.0f, true)};
  mixer.now = 1000;
  sound.update(&simulation, 0, 0, 0, 0);
  EXPECT_EQ(sound.loopLevel, 0.0);
  EXPECT_TRUE(mixer.takeCalls().empty());
}

TEST_F(WaterSound, PanningGivesFullVolumeInTheMiddleAndHalfOnTheFarSide) {
  struct Case {
    double p;
    int left, right;
  };
  for (const Case& c : {Case{1.0, 127, 254}, Case{-1.0, 254, 127}, Case{0.0, 254, 254}, Case{0.5, 190, 254},
                        Case{-0.25, 254, 222}}) {
    int left = -1, right = -1;
    AmbientWaterSound::Panning(c.p, left, right);
    EXPECT_EQ(left, c.left) << c.p;
    EXPECT_EQ(right, c.right) << c.p;
  }
}

TEST_F(WaterSound, TheLoopIsPannedOnlyWhenItMovedByATwentieth) {
  sound.pan = 1.0;
  update({Stream(300, 100, 1.0f)}, 1000);
  EXPECT_EQ(mixer.takeCalls(), (Calls{"volume 8 0", "play 8 -1", "volume 8 2", "pan 8 127 254"}));
  update({Stream(300, 100, 1.0f)}, 1100);
  EXPECT_EQ(mixer.takeCalls(), (Calls{"volume 8 4"}));
  // Heard from the centre, the loop swings back towards the middle.
  update({Stream(200, 100, 1.0f)}, 1200);
  EXPECT_EQ(mixer.takeCalls(), (Calls{"volume 8 5", "pan 8 155 254"}));
  EXPECT_EQ(sound.lastPanStep, 16);
}

TEST_F(WaterSound, TheLoopStartsAndStopsAtItsTwoLevelsAndARestartIsPannedAgain) {
  sound.pan = 1.0;
  update({Stream(300, 100, 1.0f)}, 1000);
  ASSERT_TRUE(sound.loopPlaying);
  mixer.takeCalls();

  // Between the two levels a playing loop keeps playing, then stops below the lower one.
  sound.loopLevel = 0.0021;
  update({}, 1001);
  EXPECT_TRUE(sound.loopPlaying);
  EXPECT_EQ(mixer.takeCalls(), (Calls{"volume 8 0"}));
  update({}, 1251);
  EXPECT_FALSE(sound.loopPlaying);
  EXPECT_EQ(mixer.takeCalls(), (Calls{"halt 8"}));

  // A stopped loop stays stopped until the level is above the upper one.
  sound.loopLevel = 0.004;
  update({}, 1252);
  EXPECT_TRUE(mixer.takeCalls().empty());
  // The channel lost its panning when the loop stopped: the new start sets it although the pan did not move.
  update({Stream(300, 100, 1.0f)}, 1452);
  EXPECT_EQ(mixer.takeCalls(), (Calls{"volume 8 0", "play 8 -1", "volume 8 2", "pan 8 127 254"}));
}

TEST_F(WaterSound, ALoopThatCannotStartIsTriedAgainAtTheNextUpdate) {
  mixer.refusePlay = true;
  update({Stream(200, 100, 1.0f)}, 1000);
  EXPECT_FALSE(sound.loopPlaying);
  EXPECT_EQ(mixer.takeCalls(), (Calls{"volume 8 0", "play 8 -1"}));
  mixer.refusePlay = false;
  update({Stream(200, 100, 1.0f)}, 1100);
  EXPECT_TRUE(sound.loopPlaying);
  EXPECT_EQ(mixer.takeCalls(), (Calls{"volume 8 0", "play 8 -1", "volume 8 4", "pan 8 254 254"}));
}

TEST_F(WaterSound, DripsTakeChannelNineThenTenThenNone) {
  sound.splashLoop = nullptr;  // the drips alone
  // The drop is the candidate, sound 1, volume factor 0.8, the next drip after 350 ms.
  mixer.randoms = {0, 1, 16384, 0};
  update({Drop(200, 100, 1.0f, true)}, 1000);
  EXPECT_EQ(mixer.takeCalls(), (Calls{"volume 9 31", "pan 9 254 254", "play 9 0"}));
  EXPECT_EQ(mixer.played.back(), sound.dripWater[1]);
  EXPECT_EQ(sound.dropsPlayed, 1);
  EXPECT_EQ(sound.nextDripTime, 1350u);

  // Too early for the next drip.
  mixer.randoms = {0, 0, 0, 0};
  update({Drop(200, 100, 1.0f, true)}, 1349);
  EXPECT_TRUE(mixer.takeCalls().empty());

  // Channel 9 still plays: the next drip goes to 10; the same sound index moves on to the next sound.
  mixer.randoms = {0, 1, 32767, 32767};
  update({Drop(300, 100, 1.0f, true)}, 1350);
  EXPECT_EQ(mixer.takeCalls(), (Calls{"volume 10 38", "pan 10 127 254", "play 10 0"}));
  EXPECT_EQ(mixer.played.back(), sound.dripWater[2]);
  EXPECT_EQ(sound.lastDrip, 2);
  EXPECT_EQ(sound.nextDripTime, 1350u + 1349u);

  // Both play: the request is dropped and the time of the next drip stays.
  mixer.randoms = {0, 0, 0, 0};
  update({Drop(200, 100, 1.0f, true)}, 5000);
  EXPECT_TRUE(mixer.takeCalls().empty());
  EXPECT_EQ(sound.dropsPlayed, 2);
  EXPECT_EQ(sound.nextDripTime, 2699u);

  // One finished: channel 9 is free again.
  mixer.busy.erase(9);
  update({Drop(200, 100, 1.0f, true)}, 5001);
  EXPECT_EQ(mixer.takeCalls(), (Calls{"volume 9 23", "pan 9 254 254", "play 9 0"}));
}

TEST_F(WaterSound, TheDripListFollowsTheLanding) {
  sound.splashLoop = nullptr;
  uint32_t now = 1000;
  auto dripFor = [&](const SoundEmitter& drop) {
    mixer.busy.clear();
    mixer.played.clear();
    mixer.randoms = {0, 0, 0, 0};
    sound.lastDrip = -1;
    now += 2000;
    update({drop}, now);
    return mixer.played.empty() ? nullptr : mixer.played.back();
  };
  EXPECT_EQ(dripFor(Drop(200, 100, 1.0f, true)), sound.dripWater[0]);
  EXPECT_EQ(dripFor(Drop(200, 100, 1.0f, false)), sound.dripGround[0]);
  sound.dripGround.clear();
  EXPECT_EQ(dripFor(Drop(200, 100, 1.0f, false)), sound.dripWater[0]);
  sound.dripWater = {&chunks[1]};
  // With one sound the same sound repeats.
  EXPECT_EQ(dripFor(Drop(200, 100, 1.0f, true)), sound.dripWater[0]);
  sound.lastDrip = 0;
  mixer.busy.clear();
  mixer.randoms = {0, 0, 0, 0};
  now += 2000;
  update({Drop(200, 100, 1.0f, true)}, now);
  EXPECT_EQ(mixer.played.back(), sound.dripWater[0]);
}

TEST_F(WaterSound, EachDropIsChosenInProportionToItsWeight) {
  sound.splashLoop = nullptr;
  // The second drop (weight 0.5, at the far left) wins against the first (weight 1) when r < 1/3.
  const std::vector<SoundEmitter> drops = {Drop(200, 100, 1.0f, true), Drop(50, 100, 1.0f, true)};
  mixer.randoms = {0, 10922, 0, 0, 0};
  update(drops, 1000);
  EXPECT_EQ(mixer.takeCalls(), (Calls{"volume 9 12", "pan 9 254 127", "play 9 0"}));
  mixer.busy.clear();
  mixer.randoms = {0, 10923, 0, 0, 0};
  update(drops, 3000);
  EXPECT_EQ(mixer.takeCalls(), (Calls{"volume 9 23", "pan 9 254 254", "play 9 0"}));
}

TEST_F(WaterSound, NoDripWhileTheLoopIsLoudAndNoneFromStreams) {
  update({Stream(200, 100, 1000.0f)}, 1000);
  sound.loopLevel = 0.5;
  mixer.takeCalls();
  update({Drop(200, 100, 0.001f, true)}, 1001);
  EXPECT_GE(sound.loopLevel, 0.45);
  EXPECT_EQ(sound.dropsPlayed, 0);
  // Quieter splashing lets the drips back in.
  sound.loopLevel = 0.3;
  update({Drop(200, 100, 0.001f, true)}, 1002);
  EXPECT_EQ(sound.dropsPlayed, 1);
  // Streams alone feed the loop but never choose a drip.
  mixer.busy.erase(9);
  sound.loopLevel = 0.0;
  update({Stream(200, 100, 0.1f), Stream(150, 100, 0.1f)}, 9000);
  EXPECT_EQ(sound.dropsPlayed, 1);
  EXPECT_GT(sound.loopLevel, 0.0);
}

TEST_F(WaterSound, SwitchedOffTheLoopFadesOutAndNoDripStarts) {
  update({Stream(200, 100, 1.0f)}, 1000);
  sound.loopLevel = 0.3;
  sound.enabled = false;
  update({Stream(200, 100, 1.0f), Drop(200, 100, 1.0f, true)}, 3000);
  EXPECT_DOUBLE_EQ(sound.loopLevel, 0.3 * std::exp(-0.25 / 1.2));
  EXPECT_EQ(sound.dropsPlayed, 0);
  for (uint32_t now = 3250; sound.loopPlaying && now < 20000; now += 250) update({Stream(200, 100, 1.0f)}, now);
  EXPECT_FALSE(sound.loopPlaying);
  EXPECT_EQ(mixer.calls.back(), "halt 8");
}

TEST_F(WaterSound, TheVolumeScalesTheLoopAndTheDrips) {
  sound.volume = 0.5;
  mixer.randoms = {0, 0, 16384, 0};
  update({Stream(200, 100, 10.0f), Drop(200, 100, 1.0f, true)}, 1000);
  const double level = NextLevel(0.0, 10.3, 0.25);
  EXPECT_EQ(mixer.takeCalls(), (Calls{"volume 8 0", "play 8 -1", "volume 8 " + std::to_string(std::lround(level * 22.4)),
                                      "pan 8 254 254", "volume 9 15", "pan 9 254 254", "play 9 0"}));
}

TEST_F(WaterSound, WithoutSoundsTheUpdateOnlyKeepsTheTime) {
  sound.active = false;
  update({Stream(200, 100, 1.0f)}, 4000);
  EXPECT_EQ(sound.lastUpdate, 4000u);
  EXPECT_EQ(simulation.takes, 0);
  EXPECT_TRUE(mixer.takeCalls().empty());
}

}  // namespace
}  // namespace tn::test
