// Chunk states, edge-flag bits and edge-flux slots shared by the flow passes.
#pragma once

#include <cstdint>

namespace tn {

enum ChunkStateValue : uint8_t { ChunkIdle = 0, ChunkActive = 1, ChunkSleeping = 2 };

// Bits of ChunkActivity::edges: which edges of a chunk hold wet cells.
enum ChunkEdgeBit : uint8_t { EdgeTop = 1, EdgeBottom = 2, EdgeLeft = 4, EdgeRight = 8, EdgeAll = 15 };

// Slots of the four ChunkActivity::edgeFlux values of a chunk.
enum ChunkEdgeIndex : int { EdgeIndexTop = 0, EdgeIndexBottom = 1, EdgeIndexLeft = 2, EdgeIndexRight = 3 };

constexpr int OppositeEdge(int edge) { return edge ^ 1; }

}  // namespace tn
