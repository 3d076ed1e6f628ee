// The render snapshot: two pixel buffers handed from the "refresh" thread to the main thread.
#pragma once

#include <SDL_rect.h>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <vector>

struct Canvas;
struct SDL_Texture;

// The view the refresh thread paints for: the world-texture origin and the world pixels one frame
// shows. The main thread publishes it once a frame; the painter takes one consistent copy a pass.
struct RenderView {
  int32_t originX = 0;
  int32_t originY = 0;
  int32_t width = 0;
  int32_t height = 0;
  bool operator==(const RenderView&) const = default;
};

// Figures of the refresh passes for the console's "stat draw": running means in microseconds.
struct RefreshStats {
  std::atomic<int32_t> cellsMicros{0};
  std::atomic<int32_t> passMicros{0};
  std::atomic<int32_t> intervalMicros{0};
  std::atomic<int32_t> passCount{0};
};
extern RefreshStats g_refreshStats;

// The double buffer. back and backParts belong to the refresh thread alone; front, frontParts, ready and
// the painted origin change only under g_renderMutex.
struct RenderSnapshot {
  Canvas* back = nullptr;
  Canvas* front = nullptr;
  std::vector<SDL_Rect> backParts;   // what shows of back (FindShownParts), found when it is published
  std::vector<SDL_Rect> frontParts;  // the same of front
  bool ready = false;  // a finished frame waits in front
  int32_t paintedX = 0;
  int32_t paintedY = 0;
};
extern RenderSnapshot g_renderSnapshot;

// (Re)allocates both buffers zero-filled for width x height pixels and clears the ready flag. The
// refresh thread must be held off (PassGate) while this runs.
bool AllocateSnapshotBuffers(int32_t width, int32_t height);
void FreeSnapshotBuffers();
// Refresh thread: the back buffer holds a finished frame painted for (originX, originY); finds the
// parts of it that show and swaps it in.
void PublishSnapshot(int32_t originX, int32_t originY);
// Main thread: when a new frame is ready, uploads the parts of it that show into the texture at the
// same places, sets rect to its painted origin and size and parts to those parts (the rest of the frame
// is transparent: drawing these parts draws the frame). Returns whether it uploaded.
bool UploadSnapshot(SDL_Texture* texture, SDL_Rect& rect, std::vector<SDL_Rect>& parts);
// Main thread: whether a finished frame waits for the upload.
bool SnapshotWaiting();
// Main thread: waits up to timeoutMs for a finished frame, woken by the swap or by the refresh thread's
// end. Returns whether a frame waits.
bool WaitForSnapshot(uint64_t timeoutMs);

void PublishRenderView(const RenderView& view);
RenderView CurrentRenderView();
// Refresh thread: sleeps up to timeoutMs, less when the main thread publishes a view other than seen
// or asks for a repaint after seenRequests.
void WaitForRenderViewChange(const RenderView& seen, uint32_t timeoutMs, uint64_t seenRequests);
// Main thread: what the painter shows changed (an edit, an overlay, a view mode) while the water is
// held; the refresh thread paints it at once instead of at its next slow repaint.
void RequestRepaint();
uint64_t RepaintRequests();

// Set while the refresh thread runs: only then is it worth waiting for a frame of a new view.
extern std::atomic<bool> g_refreshRunning;
// Refresh thread, as it returns: clears g_refreshRunning and wakes a frame waiting for its picture.
void RefreshThreadEnded();
