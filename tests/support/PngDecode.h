#pragma once
// A minimal reader of the PNG files our writer makes (8-bit RGB, stored
// deflate blocks): it checks the signature, every chunk CRC, the block
// lengths and the Adler-32 sum, and gives back the pixels as RGB bytes.
#include <cstdint>
#include <string>
#include <vector>

#include "host/Png.h"

struct DecodedPng {
    uint32_t width = 0;
    uint32_t height = 0;
    std::vector<uint8_t> rgb;
};

inline uint32_t BigU32(const uint8_t* p) { return uint32_t(p[0]) << 24 | uint32_t(p[1]) << 16 | uint32_t(p[2]) << 8 | p[3]; }

// Empty error on success.
inline std::string DecodeStoredPng(const std::vector<uint8_t>& file, DecodedPng* out) {
    static const uint8_t kSig[8] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
    if (file.size() < 8 || !std::equal(kSig, kSig + 8, file.begin())) return "bad signature";
    std::vector<uint8_t> z;
    bool sawEnd = false;
    size_t at = 8;
    while (at < file.size()) {
        if (file.size() - at < 12) return "truncated chunk";
        const uint32_t len = BigU32(&file[at]);
        if (file.size() - at - 12 < len) return "chunk overruns file";
        const std::string type(file.begin() + at + 4, file.begin() + at + 8);
        const uint8_t* data = &file[at + 8];
        if (platform::Crc32(&file[at + 4], len + 4) != BigU32(data + len)) return "bad CRC in " + type;
        if (type == "IHDR") {
            if (len != 13) return "bad IHDR";
            out->width = BigU32(data);
            out->height = BigU32(data + 4);
            if (data[8] != 8 || data[9] != 2 || data[12] != 0) return "not 8-bit RGB";
        } else if (type == "IDAT") {
            z.insert(z.end(), data, data + len);
        } else if (type == "IEND") {
            sawEnd = true;
        }
        at += 12 + len;
    }
    if (!sawEnd) return "no IEND";
    if (z.size() < 6 || ((z[0] << 8) | z[1]) % 31 != 0) return "bad zlib header";
    std::vector<uint8_t> raw;
    size_t p = 2;
    for (bool last = false; !last;) {
        if (z.size() - p < 5) return "truncated block";
        last = z[p] & 1;
        if ((z[p] >> 1) != 0) return "not a stored block";
        const uint16_t len = uint16_t(z[p + 1] | z[p + 2] << 8);
        const uint16_t nlen = uint16_t(z[p + 3] | z[p + 4] << 8);
        if (uint16_t(~len) != nlen) return "bad block length";
        p += 5;
        if (z.size() - p < len) return "block overruns data";
        raw.insert(raw.end(), z.begin() + p, z.begin() + p + len);
        p += len;
    }
    if (z.size() - p != 4 || BigU32(&z[p]) != platform::Adler32(raw.data(), raw.size())) return "bad Adler-32";
    const size_t stride = 1 + size_t(out->width) * 3;
    if (raw.size() != stride * out->height) return "wrong image data size";
    out->rgb.clear();
    for (uint32_t y = 0; y < out->height; ++y) {
        if (raw[y * stride] != 0) return "unexpected filter";
        out->rgb.insert(out->rgb.end(), raw.begin() + y * stride + 1, raw.begin() + (y + 1) * stride);
    }
    return "";
}
