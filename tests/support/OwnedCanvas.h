// A canvas that frees itself, for tests that create or load pictures.
#pragma once

#include <memory>

#include "util/Canvas.h"

namespace tn::test {
struct CanvasDeleter {
  void operator()(Canvas* canvas) const { CanvasFree(canvas); }
};
using CanvasPtr = std::unique_ptr<Canvas, CanvasDeleter>;
}  // namespace tn::test
