#pragma once
// Rebuilds a 5.0 chunk's functions as functions of this machine's Lua 5.1
// with the same behaviour and writes them as a 5.1 chunk for the library's
// own loader. Every operand is checked before anything is written: what
// cannot be translated refuses the whole chunk. What it writes still passes
// the chunk verifier before it runs.
#include <cstdint>
#include <string>
#include <vector>

#include "formats/Lua50Chunk.h"

namespace Lua50 {

// The 5.0 chunk as read.
using formats::lua50::Constant;
using formats::lua50::Function;
using formats::lua50::Local;
using formats::lua50::Read;

// Modes of the support function, the first argument of its calls.
enum SupportMode : int {
    kSupportForPrep = 1,  // (x, y): next, x when x is a table; else x, y
    kSupportSetList = 2,  // (t, base, items, v1..vn, f, args...): t[base+i] = v_i, then f's results
    kSupportForStep = 3,  // (index, limit, step): 5.0's checks, then the next index or nil
};

struct Translation {
    std::vector<uint8_t> chunk;
    // 1-based upvalue of the main function to set to the support function
    // after loading; 0 when no function needs it.
    int supportUpvalue = 0;
};

bool Translate(const Function& main, Translation& out, std::string& error);

}  // namespace Lua50
