/*
 * Reads and writes precompiled Lua 5.0 chunks. Read checks the header, which also settles the byte
 * order and number size for what follows, then parses the main function and its nested functions
 * recursively into a tree. ChunkReader bounds each table's count by the bytes left before it
 * allocates, and a failure ends the read with a message. WriteLua50Chunk emits the same field
 * order from a Proto tree, in either byte order and with 4- or 8-byte numbers, so a layout change
 * on one side needs the same change on the other.
 */
#include "formats/Lua50Chunk.h"

#include <bit>
#include <cstring>

#include "base/ByteReader.h"

namespace formats::lua50 {
namespace {

uint32_t Lua50Swap32(uint32_t v) {
    return (v >> 24) | ((v >> 8) & 0xFF00u) | ((v << 8) & 0xFF0000u) | (v << 24);
}

class ChunkReader {
public:
    ChunkReader(const uint8_t* data, size_t size) : m_in(data, size) {}

    bool Header(std::string& error) {
        uint8_t sig[4];
        m_in.Bytes(sig, 4);
        if (!m_in.Ok()) return Fail(error, "truncated header");
        if (std::memcmp(sig, kSignature, 4) != 0) return Fail(error, "bad signature");
        const uint8_t version = m_in.U8();
        // A read past the end must not be reported as a wrong value, so each comparison waits for
        // Ok and the check after the number size reports the truncation.
        if (m_in.Ok() && version != kVersion) return Fail(error, "version is not 5.0");
        const uint8_t order = m_in.U8();
        if (m_in.Ok() && order > 1) return Fail(error, "unknown byte order");
        // Must be set before the first multi-byte value is read, since Word swaps by it; the sizes
        // and widths below are single bytes.
        m_little = order == 1;
        static const char* const kSizes[] = {"int size", "size_t size", "instruction size"};
        for (const char* what : kSizes) {
            const uint8_t v = m_in.U8();
            if (m_in.Ok() && v != 4) return Fail(error, std::string(what) + " is not 4");
        }
        static const struct { const char* name; uint8_t bits; } kFields[] = {
            {"opcode width", kOpBits}, {"A width", kABits}, {"B width", kBBits}, {"C width", kCBits}};
        for (const auto& field : kFields) {
            const uint8_t v = m_in.U8();
            if (m_in.Ok() && v != field.bits) return Fail(error, std::string(field.name) + " is not " + std::to_string(field.bits));
        }
        m_numberSize = m_in.U8();
        if (!m_in.Ok()) return Fail(error, "truncated header");
        if (m_numberSize != 4 && m_numberSize != 8) return Fail(error, "number size is neither 4 nor 8");
        const double test = Number();
        if (!m_in.Ok()) return Fail(error, "truncated header");
        // A 4-byte number may not hold all the digits of the constant, so the expected value is
        // narrowed the same way before the exact comparison.
        const double expected = m_numberSize == 4 ? double(float(kTestNumber)) : kTestNumber;
        if (test != expected) return Fail(error, "test number does not match (number format)");
        return true;
    }

    // Reads one function and, by recursion, those nested in it. The tables must be taken in
    // exactly this order, as nothing in the data marks where each begins. On failure f keeps what
    // was read so far.
    bool Function(lua50::Function& f, int depth, const std::string& parentSource, std::string& error) {
        // The main function has depth 0. The limit bounds the recursion, and with it the stack a
        // deeply nested chunk can use.
        if (depth > kMaxNesting) return Fail(error, "functions nested too deep");
        if (!String(f.source, f.hasSource)) return Fail(error, "truncated function source");
        // A function without a source of its own goes by its parent's in messages and hands that
        // on to its children; f.source itself stays empty.
        const std::string& source = f.hasSource ? f.source : parentSource;
        f.lineDefined = Int();
        f.upvalues = m_in.U8();
        f.params = m_in.U8();
        f.vararg = m_in.U8();
        f.maxStack = m_in.U8();
        if (!m_in.Ok()) return Fail(error, "truncated function header");
        // Built only for a message.
        struct Where {
            const std::string& source;
            int line;
            operator std::string() const { return " in function at " + source + ":" + std::to_string(line); }
        } where{source, f.lineDefined};
        if (f.maxStack > kMaxStack) return Fail(error, "stack size past 250" + std::string(where));

        int n = 0;
        if (!Count(n, 4)) return Fail(error, "line info count past the end" + std::string(where));
        f.lines.resize(size_t(n));
        for (int& line : f.lines) line = Int();
        if (!m_in.Ok()) return Fail(error, "truncated line info" + std::string(where));

        // A local takes at least 12 bytes: a 4-byte name length and two 4-byte positions. With 40
        // bytes left, a count of 4 is refused before the resize.
        if (!Count(n, 12)) return Fail(error, "local count past the end" + std::string(where));
        f.locals.resize(size_t(n));
        for (Local& local : f.locals) {
            bool present = false;
            if (!String(local.name, present)) return Fail(error, "truncated local name" + std::string(where));
            local.startPc = Int();
            local.endPc = Int();
        }
        if (!m_in.Ok()) return Fail(error, "truncated locals" + std::string(where));

        if (!Count(n, 4)) return Fail(error, "upvalue name count past the end" + std::string(where));
        f.upvalueNames.resize(size_t(n));
        for (std::string& name : f.upvalueNames) {
            bool present = false;
            if (!String(name, present)) return Fail(error, "truncated upvalue name" + std::string(where));
        }

        if (!Count(n, 1)) return Fail(error, "constant count past the end" + std::string(where));
        f.constants.resize(size_t(n));
        for (Constant& k : f.constants) {
            const uint8_t type = m_in.U8();
            if (!m_in.Ok()) return Fail(error, "truncated constants" + std::string(where));
            if (type == kConstantNil) {
                k.kind = Constant::Nil;
            } else if (type == kConstantNumber) {
                k.kind = Constant::Number;
                k.number = Number();
            } else if (type == kConstantString) {
                k.kind = Constant::String;
                bool present = false;
                // Length 0 means no string, which is accepted for a name but not for a string
                // constant; an empty constant has length 1.
                if (!String(k.text, present) || !present) return Fail(error, "bad string constant" + std::string(where));
            } else {
                return Fail(error, "constant of unknown type " + std::to_string(type) + std::string(where));
            }
        }
        if (!m_in.Ok()) return Fail(error, "truncated constants" + std::string(where));

        // A nested function takes at least its own fixed fields.
        if (!Count(n, 4 + 4 + 4 + 5 * 4)) return Fail(error, "function count past the end" + std::string(where));
        f.functions.resize(size_t(n));
        for (auto& child : f.functions) {
            child = std::make_unique<lua50::Function>();
            if (!Function(*child, depth + 1, source, error)) return false;
        }

        if (!Count(n, 4)) return Fail(error, "code size past the end" + std::string(where));
        // Compiled Lua functions end in a return instruction, so even an empty one has code.
        if (n == 0) return Fail(error, "function without code" + std::string(where));
        f.code.resize(size_t(n));
        for (uint32_t& i : f.code) i = Word();
        if (!m_in.Ok()) return Fail(error, "truncated code" + std::string(where));
        // Line info is either stripped, and so empty, or has one line for each instruction.
        if (!f.lines.empty() && f.lines.size() != f.code.size()) return Fail(error, "line info does not match the code" + std::string(where));
        return true;
    }


private:
    static bool Fail(std::string& error, const std::string& message) {
        // Only the first message is kept, which is why Read clears error before it starts.
        if (error.empty()) error = message;
        return false;
    }
    uint32_t Word() {
        const uint32_t v = m_in.U32();
        // The byte reader delivers big-endian words, so only a little-endian chunk needs the swap.
        return m_little ? Lua50Swap32(v) : v;
    }
    int Int() { return int32_t(Word()); }
    // A count whose elements take at least minBytes each must fit in what is left.
    bool Count(int& n, size_t minBytes) {
        n = Int();
        // A negative count is refused before the cast to size_t would make it huge, and dividing
        // what is left, rather than multiplying the count, cannot overflow.
        return m_in.Ok() && n >= 0 && size_t(n) <= m_in.Remaining() / minBytes;
    }
    // size_t length including the terminator; 0 is no string.
    bool String(std::string& out, bool& present) {
        const uint32_t length = Word();
        if (!m_in.Ok()) return false;
        present = length != 0;
        out.clear();
        if (length == 0) return true;
        // The reader is marked failed by hand, as the length itself was read without error and a
        // later Ok would pass.
        if (!m_in.Has(length)) { m_in.Fail(); return false; }
        out.assign(reinterpret_cast<const char*>(m_in.Data() + m_in.Tell()), length - 1);
        m_in.Skip(length);
        return true;
    }
    double Number() {
        if (m_numberSize == 4) {
            const uint32_t bits = Word();
            return double(std::bit_cast<float>(bits));
        }
        const uint32_t first = Word();
        const uint32_t second = Word();
        // The halves of a double follow the byte order too: 1.0 is the words 0x3FF00000, 0 in a
        // big-endian chunk and 0, 0x3FF00000 in a little-endian one.
        const uint64_t bits = m_little ? (uint64_t(second) << 32) | first : (uint64_t(first) << 32) | second;
        return std::bit_cast<double>(bits);
    }

    ByteReader m_in;
    bool m_little = false;
    uint8_t m_numberSize = 8;
};

}  // namespace

bool IsChunk(const uint8_t* data, size_t size) {
    return data != nullptr && size >= 5 && std::memcmp(data, kSignature, 4) == 0 && data[4] == kVersion;
}

bool Read(const uint8_t* data, size_t size, Function& main, std::string& error) {
    error.clear();
    ChunkReader reader(data, size);
    if (!reader.Header(error)) return false;
    // The name "=?" stands in messages for a main function without a source. Bytes after the main
    // function are not looked at.
    return reader.Function(main, 0, "=?", error);
}

namespace {

class ChunkWriter {
public:
    explicit ChunkWriter(const Lua50Options& options) : m_options(options) {}
    std::vector<uint8_t> bytes;

    void Byte(uint8_t v) { bytes.push_back(v); }
    void Word(uint32_t v) {
        for (int k = 0; k < 4; ++k) {
            const int shift = m_options.bigEndian ? 24 - 8 * k : 8 * k;
            bytes.push_back(uint8_t(v >> shift));
        }
    }
    void Number(double v) {
        if (!m_options.doubleNumbers) {
            const float f = float(v);
            uint32_t bits;
            std::memcpy(&bits, &f, 4);
            Word(bits);
            return;
        }
        uint64_t bits;
        std::memcpy(&bits, &v, 8);
        const uint32_t high = uint32_t(bits >> 32), low = uint32_t(bits);
        Word(m_options.bigEndian ? high : low);
        Word(m_options.bigEndian ? low : high);
    }
    void String(const std::string& s) {
        // The length counts the terminator, so "ab" is written as 3 and an empty string as 1,
        // which keeps it apart from the 0 of a missing source.
        Word(uint32_t(s.size() + 1));
        bytes.insert(bytes.end(), s.begin(), s.end());
        bytes.push_back(0);
    }

    // Writes the tables as given, without the checks of ChunkReader: Read accepts the result only
    // if the code is not empty and the lines are either empty or as many as the instructions.
    void Function(const Proto& f) {
        if (f.hasSource) String(f.source); else Word(0);
        Word(uint32_t(f.line));
        Byte(f.upvalues);
        Byte(f.params);
        Byte(f.vararg);
        Byte(f.maxStack);
        Word(uint32_t(f.lines.size()));
        for (int line : f.lines) Word(uint32_t(line));
        Word(uint32_t(f.locals.size()));
        for (const Proto::Local& local : f.locals) {
            String(local.name);
            Word(uint32_t(local.start));
            Word(uint32_t(local.end));
        }
        Word(uint32_t(f.upvalueNames.size()));
        for (const std::string& name : f.upvalueNames) String(name);
        Word(uint32_t(f.constants.size()));
        for (const Value& k : f.constants) {
            if (k.kind == Value::Nil) {
                Byte(kConstantNil);
            } else if (k.kind == Value::Number) {
                Byte(kConstantNumber);
                Number(k.number);
            } else {
                Byte(kConstantString);
                String(k.text);
            }
        }
        Word(uint32_t(f.functions.size()));
        for (const Proto& child : f.functions) Function(child);
        Word(uint32_t(f.code.size()));
        for (uint32_t i : f.code) Word(i);
    }

private:
    Lua50Options m_options;
};

}  // namespace

std::vector<uint8_t> WriteLua50Chunk(const Proto& main, const Lua50Options& options) {
    ChunkWriter out(options);
    out.bytes.assign(kSignature, kSignature + 4);
    const uint8_t header[] = {kVersion, uint8_t(options.bigEndian ? 0 : 1), 4, 4, 4, kOpBits, kABits, kBBits, kCBits,
                              uint8_t(options.doubleNumbers ? 8 : 4)};
    for (uint8_t b : header) out.bytes.push_back(b);
    // Goes through the same Number as the constants, so with 4-byte numbers it is narrowed just as
    // Header expects.
    out.Number(kTestNumber);
    out.Function(main);
    return std::move(out.bytes);
}

}  // namespace formats::lua50
