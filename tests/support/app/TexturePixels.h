// The pixels of a texture read back for comparisons in tests.
#pragma once

#include <cstdint>
#include <vector>

struct SDL_Renderer;
struct SDL_Texture;

namespace tn::test {
// The w x h pixels of a texture as ARGB values, copied without blending into a cleared render target;
// the renderer draws to the window again afterwards and the texture keeps its blend mode.
std::vector<uint32_t> TexturePixels(SDL_Renderer* renderer, SDL_Texture* texture, int w, int h);
}  // namespace tn::test
