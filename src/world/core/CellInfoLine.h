// Lines of the German cell info text: the 256-byte line writer and the parts built in their own files.
#pragma once

#include <cstddef>
#include <string>

class WaterCA;

namespace tn {

// Bytes one info line may take, its terminator included; longer lines are cut.
inline constexpr std::size_t kInfoLineBuffer = 256;

// The length of the longest start of text (at most maxBytes long) that ends on a whole UTF-8 character.
std::size_t Utf8CutLength(const std::string& text, std::size_t maxBytes);

// Formats one line, cuts it to 255 bytes on a character boundary and appends it and "\n".
void AppendInfoLine(std::string& out, const char* format, ...) __attribute__((format(printf, 2, 3)));

// The lines of the plant on tile (tx, ty) in each layer; the caller holds the simulation lock.
void AppendPlantInfo(const WaterCA& ca, int tx, int ty, std::string& out);

// The lines of the animals within 4 cells of cell (x, y); the caller holds the simulation lock.
void AppendAnimalInfo(const WaterCA& ca, int x, int y, std::string& out);

}  // namespace tn
