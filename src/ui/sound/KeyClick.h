// The key click: a short Ogg Vorbis clip compiled into the program (made by tools/sounds).
#pragma once

#include <cstddef>
#include <cstdint>

extern const std::uint8_t g_embeddedKeyClick[];
extern const std::size_t g_embeddedKeyClickSize;
