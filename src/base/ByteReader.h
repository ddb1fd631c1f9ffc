#pragma once
// Bounds-checked big-endian reads from a byte span. Disc formats are images
// of 32-bit big-endian console objects; loaders read them field by field
// through this reader instead of casting bytes onto host structs.
//
// Any read past the end sets a sticky error flag and answers 0, so a loader
// can read a whole record and test Ok() once.
#include <cstddef>
#include <cstdint>
#include <cstring>

class ByteReader {
public:
    ByteReader() = default;
    ByteReader(const uint8_t* data, size_t size) : m_pData(data), m_Size(data ? size : 0) {}

    size_t Size() const { return m_Size; }
    size_t Tell() const { return m_Pos; }
    size_t Remaining() const { return m_Pos <= m_Size ? m_Size - m_Pos : 0; }
    bool Ok() const { return !m_bError; }
    void Fail() { m_bError = true; }
    const uint8_t* Data() const { return m_pData; }

    // Moves to an absolute position; a position past the end is an error.
    bool Seek(size_t pos) {
        if (pos > m_Size) { m_bError = true; return false; }
        m_Pos = pos;
        return true;
    }
    bool Skip(size_t n) {
        if (n > Remaining()) { m_bError = true; m_Pos = m_Size; return false; }
        m_Pos += n;
        return true;
    }
    // True when n more bytes can be read from the current position.
    bool Has(size_t n) const { return !m_bError && n <= Remaining(); }

    uint8_t U8() { uint8_t v = 0; Take(&v, 1); return v; }
    int8_t S8() { return static_cast<int8_t>(U8()); }
    uint16_t U16() {
        uint8_t b[2] = {};
        if (!Take(b, 2)) return 0;
        return static_cast<uint16_t>((b[0] << 8) | b[1]);
    }
    int16_t S16() { return static_cast<int16_t>(U16()); }
    uint32_t U32() {
        uint8_t b[4] = {};
        if (!Take(b, 4)) return 0;
        return (uint32_t(b[0]) << 24) | (uint32_t(b[1]) << 16) | (uint32_t(b[2]) << 8) | uint32_t(b[3]);
    }
    int32_t S32() { return static_cast<int32_t>(U32()); }
    float F32() {
        uint32_t bits = U32();
        float f;
        std::memcpy(&f, &bits, 4);
        return f;
    }
    // Copies n raw bytes; on a short read the destination is zero-filled.
    bool Bytes(void* out, size_t n) {
        if (!Take(out, n)) { std::memset(out, 0, n); return false; }
        return true;
    }

    // Stateless big-endian decoding of a word at a position of a span.
    static uint32_t BE32(const uint8_t* p) {
        return (uint32_t(p[0]) << 24) | (uint32_t(p[1]) << 16) | (uint32_t(p[2]) << 8) | uint32_t(p[3]);
    }
    static uint16_t BE16(const uint8_t* p) { return static_cast<uint16_t>((p[0] << 8) | p[1]); }
    // Its counterpart for the fixed records written in place (save records).
    static void PutBE32(uint8_t* p, uint32_t value) {
        p[0] = static_cast<uint8_t>(value >> 24);
        p[1] = static_cast<uint8_t>(value >> 16);
        p[2] = static_cast<uint8_t>(value >> 8);
        p[3] = static_cast<uint8_t>(value);
    }
    static void PutBE16(uint8_t* p, uint16_t value) {
        p[0] = static_cast<uint8_t>(value >> 8);
        p[1] = static_cast<uint8_t>(value);
    }

private:
    bool Take(void* out, size_t n) {
        if (m_bError || n > Remaining()) { m_bError = true; return false; }
        std::memcpy(out, m_pData + m_Pos, n);
        m_Pos += n;
        return true;
    }

    const uint8_t* m_pData = nullptr;
    size_t m_Size = 0;
    size_t m_Pos = 0;
    bool m_bError = false;
};
