#pragma once
// A precompiled Lua 5.0 chunk as the console's scripts carry it: the
// header, the instruction words and the function records; the reader, which
// takes one field by field into plain data for the translator (either byte
// order; int, size_t and instructions of 4 bytes; numbers of 4 or 8 bytes),
// and the writer, an assembler that tests and the 5.0 tools build chunks
// with.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace formats::lua50 {

// ---- The header ----

inline constexpr char kSignature[] = "\x1bLua";
inline constexpr uint8_t kVersion = 0x50;
// Widths of an instruction's fields, as the header states them.
inline constexpr uint8_t kOpBits = 6;
inline constexpr uint8_t kABits = 8;
inline constexpr uint8_t kBBits = 9;
inline constexpr uint8_t kCBits = 9;
// The number the header carries to show the number format.
inline constexpr double kTestNumber = 3.14159265358979323846E7;
// A constant's type byte.
inline constexpr uint8_t kConstantNil = 0;
inline constexpr uint8_t kConstantNumber = 3;
inline constexpr uint8_t kConstantString = 4;

// ---- Instructions ----

// The 5.0 instruction set, in its own numbering.
enum Op : uint8_t {
    MOVE, LOADK, LOADBOOL, LOADNIL, GETUPVAL, GETGLOBAL, GETTABLE, SETGLOBAL, SETUPVAL, SETTABLE,
    NEWTABLE, SELF, ADD, SUB, MUL, DIV, POW, UNM, NOT, CONCAT, JMP, EQ, LT, LE, TEST, CALL,
    TAILCALL, RETURN, FORLOOP, TFORLOOP, TFORPREP, SETLIST, SETLISTO, CLOSE, CLOSURE,
    kOpCount
};

// Fields of a 5.0 instruction: op 0..5, C 6..14, B 15..23, A 24..31; Bx
// is B and C together, sBx Bx less its bias.
inline constexpr uint32_t kMaxBx = 0x3FFFF;
inline constexpr int kBiasSBx = int(kMaxBx >> 1);
inline unsigned OpOf(uint32_t i) { return i & 0x3F; }
inline unsigned AOf(uint32_t i) { return i >> 24; }
inline unsigned BOf(uint32_t i) { return (i >> 15) & 0x1FF; }
inline unsigned COf(uint32_t i) { return (i >> 6) & 0x1FF; }
inline unsigned BxOf(uint32_t i) { return (i >> 6) & kMaxBx; }
inline int SBxOf(uint32_t i) { return int(BxOf(i)) - kBiasSBx; }

constexpr unsigned kMaxStack = 250;      // registers; RK operands at or above are constants
constexpr unsigned kFieldsPerFlush = 32;  // items one SETLIST stores
constexpr int kMaxNesting = 100;          // functions within functions

inline uint32_t ABC(Op op, unsigned a, unsigned b, unsigned c) {
    return uint32_t(op) | (uint32_t(c & 0x1FF) << 6) | (uint32_t(b & 0x1FF) << 15) | (uint32_t(a & 0xFF) << 24);
}
inline uint32_t ABx(Op op, unsigned a, unsigned bx) {
    return uint32_t(op) | (uint32_t(bx & kMaxBx) << 6) | (uint32_t(a & 0xFF) << 24);
}
inline uint32_t AsBx(Op op, unsigned a, int sbx) { return ABx(op, a, unsigned(sbx + kBiasSBx)); }
// An RK operand naming constant k.
constexpr unsigned K(unsigned k) { return kMaxStack + k; }

// ---- Reading ----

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

// ---- Writing ----

struct Value {
    enum Kind : uint8_t { Nil, Number, String } kind = Nil;
    double number = 0;
    std::string text;
    static Value Num(double v) { return {Number, v, {}}; }
    static Value Str(std::string s) { return {String, 0, std::move(s)}; }
};

struct Proto {
    bool hasSource = true;  // false: shares the enclosing function's
    std::string source = "=fixture";
    int line = 0;
    uint8_t upvalues = 0;
    uint8_t params = 0;
    uint8_t vararg = 0;
    uint8_t maxStack = 2;
    std::vector<uint32_t> code;
    std::vector<Value> constants;
    std::vector<Proto> functions;
    // Debug info; either may be left empty.
    std::vector<int> lines;
    struct Local {
        std::string name;
        int start = 0;
        int end = 0;
    };
    std::vector<Local> locals;
    std::vector<std::string> upvalueNames;
};

struct Lua50Options {
    bool bigEndian = true;
    bool doubleNumbers = false;
};

std::vector<uint8_t> WriteLua50Chunk(const Proto& main, const Lua50Options& options = {});

}  // namespace formats::lua50
