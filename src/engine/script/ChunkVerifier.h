#pragma once
// The check every chunk passes before the library loads it, whether the disc
// carried it in this build's Lua 5.1 or the 5.0 translator wrote it. The
// library's loop step reads its index, limit and step as numbers without
// looking at their types again, so a chunk that could put another value there
// would read an object's address as a number. Refused, with the function
// (source and line) and the instruction named:
// - an instruction naming a register, constant, upvalue or nested function
//   out of range, an unknown opcode, a jump off the code or onto a word that
//   is not an instruction (a closure's upvalue list, a list's batch number);
// - a numeric loop whose index, limit or step, or a generic loop whose
//   generator, state or control, an instruction of its body writes or a
//   closure captures, or which an upvalue still open holds as it starts;
// - a jump into a loop's body from outside: a numeric loop is entered only
//   through its preparation, a generic loop at its step.
// The bytes are read field by field, every count and size checked first.
#include <cstddef>
#include <cstdint>
#include <string>

namespace Lua51 {

// A whole chunk (trailing bytes, such as an archive sector's padding, are
// left alone); false with the reason.
bool VerifyChunk(const uint8_t* data, size_t size, std::string& error);

}  // namespace Lua51
