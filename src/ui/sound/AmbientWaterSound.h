// The water sounds of the view: the splash loop and the drip sounds, loaded by the engine's audio set-up.
#pragma once

#include <cstdint>
#include <vector>

#include "ui/sound/SoundMixer.h"
#include "world/core/SimulationViews.h"

struct Mix_Chunk;
class CA;

struct AmbientWaterSound {
  static constexpr int LoopChannel = 8;
  static constexpr int FirstDripChannel = 9;
  static constexpr int SecondDripChannel = 10;

  AmbientWaterSound() = default;
  ~AmbientWaterSound();
  AmbientWaterSound(const AmbientWaterSound&) = delete;
  AmbientWaterSound& operator=(const AmbientWaterSound&) = delete;

  // Loads "data/splash_loop.ogg" and the drips that exist; active when the loop or a water drip loaded.
  void load();
  // Once a frame with the view in cells: the emitters the simulation gathered since the last call set
  // the loop's loudness and stereo position and may start one drip.
  void update(CA* ca, int32_t x0, int32_t y0, int32_t width, int32_t height);
  // Mix_SetPanning's left and right for a position -1 (left) .. 1 (right): 254 in the middle.
  static void Panning(double p, int& left, int& right);

  bool enabled = true;    // switched by the console command "sound"
  double volume = 1.0;    // master factor 0..1
  double loopLevel = 0.0; // smoothed loudness of the splash loop
  int32_t dropsPlayed = 0;
  bool active = false;
  Mix_Chunk* splashLoop = nullptr;
  std::vector<Mix_Chunk*> dripWater;   // water falling into water
  std::vector<Mix_Chunk*> dripGround;  // water falling onto the ground
  std::vector<SoundEmitter> emitters;  // taken from the simulation at the last update
  uint32_t lastUpdate = 0;    // SDL_GetTicks of the last update
  uint32_t nextDripTime = 0;  // no drip starts before this time
  double pan = 0.0;           // -1 left .. 1 right
  int32_t lastPanStep = -1000;
  bool loopPlaying = false;
  int32_t lastDrip = -1;
  SoundMixer* mixer = &SdlSoundMixer();  // not owned

 private:
  // Starts, stops, levels and pans the splash loop on its channel.
  void updateLoop();
};
