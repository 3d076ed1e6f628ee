// The render snapshot's buffers, its swap under the render mutex and the upload on the main thread.
#include "ui/paint/RenderSnapshot.h"

#include <SDL.h>

#include <chrono>
#include <condition_variable>
#include <utility>

#include "ui/paint/RenderTarget.h"
#include "ui/paint/SnapshotParts.h"
#include "util/Canvas.h"

RefreshStats g_refreshStats;
RenderSnapshot g_renderSnapshot;
std::atomic<bool> g_refreshRunning{false};

namespace {
std::mutex g_viewMutex;
std::condition_variable g_viewChanged;
uint64_t g_repaintRequests = 0;  // under g_viewMutex
RenderView g_renderView;
// Signalled after the swap and at the refresh thread's end; waited on with g_renderMutex.
std::condition_variable_any g_snapshotPublished;

// Holds g_renderMutex for one scope.
class RenderLock {
 public:
  RenderLock() { SDL_LockMutex(g_renderMutex); }
  ~RenderLock() { SDL_UnlockMutex(g_renderMutex); }
  RenderLock(const RenderLock&) = delete;
  RenderLock& operator=(const RenderLock&) = delete;
};

// g_renderMutex as a lock a condition variable can take and give back.
struct RenderMutexLockable {
  void lock() { SDL_LockMutex(g_renderMutex); }
  void unlock() { SDL_UnlockMutex(g_renderMutex); }
};
}  // namespace

void FreeSnapshotBuffers() {
  RenderLock lock;
  CanvasFree(g_renderSnapshot.back);
  CanvasFree(g_renderSnapshot.front);
  g_renderSnapshot.back = nullptr;
  g_renderSnapshot.front = nullptr;
  g_renderSnapshot.backParts.clear();
  g_renderSnapshot.frontParts.clear();
  g_renderSnapshot.ready = false;
}

bool AllocateSnapshotBuffers(int32_t width, int32_t height) {
  FreeSnapshotBuffers();
  Canvas* back = CanvasCreate(uint32_t(width), uint32_t(height));
  Canvas* front = CanvasCreate(uint32_t(width), uint32_t(height));
  // The header holds the size of the painted frame: nothing painted yet.
  for (Canvas* buffer : {back, front}) {
    if (buffer) buffer->width = buffer->height = 0;
  }
  RenderLock lock;
  g_renderSnapshot.back = back;
  g_renderSnapshot.front = front;
  g_renderSnapshot.ready = false;
  return back && front;
}

void PublishSnapshot(int32_t originX, int32_t originY) {
  if (g_renderSnapshot.back) FindShownParts(*g_renderSnapshot.back, g_renderSnapshot.backParts);
  {
    RenderLock lock;
    g_renderSnapshot.ready = true;
    std::swap(g_renderSnapshot.back, g_renderSnapshot.front);
    std::swap(g_renderSnapshot.backParts, g_renderSnapshot.frontParts);
    g_renderSnapshot.paintedX = originX;
    g_renderSnapshot.paintedY = originY;
  }
  g_snapshotPublished.notify_all();
}

bool UploadSnapshot(SDL_Texture* texture, SDL_Rect& rect, std::vector<SDL_Rect>& parts) {
  RenderLock lock;
  const Canvas* front = g_renderSnapshot.front;
  if (!g_renderSnapshot.ready || !front || !texture) return false;
  const size_t pitch = front->width;
  for (const SDL_Rect& part : g_renderSnapshot.frontParts)
    SDL_UpdateTexture(texture, &part, front->pixels + size_t(part.y) * pitch + size_t(part.x), int(pitch * 4));
  parts = g_renderSnapshot.frontParts;
  g_renderSnapshot.ready = false;
  rect = {g_renderSnapshot.paintedX, g_renderSnapshot.paintedY, int(front->width), int(front->height)};
  return true;
}

bool SnapshotWaiting() {
  RenderLock lock;
  return g_renderSnapshot.ready;
}

bool WaitForSnapshot(uint64_t timeoutMs) {
  RenderMutexLockable mutex;
  std::unique_lock lock(mutex);
  g_snapshotPublished.wait_for(lock, std::chrono::milliseconds(timeoutMs),
                               [] { return g_renderSnapshot.ready || !g_refreshRunning.load(); });
  return g_renderSnapshot.ready;
}

void RefreshThreadEnded() {
  {
    // Under the lock, so a frame that has just found the thread running is already waiting when woken.
    RenderLock lock;
    g_refreshRunning = false;
  }
  g_snapshotPublished.notify_all();
}

void PublishRenderView(const RenderView& view) {
  {
    std::lock_guard lock(g_viewMutex);
    if (g_renderView == view) return;
    g_renderView = view;
  }
  g_viewChanged.notify_all();
}

void WaitForRenderViewChange(const RenderView& seen, uint32_t timeoutMs, uint64_t seenRequests) {
  std::unique_lock lock(g_viewMutex);
  g_viewChanged.wait_for(lock, std::chrono::milliseconds(timeoutMs), [&] {
    return !(g_renderView == seen) || g_repaintRequests != seenRequests;
  });
}

void RequestRepaint() {
  {
    std::lock_guard lock(g_viewMutex);
    ++g_repaintRequests;
  }
  g_viewChanged.notify_all();
}

uint64_t RepaintRequests() {
  std::lock_guard lock(g_viewMutex);
  return g_repaintRequests;
}

RenderView CurrentRenderView() {
  std::lock_guard lock(g_viewMutex);
  return g_renderView;
}
