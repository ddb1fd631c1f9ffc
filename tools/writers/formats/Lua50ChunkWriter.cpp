/*
 * Serialises a Proto tree into the bytes of a Lua 5.0 binary chunk. WriteLua50Chunk puts down the
 * header, a test number and then the main function, whose nested functions follow by recursion.
 * Everything is appended to one byte vector in Out, so the order of the calls is the layout of the
 * chunk, and the options decide byte order and number width throughout.
 */
#include "writers/formats/Lua50ChunkWriter.h"

#include <cstring>

namespace formats::lua50 {
namespace {

class Out {
public:
    explicit Out(const Lua50Options& options) : m_options(options) {}
    std::vector<uint8_t> bytes;

    void Byte(uint8_t v) { bytes.push_back(v); }
    void Word(uint32_t v) {
        for (int k = 0; k < 4; ++k) {
            // Picks the byte for position k: 0x01020304 comes out as 01 02 03 04 in big-endian
            // order, as 04 03 02 01 in little-endian.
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
        // Word orders the bytes within a half; the halves themselves must be ordered here.
        Word(m_options.bigEndian ? high : low);
        Word(m_options.bigEndian ? low : high);
    }
    void String(const std::string& s) {
        // The length counts the closing zero: "arg" is written as 4, three letters and a 0. An
        // empty string has length 1, distinct from the bare 0 Function writes for an absent
        // source.
        Word(uint32_t(s.size() + 1));
        bytes.insert(bytes.end(), s.begin(), s.end());
        bytes.push_back(0);
    }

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
                Byte(0);
            } else if (k.kind == Value::Number) {
                Byte(3);
                Number(k.number);
            } else {
                Byte(4);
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
    Out out(options);
    const uint8_t header[] = {0x1B, 'L', 'u', 'a', 0x50, uint8_t(options.bigEndian ? 0 : 1), 4, 4, 4, 6, 8, 9, 9,
                              uint8_t(options.doubleNumbers ? 8 : 4)};
    // This replaces the vector's contents, so it has to come before anything is appended.
    out.bytes.assign(header, header + sizeof header);
    out.Number(3.14159265358979323846E7);
    out.Function(main);
    return std::move(out.bytes);
}

}  // namespace formats::lua50
