/*
 * Holds the tree functions: the build returns false, the chunk is empty.
 */
#include "writers/formats/ColTreeWriter.h"

namespace formats {

bool BuildColTree(const std::vector<ColTreeTriangle>&, ColTree&, int) { return false; }
std::vector<uint8_t> WriteColTreeChunk(const ColTree&) { return {}; }

}  // namespace formats
