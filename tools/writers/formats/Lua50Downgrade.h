#pragma once
// Rewrites a chunk of this build's Lua 5.1 as a 5.0 chunk through the 5.0
// assembler, for the constructs the sample scripts use: straight code,
// while/repeat loops, closures, short table constructors, "..." passed on.
// Anything else (numeric and generic for, %, #, long constructors, boolean
// constants) is refused with a message naming the function.
#include <cstdint>
#include <string>
#include <vector>

#include "formats/Lua50Chunk.h"

namespace formats::lua50 {

bool Downgrade(const std::vector<uint8_t>& chunk51, Proto& out, std::string& error);

}  // namespace formats::lua50
