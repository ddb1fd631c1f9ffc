#pragma once
// Big-endian byte writer for the format writers, and the named byte blocks
// that archives are built from.
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

namespace formats {

// A record or section tag: its four characters in file order, as the
// big-endian word they read as.
constexpr uint32_t FourCC(const char (&t)[5]) {
    return (static_cast<uint32_t>(static_cast<uint8_t>(t[0])) << 24) |
           (static_cast<uint32_t>(static_cast<uint8_t>(t[1])) << 16) |
           (static_cast<uint32_t>(static_cast<uint8_t>(t[2])) << 8) |
           static_cast<uint32_t>(static_cast<uint8_t>(t[3]));
}

struct NamedBytes {
    std::string name;
    std::vector<uint8_t> bytes;
};

// A file of the disc: its path as the game opens it, and its bytes.
struct CachedFile {
    std::string path;
    std::vector<uint8_t> bytes;
};

class ByteWriter {
public:
    void u8(uint8_t v) { m_bytes.push_back(v); }
    void u16(uint16_t v) {
        u8(static_cast<uint8_t>(v >> 8));
        u8(static_cast<uint8_t>(v));
    }
    void u32(uint32_t v) {
        u16(static_cast<uint16_t>(v >> 16));
        u16(static_cast<uint16_t>(v));
    }
    void s32(int32_t v) { u32(static_cast<uint32_t>(v)); }
    void f32(float v) {
        uint32_t bits;
        std::memcpy(&bits, &v, sizeof bits);
        u32(bits);
    }
    void bytes(const void* data, size_t n) {
        if (n == 0) return;  // an empty view may carry no pointer at all
        const uint8_t* p = static_cast<const uint8_t*>(data);
        m_bytes.insert(m_bytes.end(), p, p + n);
    }
    void text(std::string_view s) { bytes(s.data(), s.size()); }
    void zeros(size_t n) { m_bytes.insert(m_bytes.end(), n, 0); }
    // Text padded with NULs to exactly n bytes (cut when longer).
    void fixed(std::string_view s, size_t n) {
        size_t k = s.size() < n ? s.size() : n;
        bytes(s.data(), k);
        zeros(n - k);
    }
    void align(size_t n) {
        while (m_bytes.size() % n != 0) u8(0);
    }
    void patch32(size_t at, uint32_t v) {
        m_bytes[at] = static_cast<uint8_t>(v >> 24);
        m_bytes[at + 1] = static_cast<uint8_t>(v >> 16);
        m_bytes[at + 2] = static_cast<uint8_t>(v >> 8);
        m_bytes[at + 3] = static_cast<uint8_t>(v);
    }
    void append(const std::vector<uint8_t>& other) { bytes(other.data(), other.size()); }

    size_t size() const { return m_bytes.size(); }
    std::vector<uint8_t>& data() { return m_bytes; }
    const std::vector<uint8_t>& data() const { return m_bytes; }

private:
    std::vector<uint8_t> m_bytes;
};

// Writes bytes to a host file, creating its folders; false on failure.
bool WriteHostFile(const std::string& path, const std::vector<uint8_t>& bytes);
bool WriteHostFile(const std::string& path, std::string_view text);
// Reads a whole host file; false when it cannot be opened or read.
bool ReadHostFile(const std::string& path, std::vector<uint8_t>& bytes);

}  // namespace formats
