/*
 * Turns a parsed Lua 5.0 function tree into one binary 5.1 chunk. Translate settles whether the
 * main function needs the support function as an extra upvalue, then TranslateFunction recurses
 * through the tree, writing a function's head, its nested functions and its debug info in that
 * order. Within a function, EmitHead checks the code, finds the loops, turns 5.0 instructions into
 * 5.1 items, and fills in the jumps once item positions are known. EmitDebug reuses those
 * positions, so it must run on the same translator after EmitHead. Anything that cannot be carried
 * over throws a Refusal, which Translate turns into an error text.
 */
#include "engine/script/Lua50Translator.h"

#include <algorithm>
#include <cstring>
#include <stdexcept>

#include "engine/script/Lua51Code.h"

namespace Lua50 {
namespace {

// The 5.0 instruction set and its fields.
using namespace formats::lua50;
using namespace Lua51;

// Table size hints: 5.0's "floating point byte" and log2 hash size to 5.1's.
unsigned ArraySize50(unsigned b) {
    // The low three bits are the digits and the rest a shift: 26 is 2 << 3 = 16. Shifts past 16
    // give the cap at once, so the shift cannot reach the width of the type.
    const unsigned shift = b >> 3;
    return shift > 16 ? (1u << 16) : std::min((b & 7u) << shift, 1u << 16);
}
// Halves with rounding up, so the decoded size is not below x. 100 goes 50, 25, 13 with e = 3 and
// gives (4 << 3) | 5 = 37, which 5.1 reads as 13 << 3 = 104.
unsigned IntToFb51(unsigned x) {
    unsigned e = 0;
    while (x >= 16) { x = (x + 1) >> 1; ++e; }
    return x < 8 ? x : ((e + 1) << 3) | (x - 8);
}

// A type of its own, so that Translate catches refusals and lets other exceptions, such as a
// failed allocation, pass through.
struct Refusal : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// Whether a 5.0 instruction writes register reg. A call writes from its
// function up (the callee's frame starts there); CONCAT works in its operands.
bool Writes(uint32_t i, unsigned reg) {
    // Errs towards yes: TEST counts as a write though it copies only when its test holds, and a
    // call counts for registers above its results too. Instructions that only read A, such as
    // SETTABLE, SETUPVAL and RETURN, fall to the default.
    const unsigned a = AOf(i);
    switch (OpOf(i)) {
        case MOVE: case LOADK: case LOADBOOL: case GETUPVAL: case GETGLOBAL: case GETTABLE:
        case NEWTABLE: case ADD: case SUB: case MUL: case DIV: case POW: case UNM: case NOT:
        case TEST: case CLOSURE: case FORLOOP:
            return reg == a;
        case CONCAT: return reg == a || (reg >= BOf(i) && reg <= COf(i));
        case LOADNIL: return reg >= a && reg <= BOf(i);
        case SELF: case TFORPREP: return reg == a || reg == a + 1;
        case CALL: case TAILCALL: return reg >= a;
        case TFORLOOP: return reg >= a + 2;
        default: return false;
    }
}

// Whether the 5.0 code from start up to end writes reg or a closure made
// there captures it.
bool Touches(const Function& f, int start, int end, unsigned reg) {
    const int n = int(f.code.size());
    for (int pc = std::max(start, 0); pc < std::min(end, n); ++pc) {
        const uint32_t i = f.code[size_t(pc)];
        if (Writes(i, reg)) return true;
        // NeedsSupport gets here before Validate has run, so a function index out of range must be
        // passed over, not followed.
        if (OpOf(i) != CLOSURE || BxOf(i) >= f.functions.size()) continue;
        const unsigned ups = f.functions[BxOf(i)]->upvalues;
        for (unsigned k = 1; k <= ups && pc + int(k) < n; ++k) {
            const uint32_t u = f.code[size_t(pc) + k];
            // A MOVE in the upvalue list captures the register in its B field. A GETUPVAL there
            // passes on an upvalue of this function and touches no register.
            if (OpOf(u) == MOVE && BOf(u) == reg) return true;
        }
        // The list's words must not reach Writes, which would take a MOVE among them for an
        // assignment to its A register.
        pc += int(ups);
    }
    return false;
}

// 5.0 checks a numeric loop's values each time round, 5.1 only as the loop
// starts, and a 5.1 loop's own registers are its alone. A body that assigns
// its variable (which 5.0 code does) makes the loop one the support function
// steps; one that touches its limit or step stays a 5.1 loop, which the
// verifier then refuses.
bool SteppedBySupport(const Function& f, int body, int end, unsigned a) {
    // With the loop at register 4, a body that assigns 4 but leaves 5 and 6 alone is stepped. A
    // call whose function sits at 4 or below counts as writing all three, so that loop is not.
    return Touches(f, body, end, a) && !Touches(f, body, end, a + 1) && !Touches(f, body, end, a + 2);
}

// Must agree with the places in Translate that use m_support: if one of them ran where this says
// no, the index would be -1. Words of a closure's upvalue list need no skipping, as a MOVE or
// GETUPVAL matches none of the three cases.
bool NeedsSupportItself(const Function& f) {
    const int n = int(f.code.size());
    for (int pc = 0; pc < n; ++pc) {
        const uint32_t i = f.code[size_t(pc)];
        if (OpOf(i) == TFORPREP) return true;
        // The inner expression is the number of items already stored. With 32 items a batch in 5.0
        // and 50 in 5.1, an open list after 32 items needs support, while one after 0 or 800 does
        // not.
        if (OpOf(i) == SETLISTO && (BxOf(i) - BxOf(i) % kFieldsPerFlush) % kFieldsPerFlush51 != 0) return true;
        if (OpOf(i) == FORLOOP && SteppedBySupport(f, pc + 1 + SBxOf(i), pc, AOf(i))) return true;
    }
    return false;
}

// A function also needs the support function when only something nested in it does, since a
// closure can take it just from the function that creates it.
bool NeedsSupport(const Function& f) {
    if (NeedsSupportItself(f)) return true;
    for (const auto& child : f.functions) if (NeedsSupport(*child)) return true;
    return false;
}

// Appends the chunk's fields in this machine's own sizes and byte order, with no padding between
// them. They must agree with the sizes that the header in kHeader51 declares.
class Writer51 {
public:
    std::vector<uint8_t> bytes;
    void Byte(uint8_t v) { bytes.push_back(v); }
    void Raw(const void* p, size_t n) {
        const auto* b = static_cast<const uint8_t*>(p);
        bytes.insert(bytes.end(), b, b + n);
    }
    void Int(int v) { Raw(&v, sizeof v); }
    void Size(size_t v) { Raw(&v, sizeof v); }
    void Number(double v) { Raw(&v, sizeof v); }
    // The length counts the closing zero: "abc" is written as 4 and four bytes, and an empty
    // string as 1 and one byte. A length of 0 therefore stays free to mean no string at all.
    void String(const std::string& s) { Size(s.size() + 1); Raw(s.c_str(), s.size() + 1); }
    void NoString() { Size(0); }
};

// The body is the pcs from start up to but not including end, so the loop instruction at end keeps
// its own registers unshifted. Both pcs and registers here are in 5.0 numbering.
struct Loop {
    int start;      // first pc of the body
    int end;        // pc of FORLOOP / TFORLOOP
    unsigned from;  // 5.0 registers at or above move up by one within the body
    bool generic;
    unsigned a;
    bool stepped;   // a numeric loop the support function steps
};

// A loop's "from" when its registers stay where they are.
constexpr unsigned kNoShift = kMaxStack + 1;

// One 32-bit word of 5.1 code, which may also be a list's raw batch number. A jump's target, when
// set directly, wins over toPc. A jump with neither by the end of translation is refused.
struct Item {
    uint32_t ins;
    int pc;              // the 5.0 instruction it comes from
    int target = -1;     // jumps: index of the item it goes to, once known
    int toPc = -1;       // jumps: the 5.0 pc it goes to
    bool jump = false;
};

// Handles one function, without those nested in it. It keeps a reference to the 5.0 function,
// which must outlive it, and its tables are filled by EmitHead for EmitDebug to read.
class FunctionTranslator {
public:
    FunctionTranslator(const Function& f, const std::string& source, int support)
        : m_f(f), m_source(source), m_support(support) {}

    // Writes the function up to its nested functions; childNeeds[i] tells
    // whether the i-th nested function gets the support function from it.
    void EmitHead(Writer51& w, const std::vector<bool>& childNeeds);
    // Writes the debug info that follows the nested functions.
    void EmitDebug(Writer51& w) const;

private:
    // The instruction is given counting from 1, so pc 4 is reported as instruction 5.
    [[noreturn]] void Refuse(const std::string& reason, int pc = -1) const {
        std::string where = "function at " + m_source + ":" + std::to_string(m_f.lineDefined);
        if (pc >= 0) where += ", instruction " + std::to_string(pc + 1);
        throw Refusal(where + ": " + reason);
    }

    void Validate(const std::vector<bool>& childNeeds);
    void FindLoops();
    // Adds one for each shifting loop around pc whose "from" is at or below r. Inside an outer
    // loop with from 3 and an inner one with from 7, register 2 stays 2, 6 becomes 7 and 8 becomes
    // 10. The comparison uses the 5.0 number r, not the sum so far.
    unsigned Map(int pc, unsigned r) const {
        unsigned out = r;
        for (const Loop& loop : m_loops) {
            if (pc >= loop.start && pc < loop.end && r >= loop.from) ++out;
        }
        return out;
    }
    unsigned Reg(int pc, unsigned r) const {
        if (r >= m_f.maxStack) Refuse("register " + std::to_string(r) + " past the stack size", pc);
        return Map(pc, r);
    }
    // Registers r..r+n-1, which must stay side by side.
    unsigned Range(int pc, unsigned r, unsigned n) const {
        // For instructions that work on consecutive registers. In a body with from 3, registers 2
        // to 4 would land on 2, 4 and 5, with 5.1's own loop register in the gap, so the range is
        // refused.
        const unsigned first = Reg(pc, r);
        for (unsigned k = 1; k < n; ++k) {
            if (Reg(pc, r + k) != first + k) Refuse("a register range across a loop's variables", pc);
        }
        return first;
    }
    // Scratch registers lie above any mapped register, and their values are used up within the
    // same 5.0 instruction, so the next one may reuse them. The highest one asked for goes into
    // the stack size.
    unsigned Scratch(unsigned k) {
        m_scratchUsed = std::max(m_scratchUsed, k + 1);
        return m_scratch + k;
    }
    unsigned Constant(int pc, unsigned k) const {
        if (k >= m_f.constants.size()) Refuse("constant " + std::to_string(k) + " out of range", pc);
        return k;
    }
    // Added constants are numbered after the function's own: with 10 of those, the first added one
    // is 10. EmitHead must write them in this same order.
    unsigned NumberConstant(double v) {
        for (size_t k = 0; k < m_extra.size(); ++k) {
            if (m_extra[k] == v) return unsigned(m_f.constants.size() + k);
        }
        m_extra.push_back(v);
        return unsigned(m_f.constants.size() + m_extra.size() - 1);
    }
    // 5.0 counts constant operands from kMaxStack, 5.1 from kRkBias51. With 250 and 256, operand
    // 253 is constant 3 and becomes 259, while operand 510 is constant 260, too high for the 5.1
    // field, and goes through a LOADK. That load is emitted here, so call this before emitting the
    // instruction that uses the result, with different scratch numbers for two operands.
    unsigned RK(int pc, unsigned x, unsigned scratch) {
        if (x < kMaxStack) return Reg(pc, x);
        const unsigned k = Constant(pc, x - kMaxStack);
        if (k < kRkBias51) return kRkBias51 + k;
        const unsigned r = Scratch(scratch);
        Put(ABx51(M_LOADK, r, k), pc);
        return r;
    }
    int Put(uint32_t ins, int pc) {
        m_items.push_back({ins, pc});
        return int(m_items.size()) - 1;
    }
    // Leaves the distance empty, because a 5.0 instruction can become several items or none and
    // the position of a later target is not known yet. EmitHead fills it in.
    int PutJump(uint32_t op, unsigned a, int pc, int toPc) {
        m_items.push_back({op | (uint32_t(a) << 6), pc, -1, toPc, true});
        return int(m_items.size()) - 1;
    }
    // The distance counts from the following instruction: at pc 10, -4 leads to 7. Needs the marks
    // Validate makes in m_pseudo.
    int JumpTarget(int pc, int sbx) const {
        const int target = pc + 1 + sbx;
        if (target < 0 || target >= int(m_f.code.size())) Refuse("jump outside the code", pc);
        if (m_pseudo[size_t(target)]) Refuse("jump into a closure's upvalue list", pc);
        return target;
    }
    void Translate(int pc);
    void OpenConsumer(int pc) const;

    const Function& m_f;
    std::string m_source;
    int m_support;  // upvalue index of the support function, -1 without
    // True for the words of a closure's upvalue list, which are data and not instructions to run.
    std::vector<bool> m_pseudo;
    std::vector<Loop> m_loops;
    std::vector<int> m_loopAt;  // per pc: index of the loop whose FORLOOP/TFORLOOP/prep is there
    std::vector<Item> m_items;
    // Has one entry more than the code, for ranges that end just past it. While translating, -2
    // marks an instruction already covered by the one before it.
    std::vector<int> m_start;  // first item of each 5.0 pc
    std::vector<double> m_extra;
    unsigned m_scratch = 0;
    unsigned m_scratchUsed = 0;
    // Registers that 5.1's loop instructions use beyond those the 5.0 code names.
    unsigned m_needStack = 0;
    const std::vector<bool>* m_childNeeds = nullptr;
    std::vector<int> m_forPrepItem;  // per loop: item of the FORPREP / support jump
    unsigned m_stackSize = 0;
};

// Runs before the other passes, which index nested functions and skip upvalue lists on the
// strength of these checks. Operands of ordinary instructions are checked later, as Translate
// meets them.
void FunctionTranslator::Validate(const std::vector<bool>& childNeeds) {
    const auto& code = m_f.code;
    const int n = int(code.size());
    m_pseudo.assign(code.size(), false);
    if (m_f.maxStack > kMaxStack) Refuse("stack size past 250");
    if (!m_f.upvalueNames.empty() && m_f.upvalueNames.size() != m_f.upvalues) Refuse("upvalue names do not match the upvalue count");
    for (int pc = 0; pc < n; ++pc) {
        const uint32_t i = code[size_t(pc)];
        if (OpOf(i) >= kOpCount) Refuse("unknown opcode " + std::to_string(OpOf(i)), pc);
        if (OpOf(i) == CLOSURE) {
            const unsigned index = BxOf(i);
            if (index >= m_f.functions.size()) Refuse("closure of a missing function", pc);
            const unsigned ups = m_f.functions[index]->upvalues;
            if (pc + int(ups) >= n) Refuse("closure without its upvalue list", pc);
            for (unsigned k = 1; k <= ups; ++k) {
                const uint32_t u = code[size_t(pc) + k];
                if (OpOf(u) == MOVE) {
                    if (BOf(u) >= m_f.maxStack) Refuse("upvalue from a register past the stack size", pc + int(k));
                } else if (OpOf(u) == GETUPVAL) {
                    if (BOf(u) >= m_f.upvalues) Refuse("upvalue " + std::to_string(BOf(u)) + " out of range", pc + int(k));
                } else {
                    Refuse("closure not followed by its upvalue list", pc);
                }
                m_pseudo[size_t(pc) + k] = true;
            }
            pc += int(ups);
        }
    }
    // A RETURN at the end means that any other instruction has one after it, so "the next pc"
    // exists, as for the exit of a stepped loop. It also cannot be an upvalue list word, since
    // those are MOVE or GETUPVAL.
    if (OpOf(code.back()) != RETURN) Refuse("code does not end with a return", n - 1);
    (void)childNeeds;
}

// Recognises loops by the exact instructions around them, working back from the closing one.
// Unknown shapes are refused, because the register shifts and the new entry code rely on knowing
// where a loop starts and ends.
void FunctionTranslator::FindLoops() {
    const auto& code = m_f.code;
    const int n = int(code.size());
    m_loopAt.assign(code.size(), -1);
    for (int pc = 0; pc < n; ++pc) {
        if (m_pseudo[size_t(pc)]) continue;
        const uint32_t i = code[size_t(pc)];
        const unsigned a = AOf(i);
        if (OpOf(i) == FORLOOP) {
            const int body = JumpTarget(pc, SBxOf(i));
            if (body < 2 || body > pc) Refuse("numeric loop of an unknown shape", pc);
            const uint32_t sub = code[size_t(body) - 2];
            const uint32_t jmp = code[size_t(body) - 1];
            // The expected entry is a SUB that takes the step from the index, then a JMP onto this
            // FORLOOP. The m_loopAt tests keep two loops from sharing one entry.
            if (OpOf(sub) != SUB || AOf(sub) != a || BOf(sub) != a || COf(sub) != a + 2 ||
                OpOf(jmp) != JMP || body + SBxOf(jmp) != pc || m_loopAt[size_t(body) - 1] >= 0 ||
                m_loopAt[size_t(body) - 2] >= 0) {
                Refuse("numeric loop of an unknown shape", pc);
            }
            m_loopAt[size_t(pc)] = m_loopAt[size_t(body) - 2] = m_loopAt[size_t(body) - 1] = int(m_loops.size());
            // A stepped loop keeps its SUB and JMP as ordinary instructions and gets no extra
            // register, so kNoShift, above any valid register, turns the shift off. Otherwise 5.1
            // puts its copy of the index at a + 3 and the body's registers from there move up.
            const bool stepped = SteppedBySupport(m_f, body, pc, a);
            m_loops.push_back({body, pc, stepped ? kNoShift : a + 3, false, a, stepped});
        } else if (OpOf(i) == TFORLOOP) {
            if (pc + 1 >= n || OpOf(code[size_t(pc) + 1]) != JMP) Refuse("generic loop of an unknown shape", pc);
            const int body = JumpTarget(pc + 1, SBxOf(code[size_t(pc) + 1]));
            if (body < 1 || body > pc) Refuse("generic loop of an unknown shape", pc);
            const uint32_t prep = code[size_t(body) - 1];
            if (OpOf(prep) != TFORPREP || AOf(prep) != a || body + SBxOf(prep) != pc || m_loopAt[size_t(body) - 1] >= 0)
                Refuse("generic loop of an unknown shape", pc);
            m_loopAt[size_t(pc)] = m_loopAt[size_t(body) - 1] = int(m_loops.size());
            // 5.0 has the first variable at a + 2. 5.1 keeps its control value there and the
            // variables from a + 3, so the body's registers shift from a + 2.
            m_loops.push_back({body, pc, a + 2, true, a, false});
        }
    }
    // Map adds one per loop around a pc, which only makes sense if any two loops are apart or one
    // lies within the other.
    for (const Loop& x : m_loops) {
        for (const Loop& y : m_loops) {
            const bool disjoint = x.end < y.start || y.end < x.start;
            const bool nested = (x.start <= y.start && y.end <= x.end) || (y.start <= x.start && x.end <= y.end);
            if (!disjoint && !nested) Refuse("loops that overlap", x.end);
        }
    }
}

// The count of open results is good only for the very next instruction, as in f(g()), so that
// instruction must be one that takes an open list.
void FunctionTranslator::OpenConsumer(int pc) const {
    if (pc + 1 >= int(m_f.code.size())) Refuse("open results not taken", pc);
    const uint32_t next = m_f.code[size_t(pc) + 1];
    const unsigned op = OpOf(next);
    const bool ok = ((op == CALL || op == TAILCALL || op == RETURN) && BOf(next) == 0) || op == SETLISTO;
    if (!ok) Refuse("open results not taken", pc);
}

void FunctionTranslator::Translate(int pc) {
    const uint32_t i = m_f.code[size_t(pc)];
    const unsigned a = AOf(i), b = BOf(i), c = COf(i);
    switch (Op(OpOf(i))) {
        case MOVE: Put(ABC51(M_MOVE, Reg(pc, a), Reg(pc, b), 0), pc); break;
        case LOADK: Put(ABx51(M_LOADK, Reg(pc, a), Constant(pc, BxOf(i))), pc); break;
        case LOADBOOL:
            // 5.0's built-in skip becomes a separate jump, because the instruction skipped may be
            // several words in 5.1. At pc 7 the jump goes to wherever pc 9 ends up.
            Put(ABC51(M_LOADBOOL, Reg(pc, a), b != 0 ? 1 : 0, 0), pc);
            if (c != 0) {
                if (pc + 2 >= int(m_f.code.size()) || m_pseudo[size_t(pc) + 2]) Refuse("skip past the code", pc);
                PutJump(M_JMP, 0, pc, pc + 2);
            }
            break;
        case LOADNIL: {
            if (b < a) Refuse("empty nil range", pc);
            Put(ABC51(M_LOADNIL, Reg(pc, a), Reg(pc, b), 0), pc);
            break;
        }
        case GETUPVAL: case SETUPVAL:
            // Upvalue numbers carry over unchanged, since the support function is added after the
            // function's own upvalues.
            if (b >= m_f.upvalues) Refuse("upvalue " + std::to_string(b) + " out of range", pc);
            Put(ABC51(OpOf(i) == GETUPVAL ? M_GETUPVAL : M_SETUPVAL, Reg(pc, a), b, 0), pc);
            break;
        case GETGLOBAL: case SETGLOBAL: {
            const unsigned k = Constant(pc, BxOf(i));
            if (m_f.constants[k].kind != Constant::String) Refuse("global name is not a string", pc);
            Put(ABx51(OpOf(i) == GETGLOBAL ? M_GETGLOBAL : M_SETGLOBAL, Reg(pc, a), k), pc);
            break;
        }
        case GETTABLE: {
            const unsigned rc = RK(pc, c, 0);
            Put(ABC51(M_GETTABLE, Reg(pc, a), Reg(pc, b), rc), pc);
            break;
        }
        case SETTABLE: {
            const unsigned rb = RK(pc, b, 0);
            const unsigned rc = RK(pc, c, 1);
            Put(ABC51(M_SETTABLE, Reg(pc, a), rb, rc), pc);
            break;
        }
        case NEWTABLE: {
            // 0 means no hash part, otherwise the size is 2 to the power c - 1: 4 gives 8 and 17
            // gives 65536, where larger values are held.
            const unsigned hash = c == 0 ? 0 : (c > 17 ? (1u << 16) : (1u << (c - 1)));
            Put(ABC51(M_NEWTABLE, Reg(pc, a), IntToFb51(ArraySize50(b)), IntToFb51(hash)), pc);
            break;
        }
        case SELF: {
            const unsigned rc = RK(pc, c, 0);
            Put(ABC51(M_SELF, Range(pc, a, 2), Reg(pc, b), rc), pc);
            break;
        }
        case ADD: case SUB: case MUL: case DIV: case POW: {
            // Indexed by distance from ADD, so it must follow the order of the 5.0 opcodes, as the
            // table for EQ, LT and LE must.
            static const uint32_t kOps[] = {M_ADD, M_SUB, M_MUL, M_DIV, M_POW};
            const unsigned rb = RK(pc, b, 0);
            const unsigned rc = RK(pc, c, 1);
            Put(ABC51(kOps[OpOf(i) - ADD], Reg(pc, a), rb, rc), pc);
            break;
        }
        case UNM: case NOT: Put(ABC51(OpOf(i) == UNM ? M_UNM : M_NOT, Reg(pc, a), Reg(pc, b), 0), pc); break;
        case CONCAT:
            if (c <= b) Refuse("empty concatenation", pc);
            Put(ABC51(M_CONCAT, Reg(pc, a), Range(pc, b, c - b + 1), Reg(pc, c)), pc);
            break;
        case JMP: PutJump(M_JMP, 0, pc, JumpTarget(pc, SBxOf(i))); break;
        case EQ: case LT: case LE: {
            // 5.1 reads the word after a test as its jump. A loop's entry JMP will not do, since
            // it vanishes into FORPREP. Constants too high for an operand are loaded before the
            // test, so test and jump stay together.
            if (pc + 1 >= int(m_f.code.size()) || OpOf(m_f.code[size_t(pc) + 1]) != JMP || m_loopAt[size_t(pc) + 1] >= 0)
                Refuse("test not followed by a jump", pc);
            static const uint32_t kOps[] = {M_EQ, M_LT, M_LE};
            const unsigned rb = RK(pc, b, 0);
            const unsigned rc = RK(pc, c, 1);
            Put(ABC51(kOps[OpOf(i) - EQ], a != 0 ? 1 : 0, rb, rc), pc);
            break;
        }
        case TEST: {
            if (pc + 1 >= int(m_f.code.size()) || OpOf(m_f.code[size_t(pc) + 1]) != JMP || m_loopAt[size_t(pc) + 1] >= 0)
                Refuse("test not followed by a jump", pc);
            const unsigned ra = Reg(pc, a), rb = Reg(pc, b);
            // 5.0's TEST also copies B to A when it holds. 5.1 has TESTSET for that and a plain
            // TEST for when both are the same register.
            Put(ra == rb ? ABC51(M_TEST, ra, 0, c != 0 ? 1 : 0) : ABC51(M_TESTSET, ra, rb, c != 0 ? 1 : 0), pc);
            break;
        }
        case CALL: {
            // Covers the function with its arguments (b) and the results (c - 1), whichever
            // reaches further: b = 3 and c = 5 need four registers. For an open count only the
            // registers known here are checked.
            const unsigned span = std::max({1u, b, c == 0 ? 1u : c - 1});
            const unsigned ra = Range(pc, a, span);
            if (c == 0) {
                OpenConsumer(pc);
                const uint32_t next = m_f.code[size_t(pc) + 1];
                if (OpOf(next) == SETLISTO) {
                    const unsigned t = AOf(next);
                    const unsigned base = BxOf(next) - BxOf(next) % kFieldsPerFlush;
                    if (base % kFieldsPerFlush51 != 0) {
                        // 5.1 cannot start a list here: the support function
                        // makes the call and stores items and results.
                        if (b == 0) Refuse("open list fed by a call with open arguments", pc);
                        if (a <= t) Refuse("open list below its table", pc);
                        // Counts the registers above the table: items waiting, the function and
                        // its arguments. With t = 2, a = 5 and b = 3, m is 5 (registers 3 to 7),
                        // of which a - 1 - t = 2 are items. The support function gets the table,
                        // the number already stored, that item count and then the m values.
                        const unsigned m = a + b - 1 - t;
                        const unsigned first = Range(pc, t, m + 1);
                        Scratch(4 + m);
                        Put(ABC51(M_GETUPVAL, Scratch(0), unsigned(m_support), 0), pc);
                        Put(ABx51(M_LOADK, Scratch(1), NumberConstant(kSupportSetList)), pc);
                        Put(ABC51(M_MOVE, Scratch(2), first, 0), pc);
                        Put(ABx51(M_LOADK, Scratch(3), NumberConstant(base)), pc);
                        Put(ABx51(M_LOADK, Scratch(4), NumberConstant(a - 1 - t)), pc);
                        for (unsigned k = 0; k < m; ++k) Put(ABC51(M_MOVE, Scratch(5 + k), first + 1 + k, 0), pc);
                        Put(ABC51(M_CALL, Scratch(0), 5 + m, 1), pc);
                        m_start[size_t(pc) + 1] = -2;  // the list is done
                        break;
                    }
                }
            }
            Put(ABC51(M_CALL, ra, b, c), pc);
            break;
        }
        case TAILCALL: {
            const unsigned ra = Range(pc, a, std::max(1u, b));
            OpenConsumer(pc);
            Put(ABC51(M_TAILCALL, ra, b, 0), pc);
            break;
        }
        case RETURN: Put(ABC51(M_RETURN, Range(pc, a, std::max(1u, b == 0 ? 1u : b - 1)), b, 0), pc); break;
        case FORLOOP: {
            const Loop& loop = m_loops[size_t(m_loopAt[size_t(pc)])];
            const unsigned ra = Range(pc, a, 3);
            if (loop.stepped) {
                // 5.0's step: the support function checks the three values
                // as 5.0 did and gives the next index, or nil at the end.
                Put(ABC51(M_GETUPVAL, Scratch(0), unsigned(m_support), 0), pc);
                Put(ABx51(M_LOADK, Scratch(1), NumberConstant(kSupportForStep)), pc);
                for (unsigned k = 0; k < 3; ++k) Put(ABC51(M_MOVE, Scratch(2 + k), ra + k, 0), pc);
                Put(ABC51(M_CALL, Scratch(0), 5, 2), pc);
                // With C = 0 the jump that follows is taken when the result is nil, leaving the
                // loop for pc + 1. Otherwise it is skipped, the new index is stored and the body
                // runs again.
                Put(ABC51(M_TEST, Scratch(0), 0, 0), pc);
                PutJump(M_JMP, 0, pc, pc + 1);
                Put(ABC51(M_MOVE, ra, Scratch(0), 0), pc);
                PutJump(M_JMP, 0, pc, loop.start);
                break;
            }
            // 5.1's FORLOOP also writes ra + 3, its copy of the index, even when the 5.0 stack
            // ended at ra + 2.
            m_needStack = std::max(m_needStack, ra + 4);
            if (m_forPrepItem[size_t(m_loopAt[size_t(pc)])] < 0) Refuse("loop without its entry", pc);
            // FORPREP must land on the FORLOOP itself, the next item to be added, which adds back
            // the step and makes the first limit test.
            m_items[size_t(m_forPrepItem[size_t(m_loopAt[size_t(pc)])])].target = int(m_items.size());
            PutJump(M_FORLOOP, ra, pc, loop.start);
            break;
        }
        case TFORLOOP: {
            if (c + 1 > 255) Refuse("too many loop variables", pc);
            const unsigned ra = Range(pc, a, 3 + c);
            // The first variable, which the 5.0 body may have assigned, is
            // the next call's control value.
            Put(ABC51(M_MOVE, ra + 2, ra + 3, 0), pc);
            if (m_forPrepItem[size_t(m_loopAt[size_t(pc)])] < 0) Refuse("loop without its entry", pc);
            // The entry jump goes past the MOVE: on the first round ra + 2 already holds the
            // starting control value, and ra + 3 holds no variable yet. Jumps from the body to
            // this pc land on the MOVE.
            m_items[size_t(m_forPrepItem[size_t(m_loopAt[size_t(pc)])])].target = int(m_items.size());
            Put(ABC51(M_TFORLOOP, ra, 0, c + 1), pc);
            // Room for the c + 1 variables from ra + 3, and for the generator, state and control
            // that 5.1 copies to ra + 3 to ra + 5 to make the call.
            m_needStack = std::max({m_needStack, ra + 3 + c + 1, ra + 6});
            break;
        }
        case TFORPREP: {
            const int loop = m_loopAt[size_t(pc)];
            if (loop < 0 || !m_loops[size_t(loop)].generic) Refuse("generic loop of an unknown shape", pc);
            const unsigned ra = Range(pc, a, 2);
            Put(ABC51(M_GETUPVAL, Scratch(0), unsigned(m_support), 0), pc);
            Put(ABx51(M_LOADK, Scratch(1), NumberConstant(kSupportForPrep)), pc);
            Put(ABC51(M_MOVE, Scratch(2), ra, 0), pc);
            Put(ABC51(M_MOVE, Scratch(3), ra + 1, 0), pc);
            // Three arguments and two results. The results land in scratch 0 and 1 and replace the
            // generator and state before the loop starts.
            Put(ABC51(M_CALL, Scratch(0), 4, 3), pc);
            Put(ABC51(M_MOVE, ra, Scratch(0), 0), pc);
            Put(ABC51(M_MOVE, ra + 1, Scratch(1), 0), pc);
            m_forPrepItem[size_t(loop)] = PutJump(M_JMP, 0, pc, -1);
            break;
        }
        case SETLIST: case SETLISTO: {
            const unsigned bx = BxOf(i);
            // bx is the position of the last item counting from 0. With batches of 32, 69 gives
            // base 64 and n = 6, so items 65 to 70.
            const unsigned base = bx - bx % kFieldsPerFlush;
            const bool open = OpOf(i) == SETLISTO;
            if (open && (pc == 0 || OpOf(m_f.code[size_t(pc) - 1]) != CALL || COf(m_f.code[size_t(pc) - 1]) != 0))
                Refuse("open list without open results", pc);
            const unsigned n = open ? 1 : bx % kFieldsPerFlush + 1;
            const unsigned ra = Range(pc, a, n + 1);
            if (base % kFieldsPerFlush51 == 0) {
                const unsigned batch = base / kFieldsPerFlush51 + 1;
                // The batch number has nine bits in the instruction. Above 511 the field is 0 and
                // the next word holds the number itself, which is data and not an instruction.
                if (batch <= 511) {
                    Put(ABC51(M_SETLIST, ra, open ? 0 : n, batch), pc);
                } else {
                    Put(ABC51(M_SETLIST, ra, open ? 0 : n, 0), pc);
                    Put(batch, pc);
                }
            } else if (!open) {
                // 5.1's batches start elsewhere: store key by key.
                for (unsigned k = 1; k <= n; ++k) {
                    const unsigned key = NumberConstant(double(base + k));
                    unsigned rk = kRkBias51 + key;
                    // A key constant too high for the operand field goes through a scratch
                    // register, as in RK.
                    if (key >= kRkBias51) {
                        rk = Scratch(0);
                        Put(ABx51(M_LOADK, rk, key), pc);
                    }
                    Put(ABC51(M_SETTABLE, ra, rk, ra + k), pc);
                }
            } else {
                Refuse("open list of an unknown shape", pc);
            }
            break;
        }
        case CLOSE: Put(ABC51(M_CLOSE, Reg(pc, a), 0, 0), pc); break;
        case CLOSURE: {
            const unsigned index = BxOf(i);
            Put(ABx51(M_CLOSURE, Reg(pc, a), index), pc);
            const unsigned ups = m_f.functions[index]->upvalues;
            // EmitHead skips these words, so their m_start entries are set here. Their registers
            // are mapped at the closure's own pc.
            for (unsigned k = 1; k <= ups; ++k) {
                const int upc = pc + int(k);
                m_start[size_t(upc)] = int(m_items.size());
                const uint32_t u = m_f.code[size_t(upc)];
                Put(OpOf(u) == MOVE ? ABC51(M_MOVE, 0, Reg(pc, BOf(u)), 0) : ABC51(M_GETUPVAL, 0, BOf(u), 0), upc);
            }
            // Comes last, so in the nested function the support function's number equals its count
            // of 5.0 upvalues, the index TranslateFunction gives it. The word borrows the pc of
            // the one before for its line.
            if ((*m_childNeeds)[index]) Put(ABC51(M_GETUPVAL, 0, unsigned(m_support), 0), pc + int(ups));
            break;
        }
        default: Refuse("unknown opcode " + std::to_string(OpOf(i)), pc);
    }
}

void FunctionTranslator::EmitHead(Writer51& w, const std::vector<bool>& childNeeds) {
    m_childNeeds = &childNeeds;
    m_items.reserve(m_f.code.size() + 16);
    Validate(childNeeds);
    FindLoops();
    const auto& code = m_f.code;
    const int n = int(code.size());
    unsigned depth = 0;
    // Finds the deepest nesting of shifting loops, which is the most Map can add to a register.
    // Stepped loops add nothing.
    for (const Loop& x : m_loops) {
        unsigned d = 0;
        for (const Loop& y : m_loops) d += (y.start <= x.start && x.end <= y.end && !y.stepped) ? 1 : 0;
        depth = std::max(depth, d);
    }
    // Must be set before the first Translate. The highest mapped register is at most maxStack - 1
    // + depth, so scratch registers start just above it.
    m_scratch = m_f.maxStack + depth;
    m_forPrepItem.assign(m_loops.size(), -1);
    m_start.assign(code.size() + 1, -1);

    for (int pc = 0; pc < n; ++pc) {
        if (m_start[size_t(pc)] == -2) {  // folded into the instruction before
            m_start[size_t(pc)] = int(m_items.size());
            continue;
        }
        m_start[size_t(pc)] = int(m_items.size());
        const uint32_t i = code[size_t(pc)];
        const int loop = m_loopAt[size_t(pc)];
        if (loop >= 0 && !m_loops[size_t(loop)].generic && !m_loops[size_t(loop)].stepped &&
            pc < m_loops[size_t(loop)].end) {
            // The SUB and JMP that enter a numeric loop become FORPREP.
            if (pc == m_loops[size_t(loop)].start - 2) {
                const unsigned ra = Range(pc, AOf(i), 3);
                m_forPrepItem[size_t(loop)] = PutJump(M_FORPREP, ra, pc, -1);
            }
            // The dropped JMP gets the position of the body's first item. A jump there would miss
            // FORPREP, so the pass over the jumps refuses it.
            continue;
        }
        Translate(pc);
        if (OpOf(i) == CLOSURE) pc += int(m_f.functions[BxOf(i)]->upvalues);
    }
    m_start[code.size()] = int(m_items.size());

    // Runs after all items exist, so that forward jumps find their m_start entries filled.
    for (size_t k = 0; k < m_items.size(); ++k) {
        Item& item = m_items[k];
        if (!item.jump) continue;
        if (item.target < 0 && item.toPc >= 0) {
            const int loop = m_loopAt[size_t(item.toPc)];
            if (loop >= 0 && !m_loops[size_t(loop)].generic && item.toPc == m_loops[size_t(loop)].start - 1)
                Refuse("jump into a loop's entry", item.pc);
            item.target = m_start[size_t(item.toPc)];
        }
        if (item.target < 0 || item.target >= int(m_items.size())) Refuse("jump outside the code", item.pc);
        // Counts in items from the one after the jump: from item 10 to item 4 it is -7.
        const int offset = item.target - int(k) - 1;
        if (offset < -kMaxSBx51 || offset > kMaxSBx51) Refuse("jump too long after translation", item.pc);
        // The low 14 bits hold the opcode and A and are kept. The distance goes above them, offset
        // so that it is not negative.
        item.ins = (item.ins & 0x3FFFu) | (uint32_t(offset + kMaxSBx51) << 14);
    }

    m_stackSize = std::max({unsigned(m_f.maxStack) + depth, m_scratch + m_scratchUsed, m_needStack, 2u});
    if (m_stackSize > kMaxStack51) Refuse("stack past 250 after translation");
    if (m_extra.size() + m_f.constants.size() > (1u << 18)) Refuse("too many constants");
    // EmitDebug uses these ends as indexes into m_start, whose last valid index is n. They are
    // checked here, before anything of this function is written.
    for (const Local& local : m_f.locals) {
        if (local.startPc < 0 || local.startPc > local.endPc || local.endPc > n) Refuse("local range outside the code");
    }

    if (m_f.hasSource) w.String(m_f.source); else w.NoString();
    w.Int(m_f.lineDefined);
    w.Int(0);
    w.Byte(uint8_t(m_f.upvalues + (m_support >= 0 ? 1 : 0)));
    w.Byte(m_f.params);
    // 5.0's extra arguments arrive in the table "arg": the flags that make 5.1 build it.
    w.Byte(m_f.vararg != 0 ? 7 : 0);
    w.Byte(uint8_t(m_stackSize));
    w.Int(int(m_items.size()));
    for (const Item& item : m_items) w.Raw(&item.ins, 4);
    w.Int(int(m_f.constants.size() + m_extra.size()));
    for (const Lua50::Constant& k : m_f.constants) {
        if (k.kind == Constant::Nil) {
            w.Byte(0);
        } else if (k.kind == Constant::Number) {
            w.Byte(3);
            w.Number(k.number);
        } else {
            w.Byte(4);
            w.String(k.text);
        }
    }
    // These follow the function's own constants in the order NumberConstant numbered them.
    for (double v : m_extra) {
        w.Byte(3);
        w.Number(v);
    }
    // Only the count: TranslateFunction writes the nested functions straight after it.
    w.Int(int(m_f.functions.size()));
}

void FunctionTranslator::EmitDebug(Writer51& w) const {
    if (m_f.lines.empty()) {
        w.Int(0);
    } else {
        w.Int(int(m_items.size()));
        // Items made from one 5.0 instruction share its line.
        for (const Item& item : m_items) w.Int(m_f.lines[size_t(item.pc)]);
    }
    // The register 5.1 keeps for itself in each loop gets a local of its own,
    // so later locals keep naming the registers they name in 5.0.
    std::vector<std::pair<size_t, Local>> extra;
    for (const Loop& loop : m_loops) {
        if (loop.stepped) continue;
        int seen = 0;
        for (size_t k = 0; k < m_f.locals.size(); ++k) {
            if (m_f.locals[k].startPc != loop.start) continue;
            // 5.1 finds a register's name by counting the locals in scope, so the added name must
            // stand where the added register does: after index, limit and step in a numeric loop,
            // after generator and state in a generic one. It gets the scope end of the local it
            // follows.
            if (++seen == (loop.generic ? 2 : 3)) {
                extra.push_back({k, {loop.generic ? "(for control)" : "(for copy)", m_start[size_t(loop.start)],
                                     m_start[size_t(m_f.locals[k].endPc)]}});
                break;
            }
        }
    }
    w.Int(int(m_f.locals.size() + extra.size()));
    for (size_t k = 0; k < m_f.locals.size(); ++k) {
        const Local& local = m_f.locals[k];
        w.String(local.name);
        w.Int(m_start[size_t(local.startPc)]);
        w.Int(m_start[size_t(local.endPc)]);
        for (const auto& [after, added] : extra) {
            if (after != k) continue;
            w.String(added.name);
            w.Int(added.startPc);
            w.Int(added.endPc);
        }
    }
    // The loader sets the support upvalue by its name's index, so a function
    // that has it names all its upvalues.
    if (m_f.upvalueNames.empty() && m_support < 0) {
        w.Int(0);
    } else {
        w.Int(int(m_f.upvalues) + (m_support >= 0 ? 1 : 0));
        for (size_t k = 0; k < m_f.upvalues; ++k) w.String(m_f.upvalueNames.empty() ? "?" : m_f.upvalueNames[k]);
        if (m_support >= 0) w.String("(support)");
    }
}

void TranslateFunction(const Function& f, const std::string& parentSource, bool support, Writer51& w) {
    // A nested function without a source of its own is reported under its parent's.
    const std::string& source = f.hasSource ? f.source : parentSource;
    std::vector<bool> childNeeds;
    // The same answers decide whether the parent's CLOSURE passes the support function and whether
    // the nested function expects it. The two must agree, or its upvalue count would not match the
    // list.
    for (const auto& child : f.functions) childNeeds.push_back(NeedsSupport(*child));
    FunctionTranslator translator(f, source, support ? int(f.upvalues) : -1);
    translator.EmitHead(w, childNeeds);
    for (size_t k = 0; k < f.functions.size(); ++k) TranslateFunction(*f.functions[k], source, childNeeds[k], w);
    translator.EmitDebug(w);
}

}  // namespace

bool Translate(const Function& main, Translation& out, std::string& error) {
    // Cleared first and filled only on success, so a refusal leaves it empty.
    out = Translation{};
    Writer51 w;
    // Header of a chunk for this machine's library.
    w.bytes.assign(kHeader51, kHeader51 + sizeof kHeader51);
    const bool support = NeedsSupport(main);
    try {
        TranslateFunction(main, main.hasSource ? main.source : "=?", support, w);
    } catch (const Refusal& refusal) {
        error = refusal.what();
        return false;
    }
    out.chunk = std::move(w.bytes);
    // Counts from 1, so a main function with no upvalues of its own gives 1, and 0 means there is
    // nothing to set.
    out.supportUpvalue = support ? int(main.upvalues) + 1 : 0;
    return true;
}

}  // namespace Lua50
