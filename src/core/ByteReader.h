#pragma once
// Bounds-checked big-endian reader over a block of bytes. Disc formats are
// read field by field through it; a read past the end yields 0 and sets a
// sticky error flag, so a loader can read a whole record and test once.
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <span>

class ByteReader {
public:
    ByteReader() = default;
    explicit ByteReader(std::span<const uint8_t> data) : m_data(data) {}
    ByteReader(const void* data, size_t size)
        : m_data(static_cast<const uint8_t*>(data), data != nullptr ? size : 0) {}

    uint8_t u8() {
        const uint8_t* p = Take(1);
        return p != nullptr ? p[0] : 0;
    }
    uint16_t u16() {
        const uint8_t* p = Take(2);
        return p != nullptr ? static_cast<uint16_t>((p[0] << 8) | p[1]) : 0;
    }
    uint32_t u32() {
        const uint8_t* p = Take(4);
        return p != nullptr ? LoadU32(p) : 0;
    }
    int32_t s32() { return static_cast<int32_t>(u32()); }
    float f32() {
        uint32_t bits = u32();
        float value;
        std::memcpy(&value, &bits, sizeof value);
        return value;
    }
    // Copies n bytes; on a short block copies nothing and fails.
    bool bytes(void* destination, size_t n) {
        const uint8_t* p = Take(n);
        if (p == nullptr) return false;
        if (n != 0) std::memcpy(destination, p, n);
        return true;
    }
    bool skip(size_t n) { return Take(n) != nullptr; }
    // Moves to an absolute position inside the block (the end included).
    bool seek(size_t position) {
        if (position > m_data.size()) {
            m_failed = true;
            return false;
        }
        m_pos = position;
        return true;
    }

    size_t pos() const { return m_pos; }
    size_t size() const { return m_data.size(); }
    size_t remaining() const { return m_data.size() - m_pos; }
    bool ok() const { return !m_failed; }
    bool failed() const { return m_failed; }
    const uint8_t* data() const { return m_data.data(); }
    // The bytes at the cursor (valid for remaining() bytes).
    const uint8_t* cursor() const { return m_data.data() + m_pos; }

    static uint32_t LoadU32(const uint8_t* p) {
        return (static_cast<uint32_t>(p[0]) << 24) | (static_cast<uint32_t>(p[1]) << 16) |
               (static_cast<uint32_t>(p[2]) << 8) | static_cast<uint32_t>(p[3]);
    }

private:
    const uint8_t* Take(size_t n) {
        if (m_failed || n > m_data.size() - m_pos) {
            m_failed = true;
            return nullptr;
        }
        const uint8_t* p = m_data.data() + m_pos;
        m_pos += n;
        return p;
    }

    std::span<const uint8_t> m_data;
    size_t m_pos = 0;
    bool m_failed = false;
};
