// How long a frame waits for the refresh thread's picture of its own view, and that wait.
#pragma once

#include <cstdint>

// An ordinary frame waits briefly, so the frame rate holds while the view moves. A frame that takes a
// screenshot waits long enough for a slow pass on a busy machine, but never for good.
constexpr uint64_t kViewPictureWaitMs = 250;
constexpr uint64_t kScreenshotPictureWaitMs = 8000;

enum class ViewPictureWait { Shown, PainterStopped, TimedOut };

// Waits until the picture held is one of the view, the painter has stopped, or boundMs have passed.
// The source answers:
//   bool takeShowsView()         takes a finished picture if one waits; whether the one held is of the view
//   bool painterRunning()        whether a picture may still come
//   uint64_t nowMs()             a millisecond clock
//   void waitForPicture(ms)      returns when a picture waits, the painter stopped, or ms have passed
template <class Source>
ViewPictureWait WaitForViewPicture(Source& source, uint64_t boundMs) {
  const uint64_t start = source.nowMs();
  while (!source.takeShowsView()) {
    if (!source.painterRunning()) return ViewPictureWait::PainterStopped;
    const uint64_t waited = source.nowMs() - start;
    if (waited >= boundMs) return ViewPictureWait::TimedOut;
    source.waitForPicture(boundMs - waited);
  }
  return ViewPictureWait::Shown;
}
