#pragma once
// This machine's Lua 5.1 chunks as the library loads them: the header of a
// chunk built for this build, the instruction set in the library's own
// numbering, an instruction's fields (op 0..5, A 6..13, C 14..22, B 23..31)
// and the limits the translator writes within and the verifier checks.
#include <bit>
#include <cstddef>
#include <cstdint>

namespace Lua51 {

enum OpCode : uint32_t {
    M_MOVE, M_LOADK, M_LOADBOOL, M_LOADNIL, M_GETUPVAL, M_GETGLOBAL, M_GETTABLE, M_SETGLOBAL,
    M_SETUPVAL, M_SETTABLE, M_NEWTABLE, M_SELF, M_ADD, M_SUB, M_MUL, M_DIV, M_MOD, M_POW, M_UNM,
    M_NOT, M_LEN, M_CONCAT, M_JMP, M_EQ, M_LT, M_LE, M_TEST, M_TESTSET, M_CALL, M_TAILCALL,
    M_RETURN, M_FORLOOP, M_FORPREP, M_TFORLOOP, M_SETLIST, M_CLOSE, M_CLOSURE, M_VARARG,
    kOpCount51
};

constexpr unsigned kMaxStack51 = 250;       // registers of one function
constexpr unsigned kRkBias51 = 256;         // RK operands at or above name constants
constexpr unsigned kFieldsPerFlush51 = 50;  // items one SETLIST batch stores
constexpr int kMaxSBx51 = 131071;           // the bias of a signed Bx

// Function flags (is_vararg).
constexpr uint8_t kVarargHasArg = 1;
constexpr uint8_t kVarargIsVararg = 2;
constexpr uint8_t kVarargNeedsArg = 4;

// Constant type bytes.
constexpr uint8_t kConstNil = 0;
constexpr uint8_t kConstBoolean = 1;
constexpr uint8_t kConstNumber = 3;
constexpr uint8_t kConstString = 4;

// The header of a chunk this build loads: signature, version 5.1, official
// format, byte order, sizes of int, size_t, an instruction and a number,
// and numbers that are not integers.
inline constexpr uint8_t kHeader51[12] = {
    0x1B, 'L', 'u', 'a', 0x51, 0,
    static_cast<uint8_t>(std::endian::native == std::endian::little ? 1 : 0),
    sizeof(int), sizeof(size_t), 4, sizeof(double), 0};

inline uint32_t ABC51(uint32_t op, unsigned a, unsigned b, unsigned c) {
    return op | (uint32_t(a) << 6) | (uint32_t(c) << 14) | (uint32_t(b) << 23);
}
inline uint32_t ABx51(uint32_t op, unsigned a, unsigned bx) { return op | (uint32_t(a) << 6) | (uint32_t(bx) << 14); }
inline uint32_t AsBx51(uint32_t op, unsigned a, int sbx) { return ABx51(op, a, unsigned(sbx + kMaxSBx51)); }

inline unsigned Op51(uint32_t i) { return i & 0x3F; }
inline unsigned A51(uint32_t i) { return (i >> 6) & 0xFF; }
inline unsigned B51(uint32_t i) { return i >> 23; }
inline unsigned C51(uint32_t i) { return (i >> 14) & 0x1FF; }
inline unsigned Bx51(uint32_t i) { return i >> 14; }
inline int SBx51(uint32_t i) { return int(Bx51(i)) - kMaxSBx51; }

}  // namespace Lua51
