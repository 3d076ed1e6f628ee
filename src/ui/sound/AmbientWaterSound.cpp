// The water sounds of the view: loading them, and turning the simulation's sound emitters into the loop and the drips.
#include "ui/sound/AmbientWaterSound.h"

#include <SDL.h>
#include <SDL_mixer.h>

#include <algorithm>
#include <cmath>

#include "world/core/CA.h"
#include "ui/sound/SoundFile.h"

namespace {
// The loop starts above the first level and stops below the second; between them it stays as it is.
constexpr double kLoopStartLevel = 0.005;
constexpr double kLoopStopLevel = 0.002;
// No drip is heard over a loop this loud.
constexpr double kDripQuietLevel = 0.45;

// Random numbers 0..32767 as a fraction 0 .. <1.
double Fraction(int random) { return random / 32768.0; }
}  // namespace

void AmbientWaterSound::load() {
  splashLoop = LoadSoundFile("data/splash_loop.ogg");
  for (const char* path : {"data/drip_water1.ogg", "data/drip_water2.ogg", "data/drip_water3.ogg"})
    if (Mix_Chunk* sound = LoadSoundFile(path)) dripWater.push_back(sound);
  for (const char* path : {"data/drip_ground1.ogg", "data/drip_ground2.ogg"})
    if (Mix_Chunk* sound = LoadSoundFile(path)) dripGround.push_back(sound);
  active = splashLoop != nullptr || !dripWater.empty();
}

AmbientWaterSound::~AmbientWaterSound() {
  if (splashLoop) Mix_FreeChunk(splashLoop);
  for (Mix_Chunk* sound : dripWater) Mix_FreeChunk(sound);
  for (Mix_Chunk* sound : dripGround) Mix_FreeChunk(sound);
}

void AmbientWaterSound::Panning(double p, int& left, int& right) {
  left = int(254.0 * std::min(1.0, 1.0 - p / 2.0));
  right = int(254.0 * std::min(1.0, 1.0 + p / 2.0));
}

void AmbientWaterSound::update(CA* ca, int32_t x0, int32_t y0, int32_t width, int32_t height) {
  const uint32_t now = mixer->ticks();
  const double dt = std::clamp(double(uint32_t(now - lastUpdate)) / 1000.0, 0.001, 0.25);
  lastUpdate = now;
  if (!active) return;
  ca->takeSoundEmitters(emitters);

  // Emitters up to half a view outside are heard, fainter with the distance.
  const double halfW = width / 2.0, halfH = height / 2.0;
  double total = 0.0, panSum = 0.0, weightSum = 0.0;
  bool candidate = false, candidateWet = false;
  double candidateWeight = 0.0, candidateP = 0.0;
  if (halfW > 0.0 && halfH > 0.0) {
    const double right = double(x0) + width, bottom = double(y0) + height;
    for (const SoundEmitter& emitter : emitters) {
      const double x = emitter.x, y = emitter.y;
      const double dx = std::max({x - right, x0 - x, 0.0});
      const double dy = std::max({y - bottom, y0 - y, 0.0});
      const double weight = 1.0 - std::max(dx / halfW, dy / halfH);
      if (weight <= 0.0) continue;
      const double p = std::clamp(((x - x0) - halfW) / halfW, -1.0, 1.0);
      double loud = double(emitter.amount) * weight;
      if (!emitter.stream) {
        loud *= 0.3;
        weightSum += weight;
        // Each drop becomes the drip's candidate with a chance in proportion to its weight.
        if (weight > Fraction(mixer->random()) * weightSum) {
          candidate = true;
          candidateWet = emitter.wetLanding != 0;
          candidateWeight = weight;
          candidateP = p;
        }
      }
      total += loud;
      panSum += loud * p;
    }
  }

  const double target = enabled ? 1.0 - std::exp(-total / dt / 40.0) : 0.0;
  const double tau = target > loopLevel ? 0.4 : 1.2;
  loopLevel += (target - loopLevel) * (1.0 - std::exp(-dt / tau));
  if (total > 0.0) pan += (panSum / total - pan) * (1.0 - std::exp(-dt / 0.4));
  updateLoop();

  if (!enabled || !candidate || now < nextDripTime || loopLevel >= kDripQuietLevel) return;
  const std::vector<Mix_Chunk*>& sounds = candidateWet || dripGround.empty() ? dripWater : dripGround;
  if (sounds.empty()) return;
  int channel = FirstDripChannel;
  if (mixer->playing(channel)) channel = SecondDripChannel;
  if (mixer->playing(channel)) return;
  const int count = int(sounds.size());
  int index = mixer->random() % count;
  if (index == lastDrip && count > 1) index = (index + 1) % count;
  lastDrip = index;
  mixer->setVolume(channel, int(std::lround(candidateWeight * 38.4 * (0.6 + 0.4 * Fraction(mixer->random())) * volume)));
  int left = 0, right = 0;
  Panning(candidateP, left, right);
  mixer->setPanning(channel, left, right);
  mixer->play(channel, sounds[size_t(index)], 0);
  ++dropsPlayed;
  nextDripTime = now + uint32_t((Fraction(mixer->random()) + 0.35) * 1000.0);
}

void AmbientWaterSound::updateLoop() {
  if (!splashLoop) return;
  if (!loopPlaying && loopLevel > kLoopStartLevel) {
    mixer->setVolume(LoopChannel, 0);
    loopPlaying = mixer->play(LoopChannel, splashLoop, -1) >= 0;
    if (!loopPlaying) return;  // tried again at the next update
    // A channel forgets its panning when its sound stops, so a new start sets it again.
    lastPanStep = -1000;
  } else if (loopPlaying && loopLevel < kLoopStopLevel) {
    mixer->halt(LoopChannel);
    loopPlaying = false;
    return;
  } else if (!loopPlaying) {
    return;
  }
  mixer->setVolume(LoopChannel, int(std::lround(loopLevel * 44.8 * volume)));
  const int32_t step = int32_t(std::lround(pan * 20.0));
  if (step == lastPanStep) return;
  lastPanStep = step;
  int left = 0, right = 0;
  Panning(pan, left, right);
  mixer->setPanning(LoopChannel, left, right);
}
