#pragma once
// Decoded textures, kept between frames in host memory (never the game's
// heaps). Whatever writes texture memory reports the bytes it wrote
// (GXHostTexturesWritten, and setting up a texture object over memory); after
// GXInvalidateTexAll an entry whose source bytes were reported is checked
// against a hash of them before its next use, and decoded again when they
// changed. Entries nobody reported are used as they are, unhashed. Copies
// out of the EFB drop the entries they overwrite at once.
#include <cstdint>
#include <functional>
#include <mutex>
#include <unordered_map>

#include "host/HostMemory.h"
#include "host/gx/GX.h"

namespace gx {

constexpr int kMaxTexLevels = 11;

struct DecodedTex {
    uint32_t levels = 0;
    uint32_t width[kMaxTexLevels] = {};
    uint32_t height[kMaxTexLevels] = {};
    const uint32_t* level[kMaxTexLevels] = {};
    platform::HostArray<uint32_t> texels;
    // Changes whenever the texels do (a decode, a copy written in place), so
    // that what is made from them knows when to make itself again.
    uint64_t version = 0;
};

class TexCache {
public:
    TexCache();
    ~TexCache();
    TexCache(const TexCache&) = delete;
    TexCache& operator=(const TexCache&) = delete;
    // The decoded form of obj (palette from obj or from tluts), or null when
    // obj has no image, an unknown format or a bad size. When no memory can
    // be found for the decoded texels (after dropping the textures not used
    // since the last invalidation) the draw gets a plain white texel
    // instead, and the first such failure is reported with the size.
    const DecodedTex* Get(const GXTexObj& obj, const GXTlutObj* tluts);
    // A texture with colour's colour channels (colourSwap: which channel of
    // colour's texels gives red, green and blue) and, as its alpha, channel
    // maskChannel of mask's texels, where both are textures of the same
    // levels and sizes (else null). Sampled with the same coordinates and
    // filters, it gives each channel the bits the two textures give it, so a
    // program taking its alpha from a separate mask can read one texture.
    // Kept while both stay as they are.
    const DecodedTex* GetMasked(const DecodedTex* colour, const DecodedTex* mask, const uint8_t colourSwap[3],
                                uint8_t maskChannel);
    void InvalidateAll();
    void MemoryWritten(const void* begin, const void* end);
    void Clear();
    // Bytes in [begin, end) may have been written: every cache checks the
    // entries read from them after its next InvalidateAll. Any thread.
    static void Written(const void* begin, const void* end);
    // Entries whose source bytes were hashed again to check them.
    uint64_t Rehashes() const { return rehashes_; }
    // Decoded bytes held.
    size_t Bytes() const { return totalBytes_; }
    // Where a decoded texture's level is known to be zero (a copy that
    // writes its texels in place keeps the rectangle it lit).
    struct LitBox {
        uint16_t x0 = 0, y0 = 0, x1 = 0, y1 = 0;  // x1, y1 exclusive; empty when x1 <= x0
        bool known = false;                     // else anything may be lit
    };
    // A level a copy writes in place: its decoded texels and lit box.
    struct CopyTarget {
        uint32_t* texels = nullptr;
        LitBox* lit = nullptr;
    };
    // A copy out of the EFB is about to write the w x h level of format
    // (4-bit intensity or full colour) at dest. Entries read from those
    // bytes are dropped, but for one texture of that format holding that
    // very level, whose texels the copy then writes in place (returned;
    // none: texels null). A copy that writes every byte of the level
    // (whole) also takes a texture made of that level alone whose bytes
    // were reported written since: nothing of what was written survives.
    CopyTarget CopyInPlace(const void* dest, uint32_t w, uint32_t h, uint32_t format = GX_TF_I4,
                           bool whole = false);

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
        const uint8_t* palBegin = nullptr;
        const uint8_t* palEnd = nullptr;
        bool checked = true;
        // Written in place by copies since it was hashed: the hash no longer
        // tells whether its bytes changed.
        bool copied = false;
        LitBox lit[kMaxTexLevels];
        uint64_t lastUse = 0;
        uint64_t lastInvalidation = 0;  // invalidations_ at the last use
        size_t bytes = 0;
    };
    struct MaskedKey {
        const DecodedTex* colour;
        const DecodedTex* mask;
        uint32_t swizzle;
        bool operator==(const MaskedKey&) const = default;
    };
    struct MaskedKeyHash {
        size_t operator()(const MaskedKey& k) const;
    };
    struct MaskedEntry {
        DecodedTex tex;
        uint64_t colourVersion = 0, maskVersion = 0;
        uint64_t lastUse = 0;
        uint64_t lastInvalidation = 0;
        size_t bytes = 0;
    };
    // Drops the textures made by GetMasked for which keep answers false.
    template <class Keep>
    void DropMasked(Keep keep);
    // Texels for a texture of texels texels, dropping entries not used since
    // the last InvalidateAll while there is no room; null when none is found.
    platform::HostArray<uint32_t> AllocTexels(size_t texels);
    // Marks the entries read from reported bytes to be checked; forgets the
    // reports.
    void TakeWrites();
    struct Range {
        const uint8_t* begin;
        const uint8_t* end;
    };
    // Reports since the last InvalidateAll, under writesMutex_. Past a
    // bound they collapse into "everything may have changed".
    std::mutex writesMutex_;
    platform::HostVector<Range> writes_;
    platform::HostVector<Range> taken_;  // InvalidateAll's copy (drawing thread)
    bool allWritten_ = false;
    uint64_t rehashes_ = 0;
    std::unordered_map<Key, Entry, KeyHash, std::equal_to<Key>, platform::HostAllocator<std::pair<const Key, Entry>>>
        entries_;
    std::unordered_map<MaskedKey, MaskedEntry, MaskedKeyHash, std::equal_to<MaskedKey>,
                       platform::HostAllocator<std::pair<const MaskedKey, MaskedEntry>>>
        masked_;
    uint64_t versionClock_ = 0;
    uint64_t useClock_ = 0;
    uint64_t frameStart_ = 0;  // useClock_ at the last InvalidateAll
    uint64_t invalidations_ = 0;  // InvalidateAll calls (about one a frame)
    size_t totalBytes_ = 0;
    // The stand-in for a texture that could not be decoded for want of
    // memory: white, opaque, one texel (a vector's worth stored).
    alignas(64) uint32_t fallbackTexels_[16];
    DecodedTex fallback_;
    bool reportedNoMemory_ = false;
};

}  // namespace gx
