#include "formats/ModelImage.h"

#include "base/RelocatableChunk.h"
#include "formats/ByteWriter.h"
#include "formats/ChunkImage.h"

namespace formats {

namespace {

// Places every record first, then writes them in that order, so pointer
// words can name records further on.
struct Placement {
    uint32_t next = 32;
    uint32_t Take(uint32_t size, uint32_t align = 4) {
        next = (next + align - 1) / align * align;
        uint32_t at = next;
        next += size;
        return at;
    }
};

struct ClumpPlace {
    uint32_t node = 0, clump = 0;
    std::vector<uint32_t> frames, atomics, geometries, nativeAt, skin, skinMatrices;
    std::vector<uint32_t> hierarchies;  // per frame, 0 without one; its arrays follow the record
    std::vector<std::vector<uint32_t>> materials, names;
    std::vector<uint32_t> materialArray;
    std::vector<uint32_t> layout, palette, skinBlock;
};

class Emitter {
public:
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
        if (target) m_chunk.AddPointer(target);
        else m_chunk.AddWord(0);
    }
    void Bytes(const std::vector<uint8_t>& b) { m_chunk.AddBytes(b); }
    uint32_t At() const { return m_chunk.NextOffset(); }
    std::vector<uint8_t> Build() const { return m_chunk.Build(); }

private:
    ChunkBuilder m_chunk;
};

std::vector<uint8_t> Name(const std::string& s, size_t size) {
    ByteWriter w;
    w.fixed(s.substr(0, size - 1), size);
    return w.data();
}

}  // namespace

std::vector<uint8_t> WriteModel(const std::vector<ModelClump>& clumps) { return WriteModel(clumps, nullptr); }

std::vector<uint8_t> WriteModel(const std::vector<ModelClump>& clumps, ModelLayout* out) {
    Placement place;
    place.Take(4);  // the clump list
    std::vector<ClumpPlace> cp(clumps.size());
    for (size_t c = 0; c < clumps.size(); ++c) {
        const ModelClump& m = clumps[c];
        ClumpPlace& p = cp[c];
        p.node = place.Take(12);
        p.clump = place.Take(kModelClumpSize);
        for (size_t i = 0; i < m.frames.size(); ++i) p.frames.push_back(place.Take(kModelFrameSize));
        for (size_t i = 0; i < m.atomics.size(); ++i) p.atomics.push_back(place.Take(kModelAtomicSize));
        for (const ModelFrame& f : m.frames) {
            const uint32_t n = f.hierarchy ? uint32_t(f.hierarchy->nodes.size()) : 0;
            p.hierarchies.push_back(
                f.hierarchy ? place.Take(kModelHierarchySize + n * (kModelNodeInfoSize + kModelKeyFrameSize + kModelMatrixSize))
                            : 0);
        }
        p.materials.resize(m.geometries.size());
        p.names.resize(m.geometries.size());
        for (size_t g = 0; g < m.geometries.size(); ++g) {
            const ModelGeometry& geo = m.geometries[g];
            p.geometries.push_back(place.Take(kModelGeometryHeader + kModelNativeSize));
            p.nativeAt.push_back(p.geometries.back() + kModelGeometryHeader);
            p.materialArray.push_back(geo.materials.empty() ? 0 : place.Take(kModelMaterialSize * uint32_t(geo.materials.size())));
            for (size_t k = 0; k < geo.materials.size(); ++k) {
                p.materials[g].push_back(p.materialArray.back() + kModelMaterialSize * uint32_t(k));
                const std::string& t = geo.materials[k].texture;
                p.names[g].push_back(t.empty() ? 0 : place.Take(uint32_t(t.size()) + 1));
            }
            p.skin.push_back(geo.skinMatrices.empty() ? 0 : place.Take(8));
            p.skinMatrices.push_back(geo.skinMatrices.empty() ? 0 : place.Take(64 * uint32_t(geo.skinMatrices.size())));
            p.layout.push_back(geo.layout.empty() ? 0 : place.Take(uint32_t(geo.layout.size()), 32));
            p.palette.push_back(geo.palette.empty() ? 0 : place.Take(uint32_t(geo.palette.size()), 32));
            p.skinBlock.push_back(geo.skin.empty() ? 0 : place.Take(uint32_t(geo.skin.size()), 32));
        }
    }

    Emitter e;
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
        e.Word(0x01000000u);
        e.Ptr(m.frames.empty() ? 0 : p.frames[0]);
        e.Word(0);
        e.Word(0);
        e.Word(0);
        e.Word(255);
        e.Ptr(m.atomics.empty() ? sentinel : p.atomics.front());
        e.Ptr(m.atomics.empty() ? sentinel : p.atomics.back());
        for (size_t f = 0; f < m.frames.size(); ++f) {
            const ModelFrame& fr = m.frames[f];
            e.Word(0x04000000u);
            e.Word(0);  // attached object
            e.Ptr(fr.parent >= 0 ? p.frames[size_t(fr.parent)] : 0);
            e.Word(0x01000000u);  // dirty
            e.Word(0);
            uint32_t child = 0, sibling = 0;
            for (size_t k = 0; k < m.frames.size(); ++k) {
                if (m.frames[k].parent == int(f) && child == 0) child = p.frames[k];
            }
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
            e.Ptr(a + 1 < m.atomics.size() ? p.atomics[a + 1] : sentinel);
            e.Ptr(a > 0 ? p.atomics[a - 1] : sentinel);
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
            for (size_t k = a; k-- > 0;) {
                if (m.atomics[k].frame == at.frame) {
                    prev = p.atomics[k];
                    break;
                }
            }
            e.Ptr(next);
            e.Ptr(prev);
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
            const uint32_t infos = at + kModelHierarchySize, keys = infos + n * kModelNodeInfoSize,
                           matrices = keys + n * kModelKeyFrameSize;
            e.PadTo(at);
            e.Word(h.flags);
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
            for (size_t k = 0; k < geo.materials.size(); ++k) {
                e.Ptr(p.names[g][k]);
                const auto& c = geo.materials[k].rgba;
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
            if (p.skin[g]) {
                e.PadTo(p.skin[g]);
                e.Word(uint32_t(geo.skinMatrices.size()));
                e.Ptr(p.skinMatrices[g]);
                for (const auto& mtx : geo.skinMatrices) {
                    for (float v : mtx) e.Float(v);
                }
            }
            const std::vector<uint8_t>* blocks[3] = {&geo.layout, &geo.palette, &geo.skin};
            const uint32_t at[3] = {p.layout[g], p.palette[g], p.skinBlock[g]};
            for (int b = 0; b < 3; ++b) {
                if (at[b] == 0) continue;
                e.PadTo(at[b]);
                e.Bytes(*blocks[b]);
            }
        }
    }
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
    const uint32_t n = uint32_t(count);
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

}  // namespace formats
