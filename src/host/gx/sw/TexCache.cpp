/*
 * Decodes textures from emulated memory into 32-bit texels and keeps them between draws, keyed by
 * image, palette, format and size. Get finds or decodes an entry, and GetMasked builds a
 * second-level entry out of two decoded ones. Write reports queue up in Written and take effect at
 * the next InvalidateAll, which marks overlapped entries unchecked so that the next Get hashes or
 * decodes them again. CopyInPlace instead hands out an entry's own texels for a copy to fill. The
 * maps and clocks have no lock, so calls that use them must not overlap; just the report queue and
 * the list of caches are guarded.
 */
#include "host/gx/sw/TexCache.h"

#include <algorithm>
#include <cstring>
#include <new>
#include "host/OSSystem.h"
#include "host/gx/TexCodec.h"

namespace gx {

namespace {

constexpr size_t kCacheBudget = 256u << 20;  // decoded bytes kept across frames
// A texture no draw has read for this many invalidations (a frame each,
// mostly) is dropped: the textures of places left behind, loading screens
// and the intro's pictures would otherwise stay decoded for the whole run.
// Decoding again is deterministic, so a dropped texture drawn later gives
// the same texels.
constexpr uint64_t kIdleInvalidations = 600;
// Idle textures go at a sweep, not at the exact limit: one last used at invalidation 0 survives
// the sweep at 576 and goes at 640, the first multiple of 64 past 600.
constexpr uint64_t kIdleSweepEvery = 64;  // invalidations between sweeps
constexpr size_t kTexelAlign = 64;           // the pixel loops' widest loads
// Write reports kept between invalidations; past this a frame's loads count
// as having written everything (a check of each texture, as after a reset).
constexpr size_t kMaxWriteReports = 1024;

// Every cache alive, so that a report reaches each (tests make their own).
std::mutex& CacheListMutex() {
    // A function static, built on first use inside a TexCache constructor, so it outlives even a
    // cache with static storage, whose destructor still needs it. The same holds for the list
    // below.
    static std::mutex m;
    return m;
}
platform::HostVector<TexCache*>& CacheList() {
    static platform::HostVector<TexCache*> list;
    return list;
}

// Four words at a time in four independent chains, so the multiplies
// overlap (a texture whose bytes were reported written is hashed again
// after the invalidation that follows).
uint64_t HashBytes(const uint8_t* p, size_t n, uint64_t h) {
    // An odd multiplier loses no bits of the 64-bit state, and the shifts by 29 bring high bits
    // down, where the next multiply can spread them again.
    const uint64_t kMul = 0x9E3779B97F4A7C15ull;
    size_t i = 0;
    // Example: 45 bytes are one 32-byte round over the four lanes, one 8-byte word and five single
    // bytes. Input under 32 bytes skips the lanes and goes straight into h.
    if (n >= 32) {
        uint64_t lane[4] = {h, h ^ 0x243F6A8885A308D3ull, h ^ 0x13198A2E03707344ull, h ^ 0xA4093822299F31D0ull};
        for (; i + 32 <= n; i += 32) {
            for (int k = 0; k < 4; ++k) {
                uint64_t w;
                std::memcpy(&w, p + i + 8 * size_t(k), 8);
                lane[k] = (lane[k] ^ w) * kMul;
                lane[k] ^= lane[k] >> 29;
            }
        }
        // The lanes are folded in one after the other, so swapping the contents of two lanes
        // changes the result.
        h = lane[0];
        for (int k = 1; k < 4; ++k) {
            h = (h ^ lane[k]) * kMul;
            h ^= h >> 29;
        }
    }
    for (; i + 8 <= n; i += 8) {
        uint64_t w;
        std::memcpy(&w, p + i, 8);
        h = (h ^ w) * kMul;
        h ^= h >> 29;
    }
    for (; i < n; ++i) h = (h ^ p[i]) * kMul;
    return h;
}

// The number of levels is the shorter of the full chain down to 1x1 and what the largest LOD can
// reach, in sixteenths and rounded up. A 64x32 texture has a full chain of 7; with maxLod16 at 40
// (2.5), (40 + 15) / 16 + 1 gives 4, levels 0 to 3. kMaxTexLevels caps both.
uint32_t LevelCount(const GXTexObj& obj) {
    if (!(obj.flags & kTexObjMipmap)) return 1;
    uint32_t maxDim = obj.width > obj.height ? obj.width : obj.height;
    uint32_t full = 1;
    while (maxDim > 1) maxDim >>= 1, ++full;
    const uint32_t byLod = (obj.maxLod16 + 15u) / 16u + 1u;
    uint32_t n = full < byLod ? full : byLod;
    return n > kMaxTexLevels ? kMaxTexLevels : n;
}

}  // namespace

TexCache::TexCache() {
    std::fill(std::begin(fallbackTexels_), std::end(fallbackTexels_), 0xFFFFFFFFu);
    fallback_.levels = 1;
    fallback_.width[0] = fallback_.height[0] = 1;
    // Points into this object, and the cache list holds its address as well, so a cache has to
    // stay where it was constructed.
    fallback_.level[0] = fallbackTexels_;
    try {
        writes_.reserve(kMaxWriteReports);  // reports never allocate
        taken_.reserve(kMaxWriteReports);
    } catch (const std::bad_alloc&) {
    }
    // If either reserve throws, taken_ is left without its capacity, so this one test covers both.
    // The flag then stays set, and every invalidation has all entries checked instead of using
    // reports.
    allWritten_ = taken_.capacity() < kMaxWriteReports;
    std::lock_guard<std::mutex> lock(CacheListMutex());
    CacheList().push_back(this);
}

TexCache::~TexCache() {
    // Written holds this lock for its whole walk, so once the cache is off the list no report can
    // reach its members while they are destroyed.
    std::lock_guard<std::mutex> lock(CacheListMutex());
    auto& list = CacheList();
    list.erase(std::remove(list.begin(), list.end(), this), list.end());
}

// Queues the half-open range [begin, end) with every live cache; an empty or reversed range is
// ignored. Locks are taken in the order list, then cache, and code that needs both must keep that
// order. No entry is touched here.
void TexCache::Written(const void* begin, const void* end) {
    const Range r{static_cast<const uint8_t*>(begin), static_cast<const uint8_t*>(end)};
    if (!(r.begin < r.end)) return;
    std::lock_guard<std::mutex> lock(CacheListMutex());
    for (TexCache* c : CacheList()) {
        std::lock_guard<std::mutex> own(c->writesMutex_);
        if (c->allWritten_) continue;
        // Comparing with the capacity keeps push_back from ever reallocating.
        if (c->writes_.size() < c->writes_.capacity()) {
            c->writes_.push_back(r);
        } else {
            // The queue is full: its ranges are given up for the flag, which covers them and
            // whatever follows until the next TakeWrites.
            c->allWritten_ = true;
            c->writes_.clear();
        }
    }
}

// Turns the queued reports into unchecked entries. The queue is copied and emptied under the lock,
// then sorted and compared without it, so threads that report writes wait just for the copy.
void TexCache::TakeWrites() {
    platform::HostVector<Range>& ranges = taken_;
    bool all;
    {
        std::lock_guard<std::mutex> own(writesMutex_);
        all = allWritten_;
        if (!all) ranges.assign(writes_.begin(), writes_.end());  // within the reserve
        writes_.clear();
        allWritten_ = taken_.capacity() < kMaxWriteReports;
    }
    if (all) {
        for (auto& kv : entries_) kv.second.checked = false;
        return;
    }
    if (ranges.empty()) return;
    // Sorted and merged, the ranges' ends rise with their starts: the first
    // range ending past an entry's start is the only one that can overlap it.
    std::sort(ranges.begin(), ranges.end(), [](const Range& a, const Range& b) { return a.begin < b.begin; });
    // Merges in place: n counts the ranges kept and never passes the one being read. Touching
    // ranges join too, so [0,16), [8,24), [24,32), [40,48) become [0,32) and [40,48).
    size_t n = 0;
    for (const Range& r : ranges) {
        if (n > 0 && r.begin <= ranges[n - 1].end) {
            if (r.end > ranges[n - 1].end) ranges[n - 1].end = r.end;
        } else {
            ranges[n++] = r;
        }
    }
    ranges.resize(n);
    // Example with [0,32) and [40,48): for bytes [32,40) the first range ending past 32 is
    // [40,48), and it starts at 40, not below it, so there is no overlap. A null start means the
    // entry has no palette.
    auto overlaps = [&](const uint8_t* b, const uint8_t* e) {
        if (!b) return false;
        auto it = std::upper_bound(ranges.begin(), ranges.end(), b,
                                   [](const uint8_t* p, const Range& r) { return p < r.end; });
        return it != ranges.end() && it->begin < e;
    };
    for (auto& kv : entries_) {
        Entry& en = kv.second;
        if (overlaps(en.srcBegin, en.srcEnd) || overlaps(en.palBegin, en.palEnd)) en.checked = false;
    }
    // Emptying keeps the capacity, which the allWritten_ tests compare with kMaxWriteReports.
    ranges.clear();
}

size_t TexCache::KeyHash::operator()(const Key& k) const {
    uint64_t h = reinterpret_cast<uintptr_t>(k.image) * 0x9E3779B97F4A7C15ull;
    h ^= reinterpret_cast<uintptr_t>(k.palette) + 0x632BE59BD9B4E019ull + (h << 6) + (h >> 2);
    h ^= (uint64_t(k.a) << 32 | k.size) + (h << 6) + (h >> 2);
    h ^= k.entries + (h << 6) + (h >> 2);
    return static_cast<size_t>(h);
}

// Returns null for a missing image, a side of 0 or above 1024, or a format without a block layout.
// Otherwise the result points into the cache and is good until its entry is dropped, so callers
// should ask again after InvalidateAll, MemoryWritten, CopyInPlace or Clear.
const DecodedTex* TexCache::Get(const GXTexObj& obj, const GXTlutObj* tluts) {
    if (!obj.image || obj.width == 0 || obj.height == 0 || obj.width > 1024 || obj.height > 1024) return nullptr;
    TexBlock blk;
    if (!TexFormatBlock(obj.format, blk)) return nullptr;
    Palette pal;
    if (IsPaletteFormat(obj.format)) {
        // The object's own palette wins over the one its name selects. The tluts array is read
        // just in the second case, and then must not be null.
        if (obj.tlutData) {
            pal.data = static_cast<const uint8_t*>(obj.tlutData);
            pal.format = obj.tlutFormat;
            pal.entries = obj.tlutEntries;
        } else if (obj.tlutName < GX_MAX_TLUT) {
            const GXTlutObj& t = tluts[obj.tlutName];
            pal.data = static_cast<const uint8_t*>(t.data);
            pal.format = t.format;
            pal.entries = t.entries;
        }
    }
    const uint32_t levels = LevelCount(obj);
    // Format sits in the low 8 bits, where CopyInPlace reads it back, with the level count from
    // bit 8 and the palette format from bit 16: format 9, 4 levels, palette format 1 give 0x10409.
    // Sides of at most 1024 fit their 16 bits each.
    Key key{obj.image, pal.data, obj.format | (levels << 8) | (pal.format << 16),
            uint32_t(obj.width) | (uint32_t(obj.height) << 16), pal.entries};

    // Levels lie back to back in memory, each side halving down to 1. This sum bounds both the
    // bytes hashed and the range that write reports are compared with.
    size_t srcBytes = 0;
    {
        uint32_t w = obj.width, h = obj.height;
        for (uint32_t l = 0; l < levels; ++l) {
            srcBytes += TexLevelSize(w, h, obj.format);
            w = w > 1 ? w >> 1 : 1;
            h = h > 1 ? h >> 1 : 1;
        }
    }
    const uint8_t* src = static_cast<const uint8_t*>(obj.image);
    auto contentHash = [&]() {
        uint64_t h = HashBytes(src, srcBytes, 0x84222325CBF29CE4ull);
        if (pal.data) h = HashBytes(pal.data, size_t(pal.entries) * 2, h);
        return h;
    };

    auto it = entries_.find(key);
    if (it != entries_.end()) {
        Entry& e = it->second;
        // The stored hash describes the bytes once decoded, not the texels a copy has since put in
        // their place. A matching hash would therefore keep the wrong picture, so such an entry is
        // never rehashed.
        if (!e.checked && e.copied) {
            // Written since by the CPU as well as by copies: decoded again.
            totalBytes_ -= e.bytes;
            entries_.erase(it);
            it = entries_.end();
        } else if (!e.checked) {
            const uint64_t h = contentHash();
            ++rehashes_;
            // Set before the comparison, so an unchanged texture is hashed once and further calls
            // are plain lookups until another report overlaps it.
            e.checked = true;
            if (h != e.hash) {
                totalBytes_ -= e.bytes;
                entries_.erase(it);
                it = entries_.end();
            }
        }
        if (it != entries_.end()) {
            e.lastUse = ++useClock_;
            e.lastInvalidation = invalidations_;
            return &e.tex;
        }
    }

    Entry e;
    size_t texels = 0;
    {
        uint32_t w = obj.width, h = obj.height;
        for (uint32_t l = 0; l < levels; ++l) {
            texels += size_t(w) * h;
            w = w > 1 ? w >> 1 : 1;
            h = h > 1 ? h >> 1 : 1;
        }
    }
    // This may erase other entries to make room, so no iterator or reference into the maps may be
    // used after it.
    e.tex.texels = AllocTexels(texels);
    if (!e.tex.texels) {
        if (!reportedNoMemory_) {
            reportedNoMemory_ = true;
            OSReport("GPU: no memory to decode a %ux%u texture (%zu bytes); drawn plain white\n",
                     unsigned(obj.width), unsigned(obj.height), texels * 4);
        }
        // The fallback is not stored under the key, so the next call for this texture tries to
        // decode it again.
        return &fallback_;
    }
    e.tex.levels = levels;
    uint32_t w = obj.width, h = obj.height;
    size_t off = 0, srcOff = 0;
    // off counts texels and srcOff counts bytes. For 64x32, level 1 starts at texel 2048, while
    // its place in memory depends on the format's level size.
    for (uint32_t l = 0; l < levels; ++l) {
        e.tex.width[l] = w;
        e.tex.height[l] = h;
        e.tex.level[l] = e.tex.texels.get() + off;
        DecodeLevel(src + srcOff, w, h, obj.format, pal, e.tex.texels.get() + off);
        off += size_t(w) * h;
        srcOff += TexLevelSize(w, h, obj.format);
        w = w > 1 ? w >> 1 : 1;
        h = h > 1 ? h >> 1 : 1;
    }
    e.hash = contentHash();
    e.srcBegin = src;
    e.srcEnd = src + srcBytes;
    if (pal.data) {
        e.palBegin = pal.data;
        e.palEnd = pal.data + size_t(pal.entries) * 2;
    }
    e.bytes = texels * 4;
    e.tex.version = ++versionClock_;
    e.lastUse = ++useClock_;
    e.lastInvalidation = invalidations_;
    totalBytes_ += e.bytes;
    // The level pointers aim at the separately allocated texels, so they stay right when the entry
    // is moved into the map.
    auto res = entries_.insert_or_assign(key, std::move(e));
    return &res.first->second.tex;
}

size_t TexCache::MaskedKeyHash::operator()(const MaskedKey& k) const {
    uint64_t h = reinterpret_cast<uintptr_t>(k.colour) * 0x9E3779B97F4A7C15ull;
    h ^= reinterpret_cast<uintptr_t>(k.mask) + 0x632BE59BD9B4E019ull + (h << 6) + (h >> 2);
    h ^= k.swizzle + (h << 6) + (h >> 2);
    return static_cast<size_t>(h);
}

// Erases the masked entries for which keep returns false, and takes their bytes off totalBytes_,
// which has to match the sum over both maps.
template <class Keep>
void TexCache::DropMasked(Keep keep) {
    for (auto it = masked_.begin(); it != masked_.end();) {
        if (keep(it->second)) {
            ++it;
        } else {
            totalBytes_ -= it->second.bytes;
            it = masked_.erase(it);
        }
    }
}

// Combines three channels of colour with one of mask into a single texture, so that one fetch
// serves for two. Both need the same levels and sizes, otherwise null. Both should come from calls
// made since the last InvalidateAll: the allocation below may free older entries while they are
// still to be read.
const DecodedTex* TexCache::GetMasked(const DecodedTex* colour, const DecodedTex* mask, const uint8_t colourSwap[3],
                                      uint8_t maskChannel) {
    if (!colour || !mask || colour->levels == 0 || colour->levels != mask->levels) return nullptr;
    size_t texels = 0;
    for (uint32_t l = 0; l < colour->levels; ++l) {
        if (colour->width[l] != mask->width[l] || colour->height[l] != mask->height[l]) return nullptr;
        if (!colour->level[l] || !mask->level[l]) return nullptr;
        texels += size_t(colour->width[l]) * colour->height[l];
    }
    // Two bits a selector: colourSwap {2, 1, 0} with maskChannel 3 gives 2 + 4 + 0 + 192 = 0xC6.
    // The shifts further down use the selectors unmasked, so they have to be 0 to 3.
    const uint32_t swizzle = (colourSwap[0] & 3u) | (colourSwap[1] & 3u) << 2 | (colourSwap[2] & 3u) << 4 |
                             (maskChannel & 3u) << 6;
    const MaskedKey key{colour, mask, swizzle};
    auto it = masked_.find(key);
    if (it != masked_.end()) {
        MaskedEntry& e = it->second;
        // The key holds addresses, and a dropped texture's address can be used again by another.
        // Versions come from a clock that just counts up, so they tell the two apart, and also
        // show texels changed by a copy.
        if (e.colourVersion == colour->version && e.maskVersion == mask->version) {
            e.lastUse = ++useClock_;
            e.lastInvalidation = invalidations_;
            return &e.tex;
        }
        // One of the two changed since: made again below.
        totalBytes_ -= e.bytes;
        masked_.erase(it);
    }
    MaskedEntry e;
    // At least a vector's worth, as the pixel loops may load one whole.
    e.tex.texels = AllocTexels(texels < 16 ? 16 : texels);
    if (!e.tex.texels) return nullptr;  // the draw keeps its two textures
    e.tex.levels = colour->levels;
    const unsigned s0 = 8 * colourSwap[0], s1 = 8 * colourSwap[1], s2 = 8 * colourSwap[2], sm = 8 * maskChannel;
    size_t off = 0;
    for (uint32_t l = 0; l < colour->levels; ++l) {
        const size_t n = size_t(colour->width[l]) * colour->height[l];
        e.tex.width[l] = colour->width[l];
        e.tex.height[l] = colour->height[l];
        uint32_t* out = e.tex.texels.get() + off;
        e.tex.level[l] = out;
        const uint32_t* c = colour->level[l];
        const uint32_t* m = mask->level[l];
        for (size_t i = 0; i < n; ++i) {
            // With that swizzle, colour 0x11223344 and mask 0xAABBCCDD give 0xAA443322: bytes 2, 1
            // and 0 of the colour from the bottom up, then the mask's top byte.
            out[i] = ((c[i] >> s0) & 255u) | ((c[i] >> s1) & 255u) << 8 | ((c[i] >> s2) & 255u) << 16 |
                     ((m[i] >> sm) & 255u) << 24;
        }
        off += n;
    }
    e.tex.version = ++versionClock_;
    e.colourVersion = colour->version;
    e.maskVersion = mask->version;
    e.bytes = texels * 4;
    e.lastUse = ++useClock_;
    e.lastInvalidation = invalidations_;
    totalBytes_ += e.bytes;
    auto res = masked_.insert_or_assign(key, std::move(e));
    return &res.first->second.tex;
}

// Allocates, and on failure drops what has not been used since the last invalidation and tries
// once more. Null means that nothing could be dropped or that the second try failed too.
platform::HostArray<uint32_t> TexCache::AllocTexels(size_t texels) {
    platform::HostArray<uint32_t> p = platform::MakeHostArray<uint32_t>(texels, kTexelAlign);
    if (p) return p;
    // Textures not used since the last invalidation are held by no draw
    // (every draw state is compiled again after it).
    bool dropped = false;
    for (auto it = entries_.begin(); it != entries_.end();) {
        // frameStart_ is the use clock at the last invalidation: if it is 500, an entry last used
        // at 500 goes and one at 501 stays.
        if (it->second.lastUse <= frameStart_) {
            totalBytes_ -= it->second.bytes;
            it = entries_.erase(it);
            dropped = true;
        } else {
            ++it;
        }
    }
    const size_t maskedBefore = masked_.size();
    DropMasked([&](const MaskedEntry& m) { return m.lastUse > frameStart_; });
    dropped = dropped || masked_.size() != maskedBefore;
    return dropped ? platform::MakeHostArray<uint32_t>(texels, kTexelAlign) : nullptr;
}

// The frame boundary: sets the mark AllocTexels goes by, drops idle and surplus textures, then
// applies the write reports. Pointers from Get and GetMasked may dangle afterwards.
void TexCache::InvalidateAll() {
    frameStart_ = useClock_;
    if (++invalidations_ % kIdleSweepEvery == 0) {
        for (auto it = entries_.begin(); it != entries_.end();) {
            if (invalidations_ - it->second.lastInvalidation > kIdleInvalidations) {
                totalBytes_ -= it->second.bytes;
                it = entries_.erase(it);
            } else {
                ++it;
            }
        }
        DropMasked([&](const MaskedEntry& m) { return invalidations_ - m.lastInvalidation <= kIdleInvalidations; });
    }
    // Over budget: drop the least recently used half. No draw holds a
    // decoded texture across this call.
    if (totalBytes_ > kCacheBudget) {
        platform::HostVector<uint64_t> sorted;
        sorted.reserve(entries_.size() + masked_.size());
        for (auto& kv : entries_) sorted.push_back(kv.second.lastUse);
        for (auto& kv : masked_) sorted.push_back(kv.second.lastUse);
        // A full sort is not needed, just the middle value. Each use has its own clock value, so
        // for uses 3, 8, 12, 20, 31 the median is 12: three entries go and two stay. Size plays no
        // part, so the total may still be over budget until a later call.
        std::nth_element(sorted.begin(), sorted.begin() + static_cast<long>(sorted.size() / 2), sorted.end());
        const uint64_t median = sorted[sorted.size() / 2];
        for (auto it = entries_.begin(); it != entries_.end();) {
            if (it->second.lastUse <= median) {
                totalBytes_ -= it->second.bytes;
                it = entries_.erase(it);
            } else {
                ++it;
            }
        }
        DropMasked([&](const MaskedEntry& m) { return m.lastUse > median; });
    }
    // Last, so that no dropped entry is compared with the reports.
    TakeWrites();
}

// Drops at once each entry whose image bytes overlap [begin, end), where Written would wait for
// the next invalidation. Ranges that merely touch do not overlap.
void TexCache::MemoryWritten(const void* begin, const void* end) {
    const uint8_t* b = static_cast<const uint8_t*>(begin);
    const uint8_t* e = static_cast<const uint8_t*>(end);
    for (auto it = entries_.begin(); it != entries_.end();) {
        if (it->second.srcBegin < e && b < it->second.srcEnd) {
            totalBytes_ -= it->second.bytes;
            it = entries_.erase(it);
        } else {
            ++it;
        }
    }
}

// Looks for a cached level that matches the copy's address, size and format, and returns its
// texels for the caller to fill. At most one entry becomes the target; every other overlapping
// entry is dropped, since its texels no longer match the memory. Null texels in the result mean
// that none qualified.
TexCache::CopyTarget TexCache::CopyInPlace(const void* dest, uint32_t w, uint32_t h, uint32_t copyFormat,
                                           bool whole) {
    const uint8_t* b = static_cast<const uint8_t*>(dest);
    const uint8_t* e = b + TexLevelSize(w, h, copyFormat);
    CopyTarget target;
    for (auto it = entries_.begin(); it != entries_.end();) {
        Entry& en = it->second;
        if (!(en.srcBegin < e && b < en.srcEnd)) {
            ++it;
            continue;
        }
        // The level of this entry that starts at dest, if any.
        const uint32_t format = it->first.a & 0xFFu;
        // The level count stands for no match. For a 64x32 mipmapped entry, a 32x16 copy to the
        // start of its second level gives level 1 and off 2048.
        uint32_t level = en.tex.levels;
        size_t off = 0;
        const uint8_t* at = en.srcBegin;
        for (uint32_t l = 0; l < en.tex.levels && format == copyFormat && at <= b; ++l) {
            if (at == b && en.tex.width[l] == w && en.tex.height[l] == h) {
                level = l;
                break;
            }
            at += TexLevelSize(en.tex.width[l], en.tex.height[l], format);
            off += size_t(en.tex.width[l]) * en.tex.height[l];
        }
        // A copy that replaces all of a single-level entry without a palette leaves no old texel
        // behind, so the entry may be reused even while unchecked. In other cases an unchecked
        // entry might keep outdated texels beside the copied ones.
        const bool rewritten = whole && en.tex.levels == 1 && en.srcBegin == b && en.srcEnd == e &&
                               en.palBegin == nullptr;
        if (target.texels == nullptr && level < en.tex.levels && (en.checked || rewritten) && en.tex.texels) {
            if (rewritten) en.checked = true;
            en.copied = true;
            // A new version makes GetMasked rebuild whatever it had made from the old texels.
            en.tex.version = ++versionClock_;
            target.texels = en.tex.texels.get() + off;
            target.lit = &en.lit[level];
            ++it;
        } else {
            totalBytes_ -= en.bytes;
            it = entries_.erase(it);
        }
    }
    return target;
}

// Pending reports can go, as no entry is left for them to affect. The use and version clocks run
// on, so a version seen before Clear is not given out again.
void TexCache::Clear() {
    entries_.clear();
    masked_.clear();
    {
        std::lock_guard<std::mutex> own(writesMutex_);
        writes_.clear();
        allWritten_ = taken_.capacity() < kMaxWriteReports;
    }
    totalBytes_ = 0;
    reportedNoMemory_ = false;
}

}  // namespace gx
