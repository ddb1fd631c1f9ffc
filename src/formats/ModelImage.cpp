/*
 * Writes model clumps into a relocatable chunk image and reads the first clump of such an image
 * back. WriteModel works in two passes: Placement gives each record its offset, then Emitter
 * writes the records in the same order, padding up to those offsets. Going back, ReadModelImage
 * finds the clump through the list, and ModelImageReader reads its frame tree, then its atomics,
 * and each geometry when an atomic first names it. Links, record types and counts are checked on
 * the way, and a failure leaves a message, an offset and an empty result.
 */
#include "formats/ModelImage.h"

#include <map>
#include <set>

#include "base/RelocatableChunk.h"
#include "formats/ByteWriter.h"
#include "formats/ChunkImage.h"
#include "formats/ChunkRecord.h"

namespace formats {

namespace {

// Places every record first, then writes them in that order, so pointer
// words can name records further on.
struct Placement {
    // The first record goes at 32, right behind the chunk header, so no record has offset 0 and 0
    // can stand for "no record".
    uint32_t next = 32;
    uint32_t Take(uint32_t size, uint32_t align = 4) {
        // Rounds up to a multiple of align: from 45, an align of 4 gives 48 and one of 32 gives
        // 64.
        next = (next + align - 1) / align * align;
        uint32_t at = next;
        next += size;
        return at;
    }
};

// The offsets the first pass chose for one clump. The vectors run parallel to the clump's own
// frames, atomics and geometries, with 0 where an optional part is absent; materials and names are
// indexed by geometry, then by material.
struct ClumpPlace {
    uint32_t node = 0, clump = 0;
    std::vector<uint32_t> frames, atomics, geometries, nativeAt, skin, skinMatrices;
    std::vector<uint32_t> hierarchies;  // per frame, 0 without one; its arrays follow the record
    std::vector<std::vector<uint32_t>> materials, names;
    std::vector<uint32_t> materialArray;
    std::vector<uint32_t> layout, palette, skinBlock;
};

// Appends to the chunk and cannot go back, so a link to a record further on has to come from the
// places chosen beforehand.
class Emitter {
public:
    // Fills the gap with zero words. When the output is already past the offset nothing happens,
    // so a record written out of the placing order would land away from the offset its pointers
    // name.
    void PadTo(uint32_t at) {
        while (m_chunk.NextOffset() < at) m_chunk.AddWord(0);
    }
    void Word(uint32_t v) { m_chunk.AddWord(v); }
    void Float(float f) {
        ByteWriter w;
        w.f32(f);
        m_chunk.AddBytes(w.data());
    }
    // A pointer word; target 0 writes a null word.
    void Ptr(uint32_t target) {
        // Offsets have to go through AddPointer and not AddWord, because the reader refuses a
        // pointer that the chunk does not list.
        if (target) m_chunk.AddPointer(target);
        else m_chunk.AddWord(0);
    }
    void Bytes(const std::vector<uint8_t>& b) { m_chunk.AddBytes(b); }
    uint32_t At() const { return m_chunk.NextOffset(); }
    std::vector<uint8_t> Build() const { return m_chunk.Build(); }

private:
    ChunkBuilder m_chunk;
};

// Cuts the text to size - 1 characters so that the field keeps a byte free behind it: in a field
// of 24, a name of 30 characters keeps its first 23.
std::vector<uint8_t> Name(const std::string& s, size_t size) {
    ByteWriter w;
    w.fixed(s.substr(0, size - 1), size);
    return w.data();
}

}  // namespace

std::vector<uint8_t> WriteModel(const std::vector<ModelClump>& clumps) { return WriteModel(clumps, nullptr); }

// Indexes in the model are used unchecked: frame 0 must be the root, and each parent, atomic frame
// and atomic geometry must name an entry of the same clump. If out is given, it receives the
// places of the first clump only.
std::vector<uint8_t> WriteModel(const std::vector<ModelClump>& clumps, ModelLayout* out) {
    Placement place;
    place.Take(4);  // the clump list
    std::vector<ClumpPlace> cp(clumps.size());
    for (size_t c = 0; c < clumps.size(); ++c) {
        const ModelClump& m = clumps[c];
        ClumpPlace& p = cp[c];
        // The order of the Take calls from here on is also the order of writing below. A record
        // added to one pass has to be added to the other at the same point and with the same size.
        p.node = place.Take(12);
        p.clump = place.Take(kModelClumpSize);
        for (size_t i = 0; i < m.frames.size(); ++i) p.frames.push_back(place.Take(kModelFrameSize));
        for (size_t i = 0; i < m.atomics.size(); ++i) p.atomics.push_back(place.Take(kModelAtomicSize));
        for (const ModelFrame& f : m.frames) {
            const uint32_t n = f.hierarchy ? uint32_t(f.hierarchy->nodes.size()) : 0;
            // One block holds the record and its three arrays: n node infos, n key frames, n
            // matrices. The second pass finds the arrays by adding up the same sizes.
            p.hierarchies.push_back(
                f.hierarchy ? place.Take(kModelHierarchySize + n * (kModelNodeInfoSize + kModelKeyFrameSize + kModelMatrixSize))
                            : 0);
        }
        p.materials.resize(m.geometries.size());
        p.names.resize(m.geometries.size());
        for (size_t g = 0; g < m.geometries.size(); ++g) {
            const ModelGeometry& geo = m.geometries[g];
            // Taken as one piece because no pointer joins the two: the reader looks for the native
            // part directly behind the geometry header.
            p.geometries.push_back(place.Take(kModelGeometryHeader + kModelNativeSize));
            p.nativeAt.push_back(p.geometries.back() + kModelGeometryHeader);
            p.materialArray.push_back(geo.materials.empty() ? 0 : place.Take(kModelMaterialSize * uint32_t(geo.materials.size())));
            for (size_t k = 0; k < geo.materials.size(); ++k) {
                p.materials[g].push_back(p.materialArray.back() + kModelMaterialSize * uint32_t(k));
                const std::string& t = geo.materials[k].texture;
                // One byte more than the text, for its closing zero. Materials with the same
                // texture each get their own copy of the name.
                p.names[g].push_back(t.empty() ? 0 : place.Take(uint32_t(t.size()) + 1));
            }
            p.skin.push_back(geo.skinMatrices.empty() ? 0 : place.Take(8));
            p.skinMatrices.push_back(geo.skinMatrices.empty() ? 0 : place.Take(64 * uint32_t(geo.skinMatrices.size())));
            // This block and the two after it start on 32-byte boundaries of the chunk, while the
            // records need only 4.
            p.layout.push_back(geo.layout.empty() ? 0 : place.Take(uint32_t(geo.layout.size()), 32));
            p.palette.push_back(geo.palette.empty() ? 0 : place.Take(uint32_t(geo.palette.size()), 32));
            p.skinBlock.push_back(geo.skin.empty() ? 0 : place.Take(uint32_t(geo.skin.size()), 32));
        }
    }

    Emitter e;
    // The list is a ring through its head at 32. The last node links back to the head, and in an
    // empty list the head points at itself, which ReadModelImage reports as EmptyList.
    e.Ptr(clumps.empty() ? 32 : cp[0].node);
    for (size_t c = 0; c < clumps.size(); ++c) {
        const ModelClump& m = clumps[c];
        const ClumpPlace& p = cp[c];
        e.PadTo(p.node);
        e.Ptr(c + 1 < clumps.size() ? cp[c + 1].node : 32);
        e.Word(0);
        e.Ptr(p.clump);
        // The clump; its atomic list's sentinel is the alpha word.
        const uint32_t sentinel = p.clump + kModelClumpListHead;
        // The record's type is the first byte of this word, 1 for a clump; the frame, atomic and
        // geometry records below begin with 4, 2 and 3 in the same way.
        e.Word(0x01000000u);
        e.Ptr(m.frames.empty() ? 0 : p.frames[0]);
        e.Word(0);
        e.Word(0);
        e.Word(0);
        e.Word(255);
        // Counted from the sentinel, these two links lie at 4 and 8, just where an atomic keeps
        // its next and prev, so the ring closes through the clump as if through one more atomic.
        // Without atomics both point at the sentinel.
        e.Ptr(m.atomics.empty() ? sentinel : p.atomics.front());
        e.Ptr(m.atomics.empty() ? sentinel : p.atomics.back());
        // The frames and then the atomics follow the clump with no PadTo between them, so each
        // record has to come out at exactly the size it was placed with.
        for (size_t f = 0; f < m.frames.size(); ++f) {
            const ModelFrame& fr = m.frames[f];
            e.Word(0x04000000u);
            e.Word(0);  // attached object
            e.Ptr(fr.parent >= 0 ? p.frames[size_t(fr.parent)] : 0);
            e.Word(0x01000000u);  // dirty
            e.Word(0);
            uint32_t child = 0, sibling = 0;
            // The first child is the lowest-numbered frame whose parent is f, and siblings follow
            // in index order. With parents -1, 0, 0, 1, frame 0 gets child 1, and frame 1 gets
            // child 3 and sibling 2.
            for (size_t k = 0; k < m.frames.size(); ++k) {
                if (m.frames[k].parent == int(f) && child == 0) child = p.frames[k];
            }
            // The parent test leaves a root without a sibling, since ReadFrames refuses a root
            // that has one.
            for (size_t k = f + 1; k < m.frames.size() && fr.parent >= 0; ++k) {
                if (m.frames[k].parent == fr.parent) {
                    sibling = p.frames[k];
                    break;
                }
            }
            e.Ptr(child);
            e.Ptr(sibling);
            e.Ptr(p.frames[0]);
            for (float v : fr.local) e.Float(v);
            for (float v : fr.local) e.Float(v);  // world matrix, rebuilt
            uint32_t firstAtomic = 0;
            // Finds the head of the frame's own atomic list; the links from there on are kept in
            // the atomics.
            for (size_t a = 0; a < m.atomics.size(); ++a) {
                if (m.atomics[a].frame == int(f)) {
                    firstAtomic = p.atomics[a];
                    break;
                }
            }
            e.Ptr(firstAtomic);
            e.Word(uint32_t(fr.id));
            e.Ptr(p.hierarchies[f]);
            e.Bytes(Name(fr.name, 24));
            e.Word(0);  // hash and flags: computed by the first clone
            e.Word(0);
            while (e.At() < p.frames[f] + kModelFrameSize) e.Word(0);
        }
        for (size_t a = 0; a < m.atomics.size(); ++a) {
            const ModelAtomic& at = m.atomics[a];
            e.Word(0x02000000u);
            // These two links form the clump's list of all its atomics, in index order and closed
            // through the sentinel. The list per frame further down ends in null words instead.
            e.Ptr(a + 1 < m.atomics.size() ? p.atomics[a + 1] : sentinel);
            e.Ptr(a > 0 ? p.atomics[a - 1] : sentinel);
            // Both indexes must be in range here. The -1 that ReadAtomics stores for an atomic
            // without a geometry has no written form.
            e.Ptr(p.frames[size_t(at.frame)]);
            e.Ptr(p.geometries[size_t(at.geometry)]);
            e.Ptr(p.clump);
            e.Word(0);
            e.Word(at.flags);
            e.Word(at.user);
            // The frame's atomic list: the atomics on the same frame in order.
            uint32_t next = 0, prev = 0;
            for (size_t k = a + 1; k < m.atomics.size(); ++k) {
                if (m.atomics[k].frame == at.frame) {
                    next = p.atomics[k];
                    break;
                }
            }
            // The test compares before it decrements, so index 0 is still visited and the loop
            // ends there although k is unsigned. With atomics on frames 0, 2, 0, the third one
            // gets the first as its prev.
            for (size_t k = a; k-- > 0;) {
                if (m.atomics[k].frame == at.frame) {
                    prev = p.atomics[k];
                    break;
                }
            }
            e.Ptr(next);
            e.Ptr(prev);
            // The sphere goes out twice; the reader takes the first copy, at offset 44.
            for (float v : at.sphere) e.Float(v);
            for (float v : at.sphere) e.Float(v);
            for (int i = 0; i < 5; ++i) e.Word(0);
            e.Word(0);  // render callback
            e.Word(1);  // reference count
            e.Word(0);
            e.Word(0);
            e.Word(0);
        }
        for (size_t f = 0; f < m.frames.size(); ++f) {
            if (!m.frames[f].hierarchy) continue;
            const ModelHierarchy& h = *m.frames[f].hierarchy;
            const uint32_t at = p.hierarchies[f], n = uint32_t(h.nodes.size());
            // These sums have to match the single block that the first pass took for the
            // hierarchy, as nothing else records where the arrays begin.
            const uint32_t infos = at + kModelHierarchySize, keys = infos + n * kModelNodeInfoSize,
                           matrices = keys + n * kModelKeyFrameSize;
            e.PadTo(at);
            e.Word(h.flags);
            // The node count fills the upper half and the update frames the third byte: 3 nodes
            // and a value of 2 give 0x00030200. The reader takes the count as signed, so more than
            // 32767 nodes would not read back.
            e.Word(uint32_t(uint16_t(n)) << 16 | uint32_t(h.updateFrames) << 8);
            e.Ptr(p.frames[f]);
            e.Ptr(n ? infos : 0);
            e.Ptr(n ? keys : 0);
            e.Ptr(n ? matrices : 0);
            e.Word(0);  // spare
            e.Word(0);  // extra block
            for (const ModelHierarchyNode& node : h.nodes) {
                e.Word(uint32_t(node.id));
                e.Word(uint32_t(node.index));
                e.Word(uint32_t(node.flags));
                e.Word(0);  // the driven frame, assigned when the clump is cloned
            }
            // One key frame per node, in node order. The null link and the zero floats before and
            // after q and t are skipped by ReadModelHierarchy.
            for (const ModelHierarchyNode& node : h.nodes) {
                e.Word(0);  // previous key frame
                e.Float(0.0f);
                for (float v : node.q) e.Float(v);
                for (float v : node.t) e.Float(v);
                e.Float(0.0f);
            }
            // The node matrices are rebuilt from the key frames; stored as
            // the identity.
            for (uint32_t i = 0; i < n; ++i)
                for (int k = 0; k < 16; ++k) e.Float(k % 5 == 0 ? 1.0f : 0.0f);
        }
        for (size_t g = 0; g < m.geometries.size(); ++g) {
            const ModelGeometry& geo = m.geometries[g];
            e.PadTo(p.geometries[g]);
            e.Word(0x03000000u);
            e.Ptr(p.materialArray[g]);
            e.Word(uint32_t(geo.materials.size()));
            e.Ptr(p.skin[g]);
            e.Word(geo.flags);
            e.Word(1);  // reference count
            e.Word(0);
            e.Word(0);
            e.Word(0);
            // The native geometry's fixed part.
            e.Word(0);  // virtual table
            e.Word(kModelNativeSize);
            for (int i = 0; i < 3; ++i) e.Word(0);
            for (float v : geo.sphere) e.Float(v);  // centre, radius in w
            for (int i = 0; i < 4; ++i) e.Float(0.0f);
            e.Word(0);
            for (int i = 0; i < 3; ++i) e.Float(0.0f);
            e.Word(uint32_t(geo.layout.size()));
            e.Ptr(p.layout[g]);
            e.Word(uint32_t(geo.palette.size()));
            e.Ptr(p.palette[g]);
            e.Word(uint32_t(geo.skin.size()));
            e.Ptr(p.skinBlock[g]);
            e.Float(0.0f);
            e.Word(0);  // actor
            if (!geo.materials.empty()) e.PadTo(p.materialArray[g]);
            // The names come only after the whole array, because the reader steps through the
            // materials at a fixed stride.
            for (size_t k = 0; k < geo.materials.size(); ++k) {
                e.Ptr(p.names[g][k]);
                const auto& c = geo.materials[k].rgba;
                // The word's first byte stays 0, so the colour starts at offset 5 of the material
                // and its fourth value opens the next word. The values 0x10, 0x20, 0x30, 0x40 give
                // 0x00102030 and 0x40000000.
                e.Word(uint32_t(c[0]) << 16 | uint32_t(c[1]) << 8 | c[2]);
                e.Word(uint32_t(c[3]) << 24);
            }
            for (size_t k = 0; k < geo.materials.size(); ++k) {
                if (p.names[g][k] == 0) continue;
                e.PadTo(p.names[g][k]);
                ByteWriter w;
                w.text(geo.materials[k].texture);
                w.u8(0);
                e.Bytes(w.data());
            }
            // The matrices need no padding of their own: the record is 8 bytes long and they were
            // placed right behind it.
            if (p.skin[g]) {
                e.PadTo(p.skin[g]);
                e.Word(uint32_t(geo.skinMatrices.size()));
                e.Ptr(p.skinMatrices[g]);
                for (const auto& mtx : geo.skinMatrices) {
                    for (float v : mtx) e.Float(v);
                }
            }
            // Listed in the order they were placed. An offset of 0 marks an empty block, for which
            // the geometry already holds a zero size and a null pointer.
            const std::vector<uint8_t>* blocks[3] = {&geo.layout, &geo.palette, &geo.skin};
            const uint32_t at[3] = {p.layout[g], p.palette[g], p.skinBlock[g]};
            for (int b = 0; b < 3; ++b) {
                if (at[b] == 0) continue;
                e.PadTo(at[b]);
                e.Bytes(*blocks[b]);
            }
        }
    }
    // With no clumps, out keeps what it held before. The materials are joined into one flat list,
    // geometry after geometry, so their index there is not the index within a geometry.
    if (out != nullptr && !clumps.empty()) {
        out->node = cp[0].node;
        out->clump = cp[0].clump;
        out->frames = cp[0].frames;
        out->atomics = cp[0].atomics;
        out->geometries = cp[0].geometries;
        out->nativeAt = cp[0].nativeAt;
        out->hierarchies = cp[0].hierarchies;
        out->materials.clear();
        for (const auto& m : cp[0].materials) out->materials.insert(out->materials.end(), m.begin(), m.end());
    }
    return e.Build();
}

// Reads into a local record and moves it to out at the end, so out is either the whole hierarchy
// or, after a failure, an empty one. The matrices are not read, not even their pointer.
bool ReadModelHierarchy(const base::cRelocatableChunk& chunk, uint32_t at, ModelHierarchy& out, std::string& error,
                        uint32_t& errorAt) {
    auto fail = [&](const char* what, uint32_t where) {
        error = what;
        errorAt = where;
        out = ModelHierarchy();
        return false;
    };
    ByteReader r = chunk.Reader(at, kModelHierarchySize);
    ModelHierarchy h;
    h.flags = r.U32();
    const int16_t count = r.S16();
    h.updateFrames = r.U8();
    if (!r.Ok()) return fail("the hierarchy lies outside the image", at);
    if (count < 0) return fail("the hierarchy's node count is negative", at + 4);
    uint32_t infos = 0, keys = 0;
    if (!ReadChunkPointer(chunk, at + 12, infos) || !ReadChunkPointer(chunk, at + 16, keys)) {
        return fail("a hierarchy array pointer is not a listed pointer into the image", at + 12);
    }
    // The count came from 16 signed bits, so n is at most 32767 and the byte sizes below stay
    // within 32 bits.
    const uint32_t n = uint32_t(count);
    // Without nodes the array pointers may be null; the flags and update frames are still handed
    // over.
    if (n == 0) {
        out = h;
        return true;
    }
    if (infos == 0 || keys == 0) return fail("the hierarchy has nodes but no arrays", at + 12);
    // Bounded before anything is kept: both arrays lie inside the image.
    ByteReader ri = chunk.Reader(infos, n * kModelNodeInfoSize);
    ByteReader rk = chunk.Reader(keys, n * kModelKeyFrameSize);
    if (!ri.Ok() || ri.Size() != n * kModelNodeInfoSize) return fail("the hierarchy's node infos lie outside the image", infos);
    if (!rk.Ok() || rk.Size() != n * kModelKeyFrameSize) return fail("the hierarchy's key frames lie outside the image", keys);
    h.nodes.resize(n);
    for (ModelHierarchyNode& node : h.nodes) {
        node.id = ri.S32();
        node.index = ri.S32();
        node.flags = ri.S32();
        // Passes over the word of the driven frame, which the writer leaves 0.
        ri.Skip(4);
        rk.Skip(8);  // previous key frame and time: not kept by a resting pose
        for (float& v : node.q) v = rk.F32();
        for (float& v : node.t) v = rk.F32();
        rk.Skip(4);
    }
    if (!ri.Ok() || !rk.Ok()) return fail("the hierarchy's arrays are cut short", infos);
    out = std::move(h);
    return true;
}

namespace {

// The records' type bytes (their first).
constexpr uint8_t kModelTypeClump = 1, kModelTypeAtomic = 2, kModelTypeGeometry = 3, kModelTypeFrame = 4;

// The stored records, reduced to the fields the reader keeps. Fields a load
// rebuilds (world matrices, links of the frames' atomic lists, hashes and
// flags computed from names, reference counts) are not read.
struct StoredModelNode {
    uint32_t next = 0, clump = 0;
};
// Each of these tables pairs a member with its byte offset in the stored record, and a member
// without an entry keeps its default. Here the node's word at 4, which the writer sets to 0, is
// left out.
const ChunkField<StoredModelNode> kModelNodeFields[] = {CHUNK_FIELD(StoredModelNode, next, 0, Pointer),
                                                        CHUNK_FIELD(StoredModelNode, clump, 8, Pointer)};
constexpr uint32_t kModelNodeSize = 12;

struct StoredModelClump {
    uint8_t type = 0;
    uint32_t frame = 0, hierarchy = 0, alpha = 0, first = 0, last = 0;
};
const ChunkField<StoredModelClump> kModelClumpFields[] = {
    CHUNK_FIELD(StoredModelClump, type, 0, U8),           CHUNK_FIELD(StoredModelClump, frame, 4, Pointer),
    CHUNK_FIELD(StoredModelClump, hierarchy, 16, Pointer), CHUNK_FIELD(StoredModelClump, alpha, 20, U32),
    CHUNK_FIELD(StoredModelClump, first, 24, Pointer),    CHUNK_FIELD(StoredModelClump, last, 28, Pointer),
};

struct StoredModelFrame {
    uint8_t type = 0;
    uint32_t child = 0, sibling = 0;
    float local[16] = {};
    int32_t id = -1;
    uint32_t hierarchy = 0;
    char name[kModelFrameNameSize] = {};
};
// Row i of the local matrix starts at 32 + 16 * i: row 2 fills local[8] to local[11] from offsets
// 64 to 76. The second matrix, from 96 on, is not listed.
#define MODEL_FRAME_ROW(i)                                                                                \
    CHUNK_FIELD(StoredModelFrame, local[4 * i], 32 + 16 * i, F32),                                      \
        CHUNK_FIELD(StoredModelFrame, local[4 * i + 1], 36 + 16 * i, F32),                              \
        CHUNK_FIELD(StoredModelFrame, local[4 * i + 2], 40 + 16 * i, F32),                              \
        CHUNK_FIELD(StoredModelFrame, local[4 * i + 3], 44 + 16 * i, F32)
const ChunkField<StoredModelFrame> kModelFrameFields[] = {
    CHUNK_FIELD(StoredModelFrame, type, 0, U8),        CHUNK_FIELD(StoredModelFrame, child, 20, Pointer),
    CHUNK_FIELD(StoredModelFrame, sibling, 24, Pointer), MODEL_FRAME_ROW(0), MODEL_FRAME_ROW(1), MODEL_FRAME_ROW(2),
    MODEL_FRAME_ROW(3),                                CHUNK_FIELD(StoredModelFrame, id, 164, S32),
    CHUNK_FIELD(StoredModelFrame, hierarchy, 168, Pointer), CHUNK_TEXT(StoredModelFrame, name, 172),
};
#undef MODEL_FRAME_ROW

struct StoredModelAtomic {
    uint8_t type = 0;
    uint32_t next = 0, prev = 0, frame = 0, geometry = 0, flags = 0, user = 0;
    float sphere[4] = {};
};
// The next and prev taken here are the links of the clump's list at 4 and 8, not those of the
// frame's list at 36 and 40.
const ChunkField<StoredModelAtomic> kModelAtomicFields[] = {
    CHUNK_FIELD(StoredModelAtomic, type, 0, U8),          CHUNK_FIELD(StoredModelAtomic, next, 4, Pointer),
    CHUNK_FIELD(StoredModelAtomic, prev, 8, Pointer),     CHUNK_FIELD(StoredModelAtomic, frame, 12, Pointer),
    CHUNK_FIELD(StoredModelAtomic, geometry, 16, Pointer), CHUNK_FIELD(StoredModelAtomic, flags, 28, U32),
    CHUNK_FIELD(StoredModelAtomic, user, 32, U32),        CHUNK_FIELD(StoredModelAtomic, sphere[0], 44, F32),
    CHUNK_FIELD(StoredModelAtomic, sphere[1], 48, F32),   CHUNK_FIELD(StoredModelAtomic, sphere[2], 52, F32),
    CHUNK_FIELD(StoredModelAtomic, sphere[3], 56, F32),
};

struct StoredModelGeometry {
    uint8_t type = 0;
    uint32_t materials = 0, count = 0, skin = 0, flags = 0;
};
const ChunkField<StoredModelGeometry> kModelGeometryFields[] = {
    CHUNK_FIELD(StoredModelGeometry, type, 0, U8),   CHUNK_FIELD(StoredModelGeometry, materials, 4, Pointer),
    CHUNK_FIELD(StoredModelGeometry, count, 8, U32), CHUNK_FIELD(StoredModelGeometry, skin, 12, Pointer),
    CHUNK_FIELD(StoredModelGeometry, flags, 16, U32),
};

struct StoredModelMaterial {
    uint32_t name = 0;
    uint8_t flags = 0;
    uint8_t rgba[4] = {};
};
const ChunkField<StoredModelMaterial> kModelMaterialFields[] = {
    CHUNK_FIELD(StoredModelMaterial, name, 0, Pointer), CHUNK_FIELD(StoredModelMaterial, flags, 4, U8),
    CHUNK_FIELD(StoredModelMaterial, rgba[0], 5, U8),   CHUNK_FIELD(StoredModelMaterial, rgba[1], 6, U8),
    CHUNK_FIELD(StoredModelMaterial, rgba[2], 7, U8),   CHUNK_FIELD(StoredModelMaterial, rgba[3], 8, U8),
};

struct StoredModelSkin {
    uint32_t count = 0, matrices = 0;
};
const ChunkField<StoredModelSkin> kModelSkinFields[] = {CHUNK_FIELD(StoredModelSkin, count, 0, U32),
                                                        CHUNK_FIELD(StoredModelSkin, matrices, 4, Pointer)};
constexpr uint32_t kModelSkinSize = 8;

struct StoredModelNative {
    uint32_t size = 0;
    float sphere[4] = {};
    uint32_t layoutSize = 0, layout = 0, paletteSize = 0, palette = 0, skinSize = 0, skin = 0;
};
// Offsets count from the native part and not from the geometry record in front of it. Each block
// has its size first and its pointer in the word after it, as at 68 and 72.
const ChunkField<StoredModelNative> kModelNativeFields[] = {
    CHUNK_FIELD(StoredModelNative, size, 4, U32),         CHUNK_FIELD(StoredModelNative, sphere[0], 20, F32),
    CHUNK_FIELD(StoredModelNative, sphere[1], 24, F32),   CHUNK_FIELD(StoredModelNative, sphere[2], 28, F32),
    CHUNK_FIELD(StoredModelNative, sphere[3], 32, F32),   CHUNK_FIELD(StoredModelNative, layoutSize, 68, U32),
    CHUNK_FIELD(StoredModelNative, layout, 72, Pointer),  CHUNK_FIELD(StoredModelNative, paletteSize, 76, U32),
    CHUNK_FIELD(StoredModelNative, palette, 80, Pointer), CHUNK_FIELD(StoredModelNative, skinSize, 84, U32),
    CHUNK_FIELD(StoredModelNative, skin, 88, Pointer),
};

// Reads one clump per object. It fills the caller's result and error variables directly, so they
// must outlive it. The two maps turn chunk offsets into indexes of that result and are not
// cleared, so a second clump needs a new reader.
class ModelImageReader {
public:
    ModelImageReader(const base::cRelocatableChunk& chunk, ModelClumpRead& out, std::string& error,
                     uint32_t& errorAt)
        : m_chunk(chunk), m_out(out), m_error(error), m_errorAt(errorAt) {}

    // Returns false so that a check can record its reason and leave in one statement.
    // ReadGeometry, which returns an index, calls it and then returns -1 itself.
    bool Fail(const char* what, uint32_t at) {
        m_error = what;
        m_errorAt = at;
        return false;
    }
    // Hands a failed record's message and offset on to Fail, so callers need only pass the false
    // on.
    template <class T, size_t N>
    bool Read(uint32_t at, uint32_t size, const ChunkField<T> (&fields)[N], T& out) {
        ChunkReadError error;
        if (ReadChunkRecord(m_chunk, at, size, fields, out, error)) return true;
        return Fail(error.what, error.at);
    }
    // Records no more numerous than the image could hold.
    uint32_t MaxRecords(uint32_t size) const { return m_chunk.GetTotalSize() / size; }

    bool ReadClump(uint32_t at);

private:
    bool ReadFrames(uint32_t rootAt);
    bool ReadAtomics(uint32_t clumpAt, const StoredModelClump& stored);
    int ReadGeometry(uint32_t at);
    bool ReadMaterials(const StoredModelGeometry& stored, ModelGeometryRead& geometry);
    bool ReadSkin(uint32_t at, ModelGeometryRead& geometry);
    bool ReadNative(uint32_t at, ModelNativeRecord& native);

    const base::cRelocatableChunk& m_chunk;
    ModelClumpRead& m_out;
    std::string& m_error;
    uint32_t& m_errorAt;
    std::map<uint32_t, int> m_frames, m_geometries;  // chunk offset to index
};

bool ModelImageReader::ReadClump(uint32_t at) {
    StoredModelClump stored;
    if (!Read(at, kModelClumpSize, kModelClumpFields, stored)) return false;
    if (stored.type != kModelTypeClump) return Fail("the list names something that is not a clump", at);
    if (stored.frame == 0) return Fail("the clump has no frame", at + 4);
    m_out.alpha = stored.alpha;
    // Frames have to come first: ReadAtomics looks up each atomic's frame in the map that
    // ReadFrames fills.
    return ReadFrames(stored.frame) && ReadAtomics(at, stored);
}

// Frames are numbered in the order they are read, which can differ from the order they were
// written in. With parents -1, 0, 0, 1 they are read as 0, 1, 3, 2, so the last one written
// becomes index 2. A parent still comes before its children.
bool ModelImageReader::ReadFrames(uint32_t rootAt) {
    // Depth first over child and sibling links; every frame is read once, so
    // a link back into the tree is refused rather than followed.
    struct Pending {
        uint32_t at;
        int parent;
    };
    std::vector<Pending> todo{{rootAt, -1}};
    const uint32_t limit = MaxRecords(kModelFrameSize);
    while (!todo.empty()) {
        const Pending p = todo.back();
        todo.pop_back();
        if (m_frames.count(p.at)) return Fail("the frame tree links back into itself", p.at);
        if (m_frames.size() >= limit) return Fail("more frames than the image can hold", p.at);
        StoredModelFrame stored;
        if (!Read(p.at, kModelFrameSize, kModelFrameFields, stored)) return false;
        if (stored.type != kModelTypeFrame) return Fail("a frame link names something that is not a frame", p.at);
        // A sibling of the root would be a second frame without a parent.
        if (stored.sibling && p.parent < 0) return Fail("the root frame has a sibling", p.at + 24);
        const int index = int(m_out.frames.size());
        // Entered before the frame's links are followed, so a child or sibling link that leads
        // back here is caught when it is taken off the stack.
        m_frames[p.at] = index;
        ModelFrame frame;
        frame.name = stored.name;
        frame.parent = p.parent;
        for (int i = 0; i < 16; ++i) frame.local[size_t(i)] = stored.local[i];
        frame.id = stored.id;
        if (stored.hierarchy) {
            ModelHierarchy h;
            if (!ReadModelHierarchy(m_chunk, stored.hierarchy, h, m_error, m_errorAt)) return false;
            frame.hierarchy = std::move(h);
        }
        m_out.frames.push_back(std::move(frame));
        // The next sibling goes below the first child on the stack, so a
        // frame's subtree is read before its next sibling.
        if (stored.sibling) todo.push_back({stored.sibling, p.parent});
        if (stored.child) todo.push_back({stored.child, index});
    }
    return true;
}

// Follows next from the clump's first link until the sentinel comes round, and compares each prev
// with the record just left. In an empty list first is the sentinel, so the loop does not run and
// last has to be the sentinel as well.
bool ModelImageReader::ReadAtomics(uint32_t clumpAt, const StoredModelClump& stored) {
    const uint32_t sentinel = clumpAt + kModelClumpListHead;
    uint32_t at = stored.first;
    uint32_t prev = sentinel;
    const uint32_t limit = MaxRecords(kModelAtomicSize);
    std::set<uint32_t> seen;
    while (at != sentinel) {
        if (at == 0) return Fail("the atomic list is cut", prev);
        // A ring that closes without passing the sentinel would otherwise keep the loop going
        // without end.
        if (!seen.insert(at).second || seen.size() > limit) return Fail("the atomic list loops", at);
        StoredModelAtomic a;
        if (!Read(at, kModelAtomicSize, kModelAtomicFields, a)) return false;
        if (a.type != kModelTypeAtomic) return Fail("the atomic list names something that is not an atomic", at);
        if (a.prev != prev) return Fail("the atomic list's links disagree", at + 8);
        auto frame = m_frames.find(a.frame);
        if (frame == m_frames.end()) return Fail("an atomic's frame is not in the clump's frame tree", at + 12);
        ModelAtomic atomic;
        atomic.frame = frame->second;
        // Stays -1 for an atomic whose geometry pointer is null, which is accepted.
        atomic.geometry = -1;
        if (a.geometry) {
            atomic.geometry = ReadGeometry(a.geometry);
            if (atomic.geometry < 0) return false;
        }
        atomic.flags = a.flags;
        atomic.user = a.user;
        atomic.sphere = {a.sphere[0], a.sphere[1], a.sphere[2], a.sphere[3]};
        m_out.atomics.push_back(atomic);
        prev = at;
        at = a.next;
    }
    if (stored.last != prev) return Fail("the clump's last atomic link is wrong", clumpAt + 28);
    return true;
}

// Returns the geometry's index in the result, or -1 with the error set. Geometries are numbered by
// first use, so one that no atomic names is not read at all.
int ModelImageReader::ReadGeometry(uint32_t at) {
    auto known = m_geometries.find(at);
    if (known != m_geometries.end()) return known->second;  // shared by several atomics
    StoredModelGeometry stored;
    if (!Read(at, kModelGeometryHeader, kModelGeometryFields, stored)) return -1;
    if (stored.type != kModelTypeGeometry) {
        Fail("an atomic's geometry is not a geometry", at);
        return -1;
    }
    ModelGeometryRead geometry;
    geometry.flags = stored.flags;
    if (!ReadMaterials(stored, geometry)) return -1;
    if (stored.skin && !ReadSkin(stored.skin, geometry)) return -1;
    if (!ReadNative(at + kModelGeometryHeader, geometry.native)) return -1;
    const int index = int(m_out.geometries.size());
    // Entered only once all parts have been read, so the map holds no index without a geometry
    // behind it.
    m_geometries[at] = index;
    m_out.geometries.push_back(std::move(geometry));
    return index;
}

bool ModelImageReader::ReadMaterials(const StoredModelGeometry& stored, ModelGeometryRead& geometry) {
    if (stored.count == 0) return true;
    // Checked before the resize, so a wild count is refused here and does not turn into a huge
    // allocation. With a count of 0 the pointer is not looked at.
    if (stored.materials == 0 || stored.count > MaxRecords(kModelMaterialSize)) {
        return Fail("the material count does not fit the image", stored.materials);
    }
    geometry.materials.resize(stored.count);
    for (uint32_t i = 0; i < stored.count; ++i) {
        StoredModelMaterial m;
        if (!Read(stored.materials + kModelMaterialSize * i, kModelMaterialSize, kModelMaterialFields, m)) return false;
        ModelMaterialRead& material = geometry.materials[i];
        material.rgba = {m.rgba[0], m.rgba[1], m.rgba[2], m.rgba[3]};
        if (m.name == 0) continue;
        // Set by the pointer alone, so a stored but empty name can be told from a material without
        // one.
        material.named = true;
        // Bounded: the name need not end inside the image or within the
        // first characters.
        const uint32_t room = m_chunk.GetTotalSize() - m.name;
        // Takes the smaller of what is left of the image and the longest name: a name that starts
        // 10 bytes before the end gives at most 10 characters. A name over the limit is cut
        // without an error.
        ByteReader r = m_chunk.Reader(m.name, room < kModelMaterialNameSize - 1 ? room : kModelMaterialNameSize - 1);
        for (uint32_t k = 0; k < r.Size(); ++k) {
            const char c = char(r.U8());
            if (c == '\0') break;
            material.texture += c;
        }
    }
    return true;
}

// A skin record with a count of 0 is accepted and still marks the geometry as skinned, with no
// matrices.
bool ModelImageReader::ReadSkin(uint32_t at, ModelGeometryRead& geometry) {
    StoredModelSkin stored;
    if (!Read(at, kModelSkinSize, kModelSkinFields, stored)) return false;
    // The bound on the count also keeps the byte size below, count times the matrix size, within
    // 32 bits.
    if (stored.count > MaxRecords(kModelMatrixSize) || (stored.count && !stored.matrices)) {
        return Fail("the skin's matrix count does not fit the image", at);
    }
    ByteReader r = m_chunk.Reader(stored.matrices, stored.count * kModelMatrixSize);
    // With no matrices the pointer may be null, so the state of the byte reader matters only when
    // there is something to read.
    if (stored.count && !r.Ok()) return Fail("the skin's matrices lie outside the image", at + 4);
    geometry.skinned = true;
    geometry.skinMatrices.resize(stored.count);
    for (auto& m : geometry.skinMatrices) {
        for (float& v : m) v = r.F32();
    }
    return true;
}

// Keeps offsets and sizes only. The blocks' bytes stay in the chunk, so the record is of use only
// together with it.
bool ModelImageReader::ReadNative(uint32_t at, ModelNativeRecord& native) {
    StoredModelNative stored;
    if (!Read(at, kModelNativeSize, kModelNativeFields, stored)) return false;
    const struct {
        uint32_t at, size, field;
        const char* what;
    } blocks[] = {{stored.layout, stored.layoutSize, 72, "its actor layout block lies outside the image"},
                  {stored.palette, stored.paletteSize, 80, "its geometry palette block lies outside the image"},
                  {stored.skin, stored.skinSize, 88, "its skin data block lies outside the image"}};
    const uint32_t total = m_chunk.GetTotalSize();
    for (const auto& b : blocks) {
        // Compares the size with the room left, since at + size could wrap round. In an image of
        // 1000 bytes, a block at 960 may have 40 bytes but not 41. A block of size 0 passes
        // whatever its pointer says.
        if (b.size != 0 && (b.at == 0 || b.at > total || b.size > total - b.at)) return Fail(b.what, at + b.field);
    }
    native.at = at;
    native.sphere = {stored.sphere[0], stored.sphere[1], stored.sphere[2], stored.sphere[3]};
    // An offset that comes with size 0 is dropped, here and for the other two blocks, so a nonzero
    // offset goes with a block that has bytes.
    native.layout = stored.layoutSize ? stored.layout : 0;
    native.layoutSize = stored.layoutSize;
    native.palette = stored.paletteSize ? stored.palette : 0;
    native.paletteSize = stored.paletteSize;
    native.skin = stored.skinSize ? stored.skin : 0;
    native.skinSize = stored.skinSize;
    return true;
}

}  // namespace

// Reads the clump of the list's first node and does not follow that node's next link. EmptyList
// and Rejected both leave out empty, but only Rejected comes with error and errorAt set.
ModelReadResult ReadModelImage(const base::cRelocatableChunk& chunk, ModelClumpRead& out, std::string& error,
                               uint32_t& errorAt) {
    out = ModelClumpRead();
    ModelImageReader reader(chunk, out, error, errorAt);
    // Frames and atomics may already be in out when a later check fails; clearing it keeps half a
    // clump from reaching the caller.
    auto reject = [&]() {
        out = ModelClumpRead();
        return ModelReadResult::Rejected;
    };
    // Comes before any offset is followed, because the limits used further on are worked out from
    // the chunk's own total size.
    if (!chunk.IsValid()) {
        reader.Fail("the image is not a sound chunk", 0);
        return reject();
    }
    uint32_t first = 0;
    ChunkReadError fieldError;
    if (!ReadChunkField(chunk, base::kChunkHeaderSize, ChunkFieldKind::Pointer, 0, 0, &first, fieldError)) {
        reader.Fail(fieldError.what, fieldError.at);
        return reject();
    }
    if (first == base::kChunkHeaderSize) return ModelReadResult::EmptyList;
    StoredModelNode node;
    if (!reader.Read(first, kModelNodeSize, kModelNodeFields, node)) return reject();
    if (node.clump == 0) {
        reader.Fail("the clump list's node names no clump", first + 8);
        return reject();
    }
    if (!reader.ReadClump(node.clump)) return reject();
    return ModelReadResult::Read;
}

}  // namespace formats
