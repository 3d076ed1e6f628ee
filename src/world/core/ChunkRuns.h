// Finding marked chunks fast: a word at a time over the mostly empty per-chunk byte arrays.
#pragma once

#include <algorithm>
#include <cstdint>
#include <cstring>

namespace tn {

// The first index in [from, n) whose byte is not 0, or n.
inline int NextNonZero(const uint8_t* bytes, int from, int n) {
  int i = from;
  while (i < n && (i & 7) != 0) {
    if (bytes[i]) return i;
    ++i;
  }
  for (; i + 8 <= n; i += 8) {
    uint64_t word;
    std::memcpy(&word, bytes + i, sizeof word);
    if (word != 0) return i + __builtin_ctzll(word) / 8;
  }
  for (; i < n; ++i) {
    if (bytes[i]) return i;
  }
  return n;
}

// Calls fn(i) for every index in [0, n) whose byte is not 0, in increasing order.
template <class Fn>
inline void ForEachNonZero(const uint8_t* bytes, int n, Fn&& fn) {
  for (int i = NextNonZero(bytes, 0, n); i < n; i = NextNonZero(bytes, i + 1, n)) fn(i);
}

// Calls fn(x0, x1) with the cell columns of every run of marked chunks of one chunk row, from the left.
template <class Fn>
inline void ForEachRunInRow(const uint8_t* marked, int chunksPerRow, int width, Fn&& fn) {
  int c = NextNonZero(marked, 0, chunksPerRow);
  while (c < chunksPerRow) {
    const int c0 = c;
    while (c < chunksPerRow && marked[c]) ++c;
    fn(16 * c0, std::min(width, 16 * c));
    c = NextNonZero(marked, c, chunksPerRow);
  }
}

// ForEachRunInRow for the chunk columns [first, end) of the row only: a run reaching over either end is cut there.
template <class Fn>
inline void ForEachRunInColumns(const uint8_t* marked, int first, int end, int width, Fn&& fn) {
  int c = NextNonZero(marked, first, end);
  while (c < end) {
    const int c0 = c;
    while (c < end && marked[c]) ++c;
    fn(16 * c0, std::min(width, 16 * c));
    c = NextNonZero(marked, c, end);
  }
}

// The cells of one chunk, clipped to the grid: columns x0 .. x1 - 1, rows y0 .. y1 - 1.
struct ChunkCells {
  int column, row;  // the chunk's position among the chunks
  int x0, x1, y0, y1;
};

inline ChunkCells CellsOfChunk(int chunk, int chunksPerRow, int width, int height) {
  ChunkCells cells;
  cells.column = chunk % chunksPerRow;
  cells.row = chunk / chunksPerRow;
  cells.x0 = 16 * cells.column;
  cells.x1 = std::min(width, cells.x0 + 16);
  cells.y0 = 16 * cells.row;
  cells.y1 = std::min(height, cells.y0 + 16);
  return cells;
}

}  // namespace tn
