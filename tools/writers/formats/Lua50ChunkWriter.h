#pragma once
// An assembler for Lua 5.0 chunks as the console carries them: instruction
// lists with constants, upvalues, nested functions and debug info, written
// in either byte order with float or double numbers. Tests and the luadown
// tool build 5.0 chunks with it.
#include <cstdint>
#include <string>
#include <vector>

namespace formats::lua50 {

enum Op : uint32_t {
    MOVE, LOADK, LOADBOOL, LOADNIL, GETUPVAL, GETGLOBAL, GETTABLE, SETGLOBAL, SETUPVAL, SETTABLE,
    NEWTABLE, SELF, ADD, SUB, MUL, DIV, POW, UNM, NOT, CONCAT, JMP, EQ, LT, LE, TEST, CALL,
    TAILCALL, RETURN, FORLOOP, TFORLOOP, TFORPREP, SETLIST, SETLISTO, CLOSE, CLOSURE
};

// 5.0 instruction words: op 0..5, C 6..14, B 15..23, A 24..31.
inline uint32_t ABC(Op op, unsigned a, unsigned b, unsigned c) {
    return uint32_t(op) | (uint32_t(c & 0x1FF) << 6) | (uint32_t(b & 0x1FF) << 15) | (uint32_t(a & 0xFF) << 24);
}
inline uint32_t ABx(Op op, unsigned a, unsigned bx) {
    return uint32_t(op) | (uint32_t(bx & 0x3FFFF) << 6) | (uint32_t(a & 0xFF) << 24);
}
inline uint32_t AsBx(Op op, unsigned a, int sbx) { return ABx(op, a, unsigned(sbx + 131071)); }
// An RK operand naming constant k.
constexpr unsigned K(unsigned k) { return 250 + k; }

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
