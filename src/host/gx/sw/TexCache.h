#pragma once
// Decoded textures, kept between frames. After GXInvalidateTexAll an entry
// is checked against a hash of its source bytes before its next use, so
// textures rewritten by the CPU are decoded again; copies out of the EFB
// drop the entries they overwrite at once.
#include <cstdint>
#include <memory>
#include <unordered_map>

#include "host/gx/GX.h"

namespace gx {

constexpr int kMaxTexLevels = 11;

struct DecodedTex {
    uint32_t levels = 0;
    uint32_t width[kMaxTexLevels] = {};
    uint32_t height[kMaxTexLevels] = {};
    const uint32_t* level[kMaxTexLevels] = {};
    std::unique_ptr<uint32_t[]> texels;
};

class TexCache {
public:
    // The decoded form of obj (palette from obj or from tluts), or null when
    // obj has no image, an unknown format, a bad size or memory runs out.
    const DecodedTex* Get(const GXTexObj& obj, const GXTlutObj* tluts);
    void InvalidateAll();
    void MemoryWritten(const void* begin, const void* end);
    void Clear();

private:
    struct Key {
        const void* image;
        const void* palette;
        uint32_t a;  // format | levels << 8 | palette format << 16
        uint32_t size;  // width | height << 16
        uint32_t entries;
        bool operator==(const Key&) const = default;
    };
    struct KeyHash {
        size_t operator()(const Key& k) const;
    };
    struct Entry {
        DecodedTex tex;
        uint64_t hash = 0;
        const uint8_t* srcBegin = nullptr;
        const uint8_t* srcEnd = nullptr;
        bool checked = true;
        uint64_t lastUse = 0;
        size_t bytes = 0;
    };
    std::unordered_map<Key, Entry, KeyHash> entries_;
    uint64_t useClock_ = 0;
    size_t totalBytes_ = 0;
};

}  // namespace gx
