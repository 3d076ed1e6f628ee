// Which sprite frame an animal shows, and the sizes of the frame sets of every kind.
#include <algorithm>
#include <cmath>

#include "animals/Animal.h"
#include "animals/AnimalSprites.h"

int Animal::animationFrame(const Animal& a, int32_t t) {
  const double e = a.facingLeft ? -a.x : a.x;  // a walker's legs follow the distance walked
  // Floor and mask keep the frame within 1 to 4 even for the negative distances a mirrored x
  // gives: -0.5 floors to -1, & 3 makes 3, frame 4.
  auto cycle = [](double distance) { return (int(std::floor(distance)) & 3) + 1; };
  switch (a.kind) {
    case AnimalFish:
      // Tested before the state, so a young fish keeps this frame even when stranded;
      // AnimalFrameSize gives frame 2 one size for every variant.
      if (a.age < 72000.0) return 2;
      if (a.state == AnimalStranded) return (t / 3) & 1;
      if (a.state == AnimalSwim) return (t / 6) & 1;
      return (t / 18) & 1;
    case AnimalMouse:
      if (a.state == AnimalWalk) return cycle(e);
      if (a.state == AnimalSwim) return ((t / 4) & 3) + 1;
      return 0;
    case AnimalHare:
      // Running doubles the distance per frame: at e = 12 a runner shows frame 3, a walker frame
      // 1.
      if (a.state == AnimalWalk) return cycle(e / (a.running ? 5.0 : 2.5));
      if (a.state == AnimalSwim) return ((t / 6) & 3) + 1;
      if (a.state == AnimalSleep || a.state == AnimalBrood) return 5;
      return 0;
    case AnimalDeer:
      // Running shifts the cycle to frames 5 to 8, which AnimalFrameSize makes 35 high instead of
      // 31, so the two must change together.
      if (a.state == AnimalWalk) return a.running ? cycle(e * 0.25) + 4 : cycle(e / 2.5);
      if (a.state == AnimalSwim) return ((t / 8) & 3) + 1;
      if (a.state == AnimalSleep || a.state == AnimalBrood) return 9;
      return 0;
    case AnimalFox:
      if (a.state == AnimalPounce) return a.vy > 0.0 ? 7 : 6;
      if (a.state == AnimalWalk) return cycle(e * 0.5);
      if (a.state == AnimalSwim) return ((t / 6) & 3) + 1;
      if (a.state == AnimalSleep || a.state == AnimalBrood) return 5;
      return 0;
    default: {
      static constexpr int kWingCycle[4] = {2, 3, 4, 3};
      // Each wing step lasts 4 counts of t: t = 8 gives index 2, frame 4.
      if (a.state == AnimalFly || a.state == AnimalLeave) return a.vy > 0.15 ? 3 : kWingCycle[(t / 4) & 3];
      if (a.state == AnimalForage) return (t / 30) & 1;
      if (a.state == AnimalDrink || a.state == AnimalPeck) return 1;
      return 0;
    }
  }
}

AnimalFrameExtent AnimalFrameSize(int kind, int variant, int frame) {
  switch (kind) {
    case AnimalFish: {
      static constexpr AnimalFrameExtent kFish[5] = {{20, 9}, {20, 10}, {24, 10}, {13, 6}, {31, 8}};
      if (frame == 2) return {7, 3};
      return kFish[std::clamp(variant, 0, 4)];
    }
    case AnimalMouse: return {22, 9};
    case AnimalHare: return variant == 1 ? AnimalFrameExtent{22, 15} : AnimalFrameExtent{28, 20};
    case AnimalDeer: {
      const int f = std::clamp(frame, 0, 9);
      return {38, f >= 5 && f <= 8 ? 35 : 31};
    }
    case AnimalFox: return {32, 19};
    default: {
      const int f = std::clamp(frame, 0, 4);
      // Frames 0 and 1 belong to the states outside flight, 2 to 4 to the wing cycle in
      // animationFrame.
      if (f <= 1) return {14, 12};
      return {18, f == 4 ? 11 : 10};
    }
  }
}
