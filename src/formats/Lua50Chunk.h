#pragma once
// A precompiled Lua 5.0 chunk as the console's scripts carry it, read field
// by field into plain data for the translator. Either byte order; int,
// size_t and instructions of 4 bytes; numbers of 4 or 8 bytes.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Lua50 {

// The 5.0 instruction set, in its own numbering.
enum Op : uint8_t {
    MOVE, LOADK, LOADBOOL, LOADNIL, GETUPVAL, GETGLOBAL, GETTABLE, SETGLOBAL, SETUPVAL, SETTABLE,
    NEWTABLE, SELF, ADD, SUB, MUL, DIV, POW, UNM, NOT, CONCAT, JMP, EQ, LT, LE, TEST, CALL,
    TAILCALL, RETURN, FORLOOP, TFORLOOP, TFORPREP, SETLIST, SETLISTO, CLOSE, CLOSURE,
    kOpCount
};

// Fields of a 5.0 instruction: op 0..5, C 6..14, B 15..23, A 24..31.
inline unsigned OpOf(uint32_t i) { return i & 0x3F; }
inline unsigned AOf(uint32_t i) { return i >> 24; }
inline unsigned BOf(uint32_t i) { return (i >> 15) & 0x1FF; }
inline unsigned COf(uint32_t i) { return (i >> 6) & 0x1FF; }
inline unsigned BxOf(uint32_t i) { return (i >> 6) & 0x3FFFF; }
inline int SBxOf(uint32_t i) { return int(BxOf(i)) - 131071; }

constexpr unsigned kMaxStack = 250;      // registers; RK operands at or above are constants
constexpr unsigned kFieldsPerFlush = 32;  // items one SETLIST stores
constexpr int kMaxNesting = 100;          // functions within functions

struct Constant {
    enum Kind : uint8_t { Nil, Number, String } kind = Nil;
    double number = 0;
    std::string text;
};

struct Local {
    std::string name;
    int startPc = 0;
    int endPc = 0;
};

struct Function {
    bool hasSource = false;  // nested functions usually share their parent's
    std::string source;
    int lineDefined = 0;
    uint8_t upvalues = 0;
    uint8_t params = 0;
    uint8_t vararg = 0;
    uint8_t maxStack = 0;
    std::vector<int> lines;
    std::vector<Local> locals;
    std::vector<std::string> upvalueNames;
    std::vector<Constant> constants;
    std::vector<std::unique_ptr<Function>> functions;
    std::vector<uint32_t> code;
};

// True when the bytes start like a 5.0 chunk (signature and version).
bool IsChunk(const uint8_t* data, size_t size);

// Reads a whole chunk; false with a message naming the field and, once the
// function is known, its source and line.
bool Read(const uint8_t* data, size_t size, Function& main, std::string& error);

}  // namespace Lua50
