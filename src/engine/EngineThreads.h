// The bodies of the engine's threads, each started with SDL_CreateThread by TarnvelEngine::run.
#pragma once

// data: the address of the std::atomic<int32_t> running flag that run shares with the threads.
// "water": ticks the simulation paced by the speed level and checks the water balance every 5 s.
int WaterThread(void* data);
// "refresh": paints the render snapshot about every 16 ms.
int RefreshThread(void* data);
// "plant images": builds the waiting plant pictures one after another.
int PlantImagesThread(void* data);
// "network": data is the started ConsoleServer; serves it until it stops.
int NetworkThread(void* data);

class ThreadExits;
struct SDL_Thread;

// One of the engine's threads: its name, its body and what the body gets; the rest is filled in at
// the start. The record must outlive the thread.
struct CountedThread {
  const char* name;
  int (*body)(void*);
  void* data;
  SDL_Thread* handle = nullptr;
  ThreadExits* exits = nullptr;
  int place = -1;
};
// Starts the thread under its name; it reports to exits when its body returns (at once when it
// could not start).
void StartCountedThread(CountedThread& thread, ThreadExits& exits);
