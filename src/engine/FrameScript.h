// What the frame loop asks of a screenplay playing in the program: its synthetic events before the real
// ones, its steps once a frame, its overlay, the mouse buttons it holds and whether the program ends.
#pragma once

#include <SDL_events.h>

#include <cstdint>

struct SDL_Renderer;

class FrameScript {
 public:
  // The oldest synthetic event; the frame loop asks before the real event queue.
  virtual bool pollEvent(SDL_Event* out) = 0;
  // For each real event: false drops it.
  virtual bool filterUserEvent(const SDL_Event& event) = 0;
  // Once per frame after the frame's events were handled, with SDL_GetTicks().
  virtual void update(uint32_t nowMs) = 0;
  // The frame's last drawing.
  virtual void drawOverlay(SDL_Renderer* renderer) = 0;
  // The steps are running (not waiting for their start, not over).
  virtual bool playing() const = 0;
  // The screenplay ended the program's run (played to its end in test mode, failed, interrupted).
  virtual bool endRequested() const = 0;
  // Test mode: the program ends when the steps run out; an end from outside the screenplay is no pass.
  virtual bool testMode() const = 0;
  // The exit status the screenplay's state gives if the program ends now.
  virtual int exitStatus() const = 0;
  // Bit b - 1 while the screenplay holds SDL mouse button b.
  virtual uint32_t mouseButtonsHeld() const = 0;

 protected:
  FrameScript() = default;
  ~FrameScript() = default;
  FrameScript(const FrameScript&) = delete;
  FrameScript& operator=(const FrameScript&) = delete;
};
