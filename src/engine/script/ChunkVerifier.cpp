/*
 * Reads a precompiled Lua 5.1 chunk from memory without running it, and accepts it only if its
 * layout and the code of its functions pass a series of checks. ChunkReader walks the bytes
 * recursively, so nested functions are read and checked before the one that holds them, which
 * keeps just their upvalue counts. Each function's parts are gathered in a Proto and handed to
 * CodeCheck, whose passes run in a fixed order because later ones index with values that earlier
 * ones have checked. The first failure writes the error text and ends the whole run.
 */
#include "engine/script/ChunkVerifier.h"

#include <bitset>
#include <climits>
#include <cstring>
#include <vector>

#include "base/ByteReader.h"
#include "engine/script/Lua51Code.h"
#include "host/PrintableText.h"

namespace Lua51 {
namespace {

// The library's own limit on functions within functions.
constexpr int kMaxNesting = 200;
// A table size hint past what a table can hold.
constexpr uint64_t kMaxTableHint = uint64_t(1) << 26;
// What a nested function takes at least: source, two lines, four bytes and
// six counts.
constexpr size_t kMinFunctionBytes = sizeof(size_t) + 2 * sizeof(int) + 4 + 6 * sizeof(int);

// What the checks need from one function. Constant values are thrown away and only their types
// kept. The source is a view, usually into the chunk's bytes, so those must outlive it.
struct Proto {
    std::string_view source;  // as the chunk has it, for messages
    int line = 0;
    unsigned ups = 0;
    unsigned params = 0;
    unsigned vararg = 0;
    unsigned stack = 0;
    std::vector<uint32_t> code;
    std::vector<uint8_t> constants;  // type bytes
    std::vector<unsigned> childUps;  // upvalue count of each nested function
};

// What a code word is: an instruction, a SETLIST's batch number, or an entry
// of the upvalue list after a CLOSURE.
enum WordKind : uint8_t { kInstruction, kBatchNumber, kUpvalueEntry };

// Positions are zero-based word indexes. A FORPREP at 4 with its FORLOOP at 9 gives prep 4, start
// 5, end 9 and last 9; a TFORLOOP at 9 would give last 10.
struct Loop {
    int prep;   // FORPREP, or the jump to the TFORLOOP
    int start;  // first word of the body
    int end;    // FORLOOP or TFORLOOP
    int last;   // the loop's last word: a TFORLOOP's jump back
    unsigned a;
    bool generic;
};

using Registers = std::bitset<256>;

// A table size hint as the library decodes it ("floating point byte").
uint64_t TableHint(unsigned x) {
    const unsigned e = (x >> 3) & 31;
    // The low three bits are a mantissa and the next five an exponent: 26 has e = 3 and gives (2 +
    // 8) << 2 = 40. The largest field, 511, gives 15 << 30, which is why the result has 64 bits.
    return e == 0 ? x : uint64_t((x & 7) + 8) << (e - 1);
}

// Both ranges include their ends, so 4 to 6 and 6 to 8 overlap in register 6.
bool Overlaps(unsigned first, unsigned last, unsigned lo, unsigned hi) { return first <= hi && lo <= last; }

// Whether instruction i writes any register from lo to hi. A call writes
// everything from its function up (the callee's frame starts there), as do
// open results; CONCAT works in its operands' registers.
bool WritesAny(uint32_t i, unsigned lo, unsigned hi) {
    const unsigned a = A51(i), b = B51(i), c = C51(i);
    switch (Op51(i)) {
        case M_MOVE: case M_LOADK: case M_LOADBOOL: case M_GETUPVAL: case M_GETGLOBAL: case M_GETTABLE:
        case M_NEWTABLE: case M_ADD: case M_SUB: case M_MUL: case M_DIV: case M_MOD: case M_POW: case M_UNM:
        case M_NOT: case M_LEN: case M_TESTSET: case M_CLOSURE:
            return Overlaps(a, a, lo, hi);
        case M_LOADNIL: return Overlaps(a, b, lo, hi);
        case M_SELF: return Overlaps(a, a + 1, lo, hi);
        case M_CONCAT: return Overlaps(a, a, lo, hi) || Overlaps(b, c, lo, hi);
        case M_CALL: case M_TAILCALL: return Overlaps(a, 255, lo, hi);
        // B - 1 values are written from A on: a = 3 and b = 3 touch registers 3 and 4. B = 1
        // writes nothing, and the test for 2 keeps a + b - 2 from falling below a.
        case M_VARARG: return b == 0 ? Overlaps(a, 255, lo, hi) : b >= 2 && Overlaps(a, a + b - 2, lo, hi);
        // The step stores the new control value in a + 2, and its call uses the registers above
        // that.
        case M_TFORLOOP: return Overlaps(a + 2, 255, lo, hi);
        // The step updates the hidden index in a and the copy the body sees in a + 3.
        case M_FORLOOP: return Overlaps(a, a, lo, hi) || Overlaps(a + 3, a + 3, lo, hi);
        // Preparing the loop may convert all three control values to numbers in place.
        case M_FORPREP: return Overlaps(a, a + 2, lo, hi);
        // Stores through upvalues are not seen here; the capture test in LoopWrites and the
        // OpenUpvalues pass deal with those.
        default: return false;
    }
}

// In these four instructions a B of 0 means that the operands run up to the current stack top,
// which an instruction with open results has set.
bool TakesOpenResults(uint32_t i) {
    const unsigned op = Op51(i);
    return (op == M_CALL || op == M_TAILCALL || op == M_RETURN || op == M_SETLIST) && B51(i) == 0;
}

// The checks of one function's code, its nested functions already read.
class CodeCheck {
public:
    // Keeps references to the function and the error text, so both must outlive the check.
    CodeCheck(const Proto& f, std::string& error)
        : m_f(f), m_code(f.code), m_n(int(f.code.size())), m_error(error) {}

    bool Run() {
        // The order matters, and && stops at the first failure. Decode fills m_kind and checks the
        // closure indexes that Successors uses, Operands proves that the targets lie inside the
        // code, and FindLoops fills the list the last three passes read.
        return Header() && Decode() && Operands() && FindLoops() && Entries() && LoopWrites() && OpenUpvalues();
    }

private:
    // Returns false so that a check can end with it. pc counts from zero but is shown from one,
    // and a negative pc leaves the instruction number out.
    bool Refuse(int pc, const std::string& reason) {
        m_error = "function at " + platform::PrintableText(m_f.source) + ":" + std::to_string(m_f.line);
        if (pc >= 0) m_error += ", instruction " + std::to_string(pc + 1);
        m_error += ": " + reason;
        return false;
    }
    bool Reg(int pc, unsigned r) {
        return r < m_f.stack || Refuse(pc, "register " + std::to_string(r) + " past the stack size");
    }
    bool Constant(int pc, unsigned k) {
        return k < m_f.constants.size() || Refuse(pc, "constant " + std::to_string(k) + " out of range");
    }
    // One operand field names either a register or a constant: values from the bias up are
    // constant indexes after the bias is subtracted.
    bool RK(int pc, unsigned x) { return x >= kRkBias51 ? Constant(pc, x - kRkBias51) : Reg(pc, x); }
    bool Upvalue(int pc, unsigned u) {
        return u < m_f.ups || Refuse(pc, "upvalue " + std::to_string(u) + " out of range");
    }
    // The kind is tested as well, because a batch number or upvalue entry can look like any
    // opcode. Only the upper bound is checked here, so callers must pass a pc that is not
    // negative.
    bool IsOp(int pc, unsigned op) const { return pc < m_n && m_kind[size_t(pc)] == kInstruction && Op51(m_code[size_t(pc)]) == op; }
    // The offset counts from the word after the jump: at 10, an offset of -4 leads to 7.
    int JumpTarget(int pc) const { return pc + 1 + SBx51(m_code[size_t(pc)]); }

    // Where control goes after the instruction at pc.
    int Successors(int pc, int out[2]) const {
        const uint32_t i = m_code[size_t(pc)];
        switch (Op51(i)) {
            case M_JMP: case M_FORPREP: out[0] = JumpTarget(pc); return 1;
            case M_FORLOOP: out[0] = JumpTarget(pc); out[1] = pc + 1; return 2;
            case M_LOADBOOL: out[0] = C51(i) != 0 ? pc + 2 : pc + 1; return 1;
            // The jump that follows is taken or skipped; a TFORLOOP's jump
            // back goes where that jump goes.
            case M_EQ: case M_LT: case M_LE: case M_TEST: case M_TESTSET: case M_TFORLOOP:
                out[0] = pc + 1; out[1] = pc + 2; return 2;
            case M_RETURN: return 0;
            // Steps over the upvalue entries: a closure at 5 with two upvalues continues at 8.
            case M_CLOSURE: out[0] = pc + 1 + int(m_f.childUps[Bx51(i)]); return 1;
            // With C = 0 the next word holds the batch number and is not run.
            case M_SETLIST: out[0] = C51(i) == 0 ? pc + 2 : pc + 1; return 1;
            default: out[0] = pc + 1; return 1;
        }
    }

    bool Header() {
        if (m_f.stack > kMaxStack51) return Refuse(-1, "stack size past 250");
        // The hidden arg parameter takes a register of its own, so its flag is added to the count.
        if (m_f.params + (m_f.vararg & kVarargHasArg) > m_f.stack) return Refuse(-1, "parameters past the stack size");
        if ((m_f.vararg & kVarargNeedsArg) != 0 && (m_f.vararg & kVarargHasArg) == 0) return Refuse(-1, "bad vararg flags");
        // A final return keeps control from running off the end. For an empty function m_n - 1 is
        // -1, so the message names no instruction and back() is not reached.
        if (m_n == 0 || Op51(m_code.back()) != M_RETURN) return Refuse(m_n - 1, "code does not end with a return");
        return true;
    }

    // Marks the words that are not instructions, in the order the machine
    // meets them.
    bool Decode() {
        // Words start out as instructions and are marked as data when the instruction ahead of
        // them claims them, so the loop sees the mark before it reaches such a word.
        m_kind.assign(size_t(m_n), kInstruction);
        for (int pc = 0; pc < m_n; ++pc) {
            if (m_kind[size_t(pc)] != kInstruction) continue;
            const uint32_t i = m_code[size_t(pc)];
            if (Op51(i) >= kOpCount51) return Refuse(pc, "unknown opcode " + std::to_string(Op51(i)));
            if (Op51(i) == M_CLOSURE) {
                if (Bx51(i) >= m_f.childUps.size()) return Refuse(pc, "closure of a missing function");
                const unsigned ups = m_f.childUps[Bx51(i)];
                // The last entry sits at pc + ups, so that index must lie inside the code before
                // the entries are read.
                if (pc + int(ups) >= m_n) return Refuse(pc, "closure without its upvalue list");
                for (unsigned k = 1; k <= ups; ++k) {
                    const int at = pc + int(k);
                    const uint32_t u = m_code[size_t(at)];
                    // A MOVE entry captures a register of this function and a GETUPVAL entry
                    // passes on one of its upvalues, so B is checked against a different limit in
                    // each case.
                    if (Op51(u) == M_MOVE) {
                        if (!Reg(at, B51(u))) return false;
                    } else if (Op51(u) == M_GETUPVAL) {
                        if (!Upvalue(at, B51(u))) return false;
                    } else {
                        return Refuse(pc, "closure not followed by its upvalue list");
                    }
                    m_kind[size_t(at)] = kUpvalueEntry;
                }
            } else if (Op51(i) == M_SETLIST && C51(i) == 0) {
                if (pc + 1 >= m_n) return Refuse(pc, "list without its batch number");
                // Held in 64 bits so that the product below cannot overflow. A batch of 0 is
                // refused first, since subtracting 1 from it would wrap.
                const uint64_t batch = m_code[size_t(pc) + 1];
                // The library's index of the batch's last item must stay an int.
                if (batch == 0 || (batch - 1) * kFieldsPerFlush51 + 255 > uint64_t(INT_MAX))
                    return Refuse(pc, "list batch number out of range");
                m_kind[size_t(pc) + 1] = kBatchNumber;
            }
        }
        return true;
    }

    // Checks the fields of one instruction against the stack size, the constants and the upvalues.
    // The && chains stop at the first bad field, so tests further right can use an index that was
    // checked before them.
    bool Operand(int pc) {
        const uint32_t i = m_code[size_t(pc)];
        const unsigned op = Op51(i), a = A51(i), b = B51(i), c = C51(i);
        switch (op) {
            case M_MOVE: case M_UNM: case M_NOT: case M_LEN: case M_TESTSET:
                return Reg(pc, a) && Reg(pc, b);
            case M_LOADK: return Reg(pc, a) && Constant(pc, Bx51(i));
            // A closure's function index and upvalue entries were already checked in Decode.
            case M_LOADBOOL: case M_CLOSE: case M_TEST: case M_CLOSURE: return Reg(pc, a);
            case M_LOADNIL: return Reg(pc, a) && Reg(pc, b) && (a <= b || Refuse(pc, "empty nil range"));
            case M_GETUPVAL: case M_SETUPVAL: return Reg(pc, a) && Upvalue(pc, b);
            case M_GETGLOBAL: case M_SETGLOBAL:
                return Reg(pc, a) && Constant(pc, Bx51(i)) &&
                       (m_f.constants[Bx51(i)] == kConstString || Refuse(pc, "global name is not a string"));
            case M_GETTABLE: return Reg(pc, a) && Reg(pc, b) && RK(pc, c);
            case M_SETTABLE: case M_ADD: case M_SUB: case M_MUL: case M_DIV: case M_MOD: case M_POW:
                return Reg(pc, a) && RK(pc, b) && RK(pc, c);
            case M_NEWTABLE:
                return Reg(pc, a) && ((TableHint(b) <= kMaxTableHint && TableHint(c) <= kMaxTableHint) ||
                                      Refuse(pc, "table size past what a table holds"));
            case M_SELF: return Reg(pc, a) && Reg(pc, a + 1) && Reg(pc, b) && RK(pc, c);
            // b needs no register test of its own, because it must be lower than c, which has one.
            case M_CONCAT: return Reg(pc, a) && Reg(pc, c) && (b < c || Refuse(pc, "empty concatenation"));
            case M_JMP: return true;
            case M_EQ: case M_LT: case M_LE: return RK(pc, b) && RK(pc, c);
            case M_CALL: case M_TAILCALL:
                // The arguments end at a + b - 1 and the results at a + c - 2. With a = 2, b = 3
                // and c = 2 the function is in 2, its arguments in 3 and 4, and the one result in
                // 2. An open count, 0, has no fixed last register to check.
                return Reg(pc, a) && (b == 0 || Reg(pc, a + b - 1)) && (c < 2 || Reg(pc, a + c - 2));
            case M_RETURN: return Reg(pc, a) && (b < 2 || Reg(pc, a + b - 2));
            // A numeric loop takes four registers, three for control and a + 3 for the visible
            // variable, so checking the highest covers them all.
            case M_FORLOOP: case M_FORPREP: return Reg(pc, a + 3);
            // The step's call takes three registers above the variables.
            case M_TFORLOOP:
                return (c >= 1 || Refuse(pc, "generic loop without variables")) && Reg(pc, a + 2 + c) && Reg(pc, a + 5);
            // The table is in a and its items in a + 1 to a + b.
            case M_SETLIST: return Reg(pc, a) && (b == 0 || Reg(pc, a + b));
            case M_VARARG:
                if ((m_f.vararg & kVarargIsVararg) == 0 || (m_f.vararg & kVarargNeedsArg) != 0)
                    return Refuse(pc, "extra arguments in a function without them");
                return Reg(pc, a) && (b < 2 || Reg(pc, a + b - 2));
            default: return Refuse(pc, "unknown opcode " + std::to_string(op));
        }
    }

    bool Operands() {
        for (int pc = 0; pc < m_n; ++pc) {
            if (m_kind[size_t(pc)] != kInstruction) continue;
            if (!Operand(pc)) return false;
            const uint32_t i = m_code[size_t(pc)];
            const unsigned op = Op51(i);
            const bool test = op == M_EQ || op == M_LT || op == M_LE || op == M_TEST || op == M_TESTSET || op == M_TFORLOOP;
            // The machine reads the word after a test as its jump, so another kind of word there
            // would be misread. FindLoops also relies on this when it takes the jump after a
            // TFORLOOP.
            if (test && !IsOp(pc + 1, M_JMP)) return Refuse(pc, "test not followed by a jump");
            // Open results lower the stack top until the next instruction
            // takes them; anything else would build frames inside this one's.
            const bool open = ((op == M_CALL || op == M_TAILCALL) && C51(i) == 0) || (op == M_VARARG && B51(i) == 0);
            if (open && !(pc + 1 < m_n && m_kind[size_t(pc) + 1] == kInstruction && TakesOpenResults(m_code[size_t(pc) + 1])))
                return Refuse(pc, "open results not taken");
            int next[2];
            const int count = Successors(pc, next);
            for (int k = 0; k < count; ++k) {
                const int t = next[k];
                // The range test comes before the two lookups in m_kind, which need a valid index.
                // Later passes follow successors without testing them again.
                if (t < 0 || t >= m_n) return Refuse(pc, "jump outside the code");
                if (m_kind[size_t(t)] == kUpvalueEntry) return Refuse(pc, "jump into a closure's upvalue list");
                if (m_kind[size_t(t)] == kBatchNumber) return Refuse(pc, "jump onto a list's batch number");
            }
        }
        return true;
    }

    // Pairs each loop step with its preparation: a FORPREP right before the
    // body jumping to the FORLOOP, or a jump there to the TFORLOOP.
    bool FindLoops() {
        for (int pc = 0; pc < m_n; ++pc) {
            if (m_kind[size_t(pc)] != kInstruction) continue;
            const uint32_t i = m_code[size_t(pc)];
            const unsigned a = A51(i);
            if (Op51(i) == M_FORLOOP) {
                // For a numeric loop the step jumps back to the first body word, so the
                // preparation must be the word before it.
                const int body = JumpTarget(pc);
                // The tests are ordered so that body - 1 is a valid index before it is read. A
                // body equal to pc is allowed: that is a loop with nothing between preparation and
                // step.
                if (body < 1 || body > pc || !IsOp(body - 1, M_FORPREP) || A51(m_code[size_t(body) - 1]) != a ||
                    JumpTarget(body - 1) != pc)
                    return Refuse(pc, "numeric loop without its preparation");
                m_loops.push_back({body - 1, body, pc, pc, a, false});
            } else if (Op51(i) == M_FORPREP) {
                const int step = JumpTarget(pc);
                // The reverse test. A FORPREP must lead to a step that returns right behind it, so
                // the two kinds match one to one.
                if (!IsOp(step, M_FORLOOP) || A51(m_code[size_t(step)]) != a || JumpTarget(step) != pc + 1)
                    return Refuse(pc, "loop preparation without its loop");
            } else if (Op51(i) == M_TFORLOOP) {
                // The jump after the TFORLOOP goes back to the body, and Operands has made sure
                // that it is there.
                const int body = JumpTarget(pc + 1);
                if (body < 1 || body > pc || !IsOp(body - 1, M_JMP) || JumpTarget(body - 1) != pc)
                    return Refuse(pc, "generic loop of an unknown shape");
                m_loops.push_back({body - 1, body, pc, pc + 1, a, true});
            }
        }
        return true;
    }

    // Control may enter a loop only through its step. An instruction outside the loop is refused
    // if it can lead to any word from start to last, with the step itself as the one exception.
    bool Entries() {
        for (const Loop& loop : m_loops) {
            for (int pc = 0; pc < m_n; ++pc) {
                if (m_kind[size_t(pc)] != kInstruction || (pc >= loop.start && pc <= loop.last)) continue;
                int next[2];
                const int count = Successors(pc, next);
                for (int k = 0; k < count; ++k) {
                    const int t = next[k];
                    if (t < loop.start || t > loop.last) continue;
                    // A numeric step may be reached only from its own FORPREP, which makes sure
                    // the control registers hold numbers. A generic step may be reached from
                    // elsewhere as well.
                    if (t == loop.end && (loop.generic || pc == loop.prep)) continue;
                    return Refuse(pc, "jump into the body of the loop at instruction " + std::to_string(loop.end + 1));
                }
            }
        }
        return true;
    }

    // Keeps the body from changing the three control registers a to a + 2. A loop with a = 4
    // guards 4 to 6: a call in the body at register 6 is refused, while one at 7 passes. Inner
    // loops lie in the body too, so they cannot share these registers.
    bool LoopWrites() {
        for (const Loop& loop : m_loops) {
            const unsigned lo = loop.a, hi = loop.a + 2;
            const std::string which = "the loop at instruction " + std::to_string(loop.end + 1);
            // Stops before the step, which writes these registers as part of its work.
            for (int pc = loop.start; pc < loop.end; ++pc) {
                if (m_kind[size_t(pc)] != kInstruction) continue;
                const uint32_t i = m_code[size_t(pc)];
                // A translated generic loop hands the body's first variable
                // back as the control value just before its step.
                if (loop.generic && pc == loop.end - 1 && Op51(i) == M_MOVE && A51(i) == lo + 2 && B51(i) == lo + 3)
                    continue;
                if (WritesAny(i, lo, hi)) return Refuse(pc, "writes a register of " + which);
                if (Op51(i) != M_CLOSURE) continue;
                // A closure that captured a control register could write it later without any
                // instruction here showing it.
                for (unsigned k = 1; k <= m_f.childUps[Bx51(i)]; ++k) {
                    const uint32_t u = m_code[size_t(pc) + k];
                    if (Op51(u) == M_MOVE && B51(u) >= lo && B51(u) <= hi)
                        return Refuse(pc, "captures a register of " + which);
                }
            }
        }
        return true;
    }

    // An upvalue still open over a loop's register would let a closure made
    // before the loop write it: which registers may be held open, along
    // every path, where each loop steps.
    bool OpenUpvalues() {
        if (m_loops.empty()) return true;
        // For each word, the registers that some open upvalue may hold just before it runs. Paths
        // that meet are merged by union, so a register held on one path counts as held.
        std::vector<Registers> open(m_code.size());
        std::vector<bool> reached(m_code.size(), false);
        std::vector<int> work = {0};
        reached[0] = true;
        while (!work.empty()) {
            const int pc = work.back();
            work.pop_back();
            Registers out = open[size_t(pc)];
            // Data words do not turn up here, because Operands refused every successor that was
            // one.
            const uint32_t i = m_code[size_t(pc)];
            if (Op51(i) == M_CLOSURE) {
                for (unsigned k = 1; k <= m_f.childUps[Bx51(i)]; ++k) {
                    const uint32_t u = m_code[size_t(pc) + k];
                    if (Op51(u) == M_MOVE) out.set(B51(u));
                }
            } else if (Op51(i) == M_CLOSE) {
                // CLOSE ends all upvalues from register a upwards, so these bits are cleared to
                // the end of the set.
                for (unsigned r = A51(i); r < out.size(); ++r) out.reset(r);
            }
            int next[2];
            const int count = Successors(pc, next);
            for (int k = 0; k < count; ++k) {
                const size_t t = size_t(next[k]);
                const Registers merged = open[t] | out;
                // A word is queued again only when its set has grown. Sets never shrink and have
                // 256 bits, so the loop ends. The reached flag is needed because a first visit
                // with an empty set would otherwise look like no change.
                if (reached[t] && merged == open[t]) continue;
                reached[t] = true;
                open[t] = merged;
                work.push_back(next[k]);
            }
        }
        for (const Loop& loop : m_loops) {
            // The set as it stands before the step runs. A step that cannot be reached has an
            // empty set and passes.
            const Registers& held = open[size_t(loop.end)];
            if (held[loop.a] || held[loop.a + 1] || held[loop.a + 2])
                return Refuse(loop.end, "a register of the loop is held by an open upvalue");
        }
        return true;
    }

    const Proto& m_f;
    const std::vector<uint32_t>& m_code;
    const int m_n;
    std::string& m_error;
    std::vector<uint8_t> m_kind;
    std::vector<Loop> m_loops;
};

class ChunkReader {
public:
    ChunkReader(const uint8_t* data, size_t size) : m_in(data, size) {}

    // The header is compared byte for byte. A match means the chunk uses this build's number sizes
    // and byte order, which is what lets Get read values straight into native types.
    bool Chunk(std::string& error) {
        uint8_t header[sizeof kHeader51];
        if (!m_in.Bytes(header, sizeof header) || std::memcmp(header, kHeader51, sizeof header) != 0)
            return Fail(error, "not a chunk of this build");
        Proto main;
        // The main function starts at depth 0, and the name "=?" stands in for a source the chunk
        // leaves out.
        return Function(main, 0, "=?", error);
    }

private:
    static bool Fail(std::string& error, const std::string& reason) {
        // Keeps the first message, so error must be empty when reading starts; VerifyChunk clears
        // it.
        if (error.empty()) error = reason;
        return false;
    }
    // Reports no failure of its own, so callers must look at m_in.Ok() before they trust what was
    // read.
    template <typename T> T Get() {
        T value{};
        m_in.Bytes(&value, sizeof value);
        return value;
    }
    // A count of elements that take at least minBytes each.
    bool Count(size_t& n, size_t minBytes) {
        const int value = Get<int>();
        n = value >= 0 ? size_t(value) : 0;
        // Bounding the count by the bytes left keeps a small chunk from asking for a huge vector.
        // With 100 bytes left and 4 per element, 25 passes and 26 does not.
        return m_in.Ok() && value >= 0 && n <= m_in.Remaining() / minBytes;
    }
    // A string: its size with the terminator, 0 for none, then its bytes.
    bool String(std::string_view* out, bool& present) {
        const size_t size = Get<size_t>();
        if (!m_in.Ok() || size > m_in.Remaining()) return false;
        present = size != 0;
        // The view drops the terminator: a stored size of 6 gives 5 characters. When the string is
        // absent, out is left as it was.
        if (present && out != nullptr) *out = {reinterpret_cast<const char*>(m_in.Data() + m_in.Tell()), size - 1};
        return m_in.Skip(size);
    }

    // Reads one function in the order the format stores it and checks it at the end. It calls
    // itself for nested functions, and the depth limit bounds that recursion.
    bool Function(Proto& f, int depth, std::string_view parentSource, std::string& error) {
        if (depth > kMaxNesting) return Fail(error, "functions nested too deep");
        bool present = false;
        if (!String(&f.source, present)) return Fail(error, "truncated function source");
        // A nested function without a source of its own takes its parent's, so messages can still
        // name one.
        if (!present) f.source = parentSource;
        // The text is built only when a failure converts this to a string, so a good chunk does
        // not pay for it. It must be made after the source has been settled above.
        struct Where {
            std::string_view source;
            operator std::string() const { return " in function at " + platform::PrintableText(source); }
        } where{f.source};
        f.line = Get<int>();
        Get<int>();
        f.ups = Get<uint8_t>();
        f.params = Get<uint8_t>();
        f.vararg = Get<uint8_t>();
        f.stack = Get<uint8_t>();
        if (!m_in.Ok()) return Fail(error, "truncated function header" + std::string(where));

        size_t n = 0;
        if (!Count(n, 4)) return Fail(error, "code size past the end" + std::string(where));
        f.code.resize(n);
        for (uint32_t& word : f.code) word = Get<uint32_t>();

        if (!Count(n, 1)) return Fail(error, "constant count past the end" + std::string(where));
        f.constants.resize(n);
        // The type byte decides how many bytes follow. Nil has none, so one byte is the least a
        // constant takes, as the count test assumes.
        for (uint8_t& type : f.constants) {
            type = Get<uint8_t>();
            if (type == kConstBoolean) {
                Get<uint8_t>();
            } else if (type == kConstNumber) {
                Get<double>();
            } else if (type == kConstString) {
                // The library keeps a missing string as a null one.
                if (!String(nullptr, present) || !present) return Fail(error, "bad string constant" + std::string(where));
            } else if (type != kConstNil) {
                return Fail(error, "constant of unknown type " + std::to_string(type) + std::string(where));
            }
        }
        if (!m_in.Ok()) return Fail(error, "truncated constants" + std::string(where));

        // With 8-byte size_t and 4-byte int, a function takes at least 8 + 8 + 4 + 24 = 44 bytes.
        if (!Count(n, kMinFunctionBytes)) return Fail(error, "function count past the end" + std::string(where));
        for (size_t k = 0; k < n; ++k) {
            // The child has passed its own checks when the call returns, and is then dropped
            // except for its upvalue count. The counts are stored in index order, which is how
            // CLOSURE refers to them.
            Proto child;
            if (!Function(child, depth + 1, f.source, error)) return false;
            f.childUps.push_back(child.ups);
        }

        if (!Count(n, 4)) return Fail(error, "line info count past the end" + std::string(where));
        // Line info may be stripped, which leaves 0 entries; otherwise there must be one for each
        // code word.
        if (n != 0 && n != f.code.size()) return Fail(error, "line info does not match the code" + std::string(where));
        m_in.Skip(n * 4);
        if (!Count(n, sizeof(size_t) + 2 * sizeof(int))) return Fail(error, "local count past the end" + std::string(where));
        for (size_t k = 0; k < n; ++k) {
            // A nameless local or upvalue would be read through a null name.
            if (!String(nullptr, present) || !present) return Fail(error, "bad local name" + std::string(where));
            Get<int>();
            Get<int>();
        }
        if (!Count(n, sizeof(size_t))) return Fail(error, "upvalue name count past the end" + std::string(where));
        if (n != 0 && n != f.ups) return Fail(error, "upvalue names do not match the upvalue count" + std::string(where));
        for (size_t k = 0; k < n; ++k) {
            if (!String(nullptr, present) || !present) return Fail(error, "bad upvalue name" + std::string(where));
        }
        if (!m_in.Ok()) return Fail(error, "truncated debug information" + std::string(where));
        // Runs last because it needs the constants and the child counts, and by now the reader
        // stands at the end of this function, where the parent goes on.
        return CodeCheck(f, error).Run();
    }

    ByteReader m_in;
};

}  // namespace

// Returns true with an empty error, or false with the reason in it. The bytes are needed only
// during the call, since the message is a copy.
bool VerifyChunk(const uint8_t* data, size_t size, std::string& error) {
    error.clear();
    return ChunkReader(data, size).Chunk(error);
}

}  // namespace Lua51
