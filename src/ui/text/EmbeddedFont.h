// The built-in TrueType font (Vera.ttf, 65932 bytes), compiled into the application library.
#pragma once

#include <cstddef>
#include <cstdint>

extern const std::uint8_t g_embeddedVeraFont[];
extern const std::size_t g_embeddedVeraFontSize;
