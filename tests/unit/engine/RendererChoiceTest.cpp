// The window's renderer: SDL's software renderer replaces GL drawn by the processor unless the user named one.
#include <gtest/gtest.h>

#include "engine/RendererChoice.h"

namespace {
// Feeds facts about a renderer to the choice function and compares both the decision and its whole
// reason text. Acceleration alone does not decide: llvmpipe reported as accelerated is still
// replaced, but the same facts with 'opengl' asked for by the user are left alone.
TEST(RendererChoice, SoftwareWhenGlHasNoGraphicsCardUnlessTheUserNamedARenderer) {
  const struct {
    RendererFacts facts;
    // False means no replacement, not hardware drawing: a renderer that is already 'software'
    // gives false as well.
    bool useSoftware;
    // Compared word for word, so rewording a reason means changing its row; the GL_RENDERER part
    // appears only in rows that have such a text.
    const char* why;
  } cases[] = {
      {{"opengl", true, "llvmpipe (LLVM 15.0.6, 256 bits)", ""}, true,
       "the renderer 'opengl' draws without a graphics card (GL_RENDERER 'llvmpipe (LLVM 15.0.6, 256 bits)')"},
      {{"opengles2", true, "Gallium 0.4 on softpipe", ""}, true,
       "the renderer 'opengles2' draws without a graphics card (GL_RENDERER 'Gallium 0.4 on softpipe')"},
      {{"opengl", true, "Software Rasterizer SWRast", ""}, true,
       "the renderer 'opengl' draws without a graphics card (GL_RENDERER 'Software Rasterizer SWRast')"},
      {{"opengl", true, "Mesa Intel(R) UHD Graphics 620 (KBL GT2)", ""}, false,
       "hardware accelerated (GL_RENDERER 'Mesa Intel(R) UHD Graphics 620 (KBL GT2)')"},
      {{"opengl", false, "AMD Radeon RX 6600", ""}, true,
       "the renderer 'opengl' is not hardware accelerated (GL_RENDERER 'AMD Radeon RX 6600')"},
      {{"direct3d11", true, "", ""}, false, "hardware accelerated"},
      {{"software", false, "", ""}, false, "SDL picked it"},
      {{"opengl", true, "llvmpipe (LLVM 15.0.6, 256 bits)", "opengl"}, false,
       "SDL_RENDER_DRIVER asks for 'opengl' (GL_RENDERER 'llvmpipe (LLVM 15.0.6, 256 bits)')"},
      {{"software", false, "", "software"}, false, "SDL_RENDER_DRIVER asks for 'software'"},
  };
  for (const auto& c : cases) {
    const RendererChoice choice = ChooseRenderer(c.facts);
    EXPECT_EQ(choice.useSoftware, c.useSoftware) << c.facts.name << " " << c.facts.glRenderer;
    EXPECT_EQ(choice.why, c.why);
  }
}
}  // namespace
