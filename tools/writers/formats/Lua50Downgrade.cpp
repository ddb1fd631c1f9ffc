/*
 * Turns a Lua 5.1 binary chunk into a Proto tree that the 5.0 writer can serialise. Downgrade
 * checks the header, ReadFunction parses the bytes through In into a Function51 tree, and Convert
 * translates each function to 5.0 operand layouts and registers. One 5.1 instruction may become
 * several, so jumps, line numbers and local ranges are remapped through a table of new positions.
 * Whatever is refused on the way throws Failure, which Downgrade turns into false and a message.
 */
#include "writers/formats/Lua50Downgrade.h"

#include <algorithm>
#include <cstring>
#include <map>
#include <stdexcept>

namespace formats::lua50 {
namespace {

struct Failure : std::runtime_error {
    using std::runtime_error::runtime_error;
};

// 5.1 chunks of this machine, read with every size checked.
class In {
public:
    In(const std::vector<uint8_t>& bytes) : m_bytes(bytes) {}
    void Need(size_t n) const {
        // Compares with what is left rather than adding n to the position, so a huge n from the
        // chunk cannot overflow the sum.
        if (n > m_bytes.size() - m_pos) throw Failure("truncated 5.1 chunk");
    }
    template <typename T> T Get() {
        Need(sizeof(T));
        T v;
        std::memcpy(&v, m_bytes.data() + m_pos, sizeof(T));
        m_pos += sizeof(T);
        return v;
    }
    uint8_t Byte() { return Get<uint8_t>(); }
    int Int() { return Get<int>(); }
    // A count of elements of at least minBytes each.
    size_t Count(size_t minBytes) {
        const int n = Int();
        // Bounding the count by the bytes left keeps a corrupt count from causing a huge
        // allocation in the resize that follows: with 40 bytes left and 16 per element, at most 2
        // pass.
        if (n < 0 || size_t(n) > (m_bytes.size() - m_pos) / minBytes) throw Failure("bad count in 5.1 chunk");
        return size_t(n);
    }
    bool String(std::string& out) {
        // The stored size includes the closing zero, which is dropped from the result. Size 0
        // means no string at all: out is left as it was and false is returned.
        const size_t n = Get<size_t>();
        if (n == 0) return false;
        Need(n);
        out.assign(reinterpret_cast<const char*>(m_bytes.data() + m_pos), n - 1);
        m_pos += n;
        return true;
    }

private:
    // A reference, so the chunk must outlive the reader.
    const std::vector<uint8_t>& m_bytes;
    // Reading starts behind the 12 header bytes. Downgrade has made sure they exist, which the
    // subtractions from the size in Need and Count rely on.
    size_t m_pos = 12;
};

struct Function51 {
    bool hasSource = false;
    std::string source;
    int line = 0;
    uint8_t ups = 0, params = 0, vararg = 0, stack = 0;
    std::vector<uint32_t> code;
    std::vector<Value> constants;
    std::vector<bool> booleans;
    std::vector<Function51> functions;
    std::vector<int> lines;
    std::vector<Proto::Local> locals;
    std::vector<std::string> upvalueNames;
};

// Reads the fields strictly in the order a 5.1 chunk stores them and recurses for nested
// functions. The depth limit keeps a crafted or damaged chunk from exhausting the stack, here and
// in Convert, which recurses over the same tree.
void ReadFunction(In& in, Function51& f, int depth) {
    if (depth > 100) throw Failure("functions nested too deep");
    f.hasSource = in.String(f.source);
    f.line = in.Int();
    // The function's last line has no place in a 5.0 chunk, but must be read to keep the position
    // right.
    in.Int();
    f.ups = in.Byte();
    f.params = in.Byte();
    f.vararg = in.Byte();
    f.stack = in.Byte();
    f.code.resize(in.Count(4));
    for (uint32_t& i : f.code) i = in.Get<uint32_t>();
    const size_t nk = in.Count(1);
    for (size_t k = 0; k < nk; ++k) {
        const uint8_t type = in.Byte();
        if (type == 0) f.constants.push_back({});
        else if (type == 1) { in.Byte(); throw Failure("a boolean constant"); }
        else if (type == 3) f.constants.push_back(Value::Num(in.Get<double>()));
        else if (type == 4) { std::string s; in.String(s); f.constants.push_back(Value::Str(s)); }
        else throw Failure("unknown constant type");
    }
    f.functions.resize(in.Count(4));
    for (Function51& child : f.functions) ReadFunction(in, child, depth + 1);
    f.lines.resize(in.Count(4));
    for (int& line : f.lines) line = in.Int();
    f.locals.resize(in.Count(16));
    for (Proto::Local& local : f.locals) {
        in.String(local.name);
        local.start = in.Int();
        local.end = in.Int();
    }
    f.upvalueNames.resize(in.Count(8));
    for (std::string& name : f.upvalueNames) in.String(name);
}

// 5.1 fields: op 0..5, A 6..13, C 14..22, B 23..31.
unsigned A51(uint32_t i) { return (i >> 6) & 0xFF; }
unsigned B51(uint32_t i) { return i >> 23; }
unsigned C51(uint32_t i) { return (i >> 14) & 0x1FF; }
unsigned Bx51(uint32_t i) { return i >> 14; }
// The signed field is stored with a bias of 131071, so a stored 131073 is a jump of +2.
int SBx51(uint32_t i) { return int(Bx51(i)) - 131071; }

// Decodes 5.1's packed table size, a 3-bit mantissa with an implied 8 and a 5-bit exponent: 17 has
// exponent 2 and mantissa 1, giving (1 + 8) << 1 = 18.
unsigned Fb51ToInt(unsigned x) {
    const unsigned e = (x >> 3) & 31;
    return e == 0 ? x : ((x & 7) + 8) << (e - 1);
}
// Packs a size the 5.0 way, with no implied bit, rounding up so that the table is not made too
// small: 18 halves to 9, then 5, with exponent 2, giving 21, which stands for 5 * 4 = 20.
unsigned IntToFb50(unsigned x) {
    unsigned m = 0;
    while (x >= 8) { x = (x + 1) >> 1; ++m; }
    return (m << 3) | x;
}

// Translates one function in a single pass over its code, then patches jumps and debug ranges once
// all new positions are known, and finally converts the nested functions in their old order, so
// that CLOSURE indices stay valid.
Proto Convert(const Function51& f) {
    const std::string where = "function at " + (f.hasSource ? f.source : std::string("(nested)")) + ":" + std::to_string(f.line);
    auto fail = [&](const std::string& why, size_t pc) -> Failure {
        return Failure(where + ", instruction " + std::to_string(pc + 1) + ": " + why);
    };
    bool usesVararg = false;
    for (uint32_t i : f.code) usesVararg |= (i & 0x3F) == 37;
    // 5.0 keeps the extra arguments in the local "arg" after the parameters.
    const unsigned shift = usesVararg ? 1 : 0;
    Proto p;
    p.hasSource = f.hasSource;
    p.source = f.source;
    p.line = f.line;
    p.upvalues = f.ups;
    p.params = f.params;
    // A function that reads "arg" instead of "..." already has it in the
    // register after its parameters (5.1 builds it for such a function): it
    // is a 5.0 vararg function too, with nothing to shift.
    const bool readsArg = (f.vararg & 4) != 0;
    p.vararg = usesVararg || readsArg ? 1 : 0;
    p.constants = f.constants;
    p.upvalueNames = f.upvalueNames;
    unsigned stack = f.stack + shift;
    auto reg = [&](unsigned r, size_t pc) {
        // With two parameters and a shift of 1, registers 0 and 1 stay, "arg" takes 2, and the old
        // 2 becomes 3.
        const unsigned out = r >= f.params ? r + shift : r;
        if (out >= kMaxStack) throw fail("register past 250", pc);
        return out;
    };
    auto rk = [&](unsigned x, size_t pc) {
        // 5.1 marks constants from 256 up, 5.0 from 250 up: operand 258 is constant 2 and becomes
        // 252.
        if (x < 256) return reg(x, pc);
        if (x - 256 > 261) throw fail("constant past 5.0's operands", pc);
        return K(x - 256);
    };
    // Reuses an equal constant or appends a new one. Appending leaves the existing indices alone,
    // so operands copied from the 5.1 code still name the right constants.
    auto constant = [&](const Value& v) {
        for (size_t k = 0; k < p.constants.size(); ++k) {
            const Value& c = p.constants[k];
            if (c.kind == v.kind && c.text == v.text && (c.kind != Value::Number || c.number == v.number)) return unsigned(k);
        }
        p.constants.push_back(v);
        return unsigned(p.constants.size() - 1);
    };

    // Maps each 5.1 pc to the index of its first 5.0 instruction. The extra last slot stands for
    // the end of the code, which jumps and local ranges may name.
    std::vector<size_t> start(f.code.size() + 1, 0);
    std::vector<std::pair<size_t, size_t>> jumps;  // 5.0 index, 5.1 target pc
    std::vector<int> lineOf;
    for (size_t pc = 0; pc < f.code.size(); ++pc) {
        start[pc] = p.code.size();
        const uint32_t i = f.code[pc];
        const unsigned a = A51(i), b = B51(i), c = C51(i);
        switch (i & 0x3F) {
            case 0: p.code.push_back(ABC(MOVE, reg(a, pc), reg(b, pc), 0)); break;
            case 1: p.code.push_back(ABx(LOADK, reg(a, pc), Bx51(i))); break;
            case 2: p.code.push_back(ABC(LOADBOOL, reg(a, pc), b, c)); break;
            case 3: p.code.push_back(ABC(LOADNIL, reg(a, pc), reg(b, pc), 0)); break;
            case 4: p.code.push_back(ABC(GETUPVAL, reg(a, pc), b, 0)); break;
            case 5: p.code.push_back(ABx(GETGLOBAL, reg(a, pc), Bx51(i))); break;
            case 6: p.code.push_back(ABC(GETTABLE, reg(a, pc), reg(b, pc), rk(c, pc))); break;
            case 7: p.code.push_back(ABx(SETGLOBAL, reg(a, pc), Bx51(i))); break;
            case 8: p.code.push_back(ABC(SETUPVAL, reg(a, pc), b, 0)); break;
            case 9: p.code.push_back(ABC(SETTABLE, reg(a, pc), rk(b, pc), rk(c, pc))); break;
            case 10: {
                const unsigned hash = Fb51ToInt(c);
                unsigned log = 0;
                while ((1u << log) < hash) ++log;
                // The array size is repacked, while the hash size becomes a rounded-up logarithm
                // plus one, with 0 for no hash part: 5 entries need 2^3, so 4 is written.
                p.code.push_back(ABC(NEWTABLE, reg(a, pc), IntToFb50(Fb51ToInt(b)), hash == 0 ? 0 : log + 1));
                break;
            }
            case 11: p.code.push_back(ABC(SELF, reg(a, pc), reg(b, pc), rk(c, pc))); break;
            case 12: case 13: case 14: case 15: case 17: {
                static const std::map<unsigned, Op> ops = {{12, ADD}, {13, SUB}, {14, MUL}, {15, DIV}, {17, POW}};
                p.code.push_back(ABC(ops.at(i & 0x3F), reg(a, pc), rk(b, pc), rk(c, pc)));
                break;
            }
            case 18: p.code.push_back(ABC(UNM, reg(a, pc), reg(b, pc), 0)); break;
            case 19: p.code.push_back(ABC(NOT, reg(a, pc), reg(b, pc), 0)); break;
            case 21: p.code.push_back(ABC(CONCAT, reg(a, pc), reg(b, pc), reg(c, pc))); break;
            case 22:
                // Forward targets have no 5.0 position yet, so a placeholder is emitted and filled
                // in after the loop. A negative target wraps to a huge value, which the range
                // check there refuses.
                jumps.push_back({p.code.size(), size_t(int(pc) + 1 + SBx51(i))});
                p.code.push_back(AsBx(JMP, 0, 0));
                break;
            case 23: case 24: case 25: {
                static const Op ops[] = {EQ, LT, LE};
                // Here a is the truth value to compare with, not a register, so it must not go
                // through reg.
                p.code.push_back(ABC(ops[(i & 0x3F) - 23], a, rk(b, pc), rk(c, pc)));
                break;
            }
            // 5.0's TEST also copies B to A when the test holds; naming the same register twice
            // makes that copy harmless.
            case 26: p.code.push_back(ABC(TEST, reg(a, pc), reg(a, pc), c)); break;
            case 27: p.code.push_back(ABC(TEST, reg(a, pc), reg(b, pc), c)); break;
            case 28: p.code.push_back(ABC(CALL, reg(a, pc), b, c)); break;
            case 29: p.code.push_back(ABC(TAILCALL, reg(a, pc), b, c)); break;
            case 30: p.code.push_back(ABC(RETURN, reg(a, pc), b, 0)); break;
            case 34:
                if (c != 1 || b > 32) throw fail("a table constructor past 32 items", pc);
                // 5.0 stores the index of the last item instead of the count, so three items give
                // 2. A count of 0 means "up to the top of the stack" and needs the separate
                // SETLISTO.
                p.code.push_back(b == 0 ? ABx(SETLISTO, reg(a, pc), 0) : ABx(SETLIST, reg(a, pc), b - 1));
                break;
            case 35: p.code.push_back(ABC(CLOSE, reg(a, pc), 0, 0)); break;
            case 36: {
                if (Bx51(i) >= f.functions.size()) throw fail("closure of a missing function", pc);
                p.code.push_back(ABx(CLOSURE, reg(a, pc), Bx51(i)));
                const unsigned ups = f.functions[Bx51(i)].ups;
                if (pc + ups >= f.code.size()) throw fail("closure without its upvalues", pc);
                // The words after CLOSURE describe its captured variables and are not run as
                // ordinary code. They are translated here, where a captured register can be
                // shifted, and their start entries are filled because the main loop then skips
                // them.
                for (unsigned k = 1; k <= ups; ++k) {
                    const uint32_t u = f.code[pc + k];
                    start[pc + k] = p.code.size();
                    p.code.push_back((u & 0x3F) == 0 ? ABC(MOVE, 0, reg(B51(u), pc), 0) : ABC(GETUPVAL, 0, B51(u), 0));
                }
                pc += ups;
                break;
            }
            case 37: {
                // ... becomes unpack(arg).
                const unsigned ra = reg(a, pc);
                p.code.push_back(ABx(GETGLOBAL, ra, constant(Value::Str("unpack"))));
                // f.params is the register of "arg" itself. Passing it through reg would shift it
                // to the one above.
                p.code.push_back(ABC(MOVE, ra + 1, f.params, 0));
                // The operand 2 means one argument. VARARG's b counts results the way CALL's last
                // operand does, one more than wanted or 0 for all, so it carries over: two wanted
                // values are 3 in both.
                p.code.push_back(ABC(CALL, ra, 2, b));
                stack = std::max(stack, ra + 2);
                break;
            }
            default: throw fail("no 5.0 form for opcode " + std::to_string(i & 0x3F), pc);
        }
        // Gives every instruction just emitted the line of its source instruction. For a CLOSURE,
        // pc has already moved on, so the group gets the line of its last captured variable.
        const size_t added = p.code.size() - lineOf.size();
        for (size_t k = 0; k < added; ++k) lineOf.push_back(f.lines.empty() ? 0 : f.lines[pc]);
    }
    start[f.code.size()] = p.code.size();
    for (const auto& [at, target] : jumps) {
        if (target > f.code.size()) throw Failure(where + ": jump outside the code");
        // Offsets count from the instruction after the jump. If a jump at 0 skips one VARARG,
        // which became three instructions, its target starts at 4 and the offset is 4 - 0 - 1 = 3.
        p.code[at] = AsBx(JMP, 0, int(start[target]) - int(at) - 1);
    }
    if (!f.lines.empty()) p.lines = lineOf;
    for (const Proto::Local& local : f.locals) {
        if (local.start < 0 || local.end < local.start || size_t(local.end) > f.code.size()) throw Failure(where + ": bad local");
        p.locals.push_back({local.name, int(start[size_t(local.start)]), int(start[size_t(local.end)])});
    }
    // Debuggers match local names to registers by their order, so "arg" goes right after the
    // parameters. The minimum keeps the insertion inside a shorter or empty list.
    if (usesVararg) p.locals.insert(p.locals.begin() + std::min<size_t>(f.params, p.locals.size()), {"arg", 0, int(p.code.size())});
    if (stack > kMaxStack) throw Failure(where + ": stack past 250");
    p.maxStack = uint8_t(std::max(stack, 2u));
    for (const Function51& child : f.functions) p.functions.push_back(Convert(child));
    return p;
}

}  // namespace

bool Downgrade(const std::vector<uint8_t>& chunk51, Proto& out, std::string& error) {
    try {
        if (chunk51.size() < 12 || std::memcmp(chunk51.data(), "\x1bLua\x51", 5) != 0) throw Failure("not a 5.1 chunk");
        // Version format, little-endian flag, the sizes of int, size_t, instruction and number,
        // and the flag for integral numbers. In copies raw bytes into host types, so these have to
        // match this build.
        const uint8_t expected[] = {0, 1, uint8_t(sizeof(int)), uint8_t(sizeof(size_t)), 4, 8, 0};
        if (std::memcmp(chunk51.data() + 5, expected, sizeof expected) != 0) throw Failure("a 5.1 chunk of another machine");
        In in(chunk51);
        Function51 main;
        ReadFunction(in, main, 0);
        // Assigned after everything has succeeded, so a refused chunk leaves out untouched.
        out = Convert(main);
        return true;
    } catch (const Failure& failure) {
        error = failure.what();
        return false;
    }
}

}  // namespace formats::lua50
