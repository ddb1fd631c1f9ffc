#include "engine/render/scenegraph/ModelImage.h"

#include <cstdio>
#include <map>
#include <new>
#include <set>
#include <vector>

#include "engine/render/scenegraph/AnimHierarchy.h"
#include "engine/render/scenegraph/Atomic.h"
#include "engine/render/scenegraph/Clump.h"
#include "engine/render/scenegraph/Frame.h"
#include "engine/render/scenegraph/Geometry.h"
#include "formats/ModelImage.h"
#include "engine/render/scenegraph/ImageRecord.h"
#include "engine/render/scenegraph/ModelNative.h"
#include "formats/ModelImage.h"

namespace {

using sgimage::Field;

// The stored records, reduced to the fields the loader reads. Fields the
// clone rebuilds (world matrices, links of the frames' atomic lists, hashes
// and flags computed from names, reference counts) are not read.
struct StoredNode {
    uint32_t next = 0, clump = 0;
};
const Field<StoredNode> kNodeFields[] = {SG_IMAGE_FIELD(StoredNode, next, 0, Pointer),
                                         SG_IMAGE_FIELD(StoredNode, clump, 8, Pointer)};

struct StoredClump {
    uint8_t type = 0;
    uint32_t frame = 0, hierarchy = 0, alpha = 0, first = 0, last = 0;
};
const Field<StoredClump> kClumpFields[] = {
    SG_IMAGE_FIELD(StoredClump, type, 0, U8),          SG_IMAGE_FIELD(StoredClump, frame, 4, Pointer),
    SG_IMAGE_FIELD(StoredClump, hierarchy, 16, Pointer), SG_IMAGE_FIELD(StoredClump, alpha, 20, U32),
    SG_IMAGE_FIELD(StoredClump, first, 24, Pointer),   SG_IMAGE_FIELD(StoredClump, last, 28, Pointer),
};
constexpr uint32_t kClumpSize = formats::kModelClumpSize, kClumpListHead = formats::kModelClumpListHead;

struct StoredFrame {
    uint8_t type = 0;
    uint32_t child = 0, sibling = 0;
    float local[16] = {};
    int32_t id = -1;
    uint32_t hierarchy = 0;
    char name[CFrame::kNameSize] = {};
};
#define SG_FRAME_ROW(i)                                                                                   \
    SG_IMAGE_FIELD(StoredFrame, local[4 * i], 32 + 16 * i, F32),                                         \
        SG_IMAGE_FIELD(StoredFrame, local[4 * i + 1], 36 + 16 * i, F32),                                 \
        SG_IMAGE_FIELD(StoredFrame, local[4 * i + 2], 40 + 16 * i, F32),                                 \
        SG_IMAGE_FIELD(StoredFrame, local[4 * i + 3], 44 + 16 * i, F32)
const Field<StoredFrame> kFrameFields[] = {
    SG_IMAGE_FIELD(StoredFrame, type, 0, U8),       SG_IMAGE_FIELD(StoredFrame, child, 20, Pointer),
    SG_IMAGE_FIELD(StoredFrame, sibling, 24, Pointer), SG_FRAME_ROW(0), SG_FRAME_ROW(1), SG_FRAME_ROW(2),
    SG_FRAME_ROW(3),                                SG_IMAGE_FIELD(StoredFrame, id, 164, S32),
    SG_IMAGE_FIELD(StoredFrame, hierarchy, 168, Pointer), SG_IMAGE_TEXT(StoredFrame, name, 172),
};
#undef SG_FRAME_ROW
constexpr uint32_t kFrameSize = formats::kModelFrameSize;

struct StoredAtomic {
    uint8_t type = 0;
    uint32_t next = 0, prev = 0, frame = 0, geometry = 0, flags = 0, user = 0;
    float sphere[4] = {};
};
const Field<StoredAtomic> kAtomicFields[] = {
    SG_IMAGE_FIELD(StoredAtomic, type, 0, U8),         SG_IMAGE_FIELD(StoredAtomic, next, 4, Pointer),
    SG_IMAGE_FIELD(StoredAtomic, prev, 8, Pointer),    SG_IMAGE_FIELD(StoredAtomic, frame, 12, Pointer),
    SG_IMAGE_FIELD(StoredAtomic, geometry, 16, Pointer), SG_IMAGE_FIELD(StoredAtomic, flags, 28, U32),
    SG_IMAGE_FIELD(StoredAtomic, user, 32, U32),       SG_IMAGE_FIELD(StoredAtomic, sphere[0], 44, F32),
    SG_IMAGE_FIELD(StoredAtomic, sphere[1], 48, F32),  SG_IMAGE_FIELD(StoredAtomic, sphere[2], 52, F32),
    SG_IMAGE_FIELD(StoredAtomic, sphere[3], 56, F32),
};
constexpr uint32_t kAtomicSize = formats::kModelAtomicSize;

struct StoredGeometry {
    uint8_t type = 0;
    uint32_t materials = 0, count = 0, skin = 0, flags = 0;
};
const Field<StoredGeometry> kGeometryFields[] = {
    SG_IMAGE_FIELD(StoredGeometry, type, 0, U8),     SG_IMAGE_FIELD(StoredGeometry, materials, 4, Pointer),
    SG_IMAGE_FIELD(StoredGeometry, count, 8, U32),   SG_IMAGE_FIELD(StoredGeometry, skin, 12, Pointer),
    SG_IMAGE_FIELD(StoredGeometry, flags, 16, U32),
};
constexpr uint32_t kGeometryHeaderSize = formats::kModelGeometryHeader;

struct StoredMaterial {
    uint32_t name = 0;
    uint8_t flags = 0;
    uint8_t rgba[4] = {};
};
const Field<StoredMaterial> kMaterialFields[] = {
    SG_IMAGE_FIELD(StoredMaterial, name, 0, Pointer), SG_IMAGE_FIELD(StoredMaterial, flags, 4, U8),
    SG_IMAGE_FIELD(StoredMaterial, rgba[0], 5, U8),   SG_IMAGE_FIELD(StoredMaterial, rgba[1], 6, U8),
    SG_IMAGE_FIELD(StoredMaterial, rgba[2], 7, U8),   SG_IMAGE_FIELD(StoredMaterial, rgba[3], 8, U8),
};
constexpr uint32_t kMaterialSize = formats::kModelMaterialSize;
// Material texture names are copied up to this many characters.
constexpr uint32_t kMaterialNameSize = 32;

struct StoredSkin {
    uint32_t count = 0, matrices = 0;
};
const Field<StoredSkin> kSkinFields[] = {SG_IMAGE_FIELD(StoredSkin, count, 0, U32),
                                         SG_IMAGE_FIELD(StoredSkin, matrices, 4, Pointer)};

// Everything made from one image; freed together, whatever happened.
struct ImageObjects {
    CClump* clump = nullptr;
    CFrame* root = nullptr;
    std::vector<CAtomic*> atomics;
    std::vector<CGeometry*> geometries;
    std::vector<NativeGeometry*> natives;

    ImageObjects() = default;
    ImageObjects(const ImageObjects&) = delete;
    ImageObjects& operator=(const ImageObjects&) = delete;
    ~ImageObjects() {
        for (CAtomic* a : atomics) {
            // Neither its frame nor its geometry is the atomic's to free.
            if (a->m_pFrame) a->m_pFrame->RemoveObject(a);
            a->m_pFrame = nullptr;
            a->m_pGeometry = nullptr;
            a->m_nRefCount = 0;
            delete a;
        }
        for (CGeometry* g : geometries) {
            g->SetNative(nullptr);
            CGeometry::Delete(g);
        }
        for (NativeGeometry* n : natives) DestroyImageNative(n);
        if (root) CFrame::DestroyHierarchy(root);
        if (clump) {
            clump->SetFrame(nullptr);
            delete clump;
        }
    }
};

class ImageReader {
public:
    ImageReader(const base::cRelocatableChunk& chunk, const char* name) : m_chunk(chunk), m_name(name) {}

    bool Fail(const char* what, uint32_t at) {
        std::fprintf(stderr, "%s: model rejected: %s (offset %u)\n", m_name, what, at);
        return false;
    }
    template <class T, size_t N>
    bool Read(uint32_t at, uint32_t size, const Field<T> (&fields)[N], T& out) {
        sgimage::ReadError error;
        if (sgimage::ReadRecord(m_chunk, at, size, fields, out, error)) return true;
        return Fail(error.what, error.at);
    }
    // Records no more numerous than the image could hold.
    uint32_t MaxRecords(uint32_t size) const { return m_chunk.GetTotalSize() / size; }

    bool ReadClump(uint32_t at, ImageObjects& objects);

private:
    bool ReadFrames(uint32_t rootAt, ImageObjects& objects);
    bool ReadHierarchy(uint32_t at, CFrame& frame);
    bool ReadAtomics(uint32_t clumpAt, const StoredClump& stored, ImageObjects& objects);
    CGeometry* ReadGeometry(uint32_t at, ImageObjects& objects);
    bool ReadMaterials(const StoredGeometry& stored, CGeometry& geometry);
    bool ReadSkin(uint32_t at, CGeometry& geometry);

    const base::cRelocatableChunk& m_chunk;
    const char* m_name;
    std::map<uint32_t, CFrame*> m_frames;
    std::map<uint32_t, CGeometry*> m_geometries;
};

bool ImageReader::ReadClump(uint32_t at, ImageObjects& objects) {
    StoredClump stored;
    if (!Read(at, kClumpSize, kClumpFields, stored)) return false;
    if (stored.type != NRTYPE_CLUMP) return Fail("the list names something that is not a clump", at);
    if (stored.frame == 0) return Fail("the clump has no frame", at + 4);
    objects.clump = new (std::nothrow) CClump;
    if (!objects.clump) return Fail("out of memory", at);
    objects.clump->m_alpha = stored.alpha;
    if (!ReadFrames(stored.frame, objects)) return false;
    objects.clump->SetFrame(objects.root);
    return ReadAtomics(at, stored, objects);
}

bool ImageReader::ReadFrames(uint32_t rootAt, ImageObjects& objects) {
    // Depth first over child and sibling links; every frame is read once,
    // so a link back into the tree is refused rather than followed. The
    // frames are linked only once all are read; until then a failure frees
    // them one by one.
    struct Pending {
        uint32_t at;
        CFrame* parent;
    };
    std::vector<Pending> todo{{rootAt, nullptr}};
    std::vector<std::pair<CFrame*, CFrame*>> links;  // (parent, child) in stored order
    const uint32_t limit = MaxRecords(kFrameSize);
    auto fail = [&](const char* what, uint32_t at) {
        for (auto& entry : m_frames) delete entry.second;
        m_frames.clear();
        objects.root = nullptr;
        return what ? Fail(what, at) : false;
    };
    while (!todo.empty()) {
        const Pending p = todo.back();
        todo.pop_back();
        if (m_frames.count(p.at)) return fail("the frame tree links back into itself", p.at);
        if (m_frames.size() >= limit) return fail("more frames than the image can hold", p.at);
        StoredFrame stored;
        if (!Read(p.at, kFrameSize, kFrameFields, stored)) return fail(nullptr, 0);
        if (stored.type != NRTYPE_FRAME) return fail("a frame link names something that is not a frame", p.at);
        if (stored.sibling && !p.parent) return fail("the root frame has a sibling", p.at + 24);
        CFrame* frame = new (std::nothrow) CFrame;
        if (!frame) return fail("out of memory", p.at);
        m_frames[p.at] = frame;
        frame->SetName(stored.name);
        CMatrix& m = frame->GetLocal();
        for (int row = 0; row < 4; ++row) {
            CVector& r = m.Row(row);
            r.x = stored.local[4 * row];
            r.y = stored.local[4 * row + 1];
            r.z = stored.local[4 * row + 2];
            r.w = stored.local[4 * row + 3];
        }
        frame->m_nId = stored.id;
        if (stored.hierarchy && !ReadHierarchy(stored.hierarchy, *frame)) return fail(nullptr, 0);
        if (p.parent) links.emplace_back(p.parent, frame);
        else objects.root = frame;
        // The next sibling goes below the first child on the stack, so a
        // frame's subtree is read before its next sibling.
        if (stored.sibling) todo.push_back({stored.sibling, p.parent});
        if (stored.child) todo.push_back({stored.child, frame});
    }
    // Children are prepended: adding them last to first keeps the stored order.
    for (auto it = links.rbegin(); it != links.rend(); ++it) it->first->AddChild(it->second);
    objects.root->ResetRoot();
    return true;
}

bool ImageReader::ReadHierarchy(uint32_t at, CFrame& frame) {
    formats::ModelHierarchy stored;
    std::string error;
    uint32_t errorAt = 0;
    if (!formats::ReadModelHierarchy(m_chunk, at, stored, error, errorAt)) return Fail(error.c_str(), errorAt);
    CAnimHierarchy* h = stored.nodes.empty() ? new (std::nothrow) CAnimHierarchy
                                             : CAnimHierarchy::Create(int(stored.nodes.size()));
    if (!h) return Fail("out of memory", at);
    h->m_nFlags = stored.flags;
    h->m_bUpdateFrames = stored.updateFrames;
    for (size_t i = 0; i < stored.nodes.size(); ++i) {
        const formats::ModelHierarchyNode& n = stored.nodes[i];
        CAnimNodeInfo& info = h->m_pNodeInfo[i];
        info.m_nNodeId = n.id;
        info.m_nIndex = n.index;
        info.m_nFlags = n.flags;
        CAnimKeyFrame& k = h->m_pKeyFrames[i];
        k.m_q = CQuaternion(n.q[0], n.q[1], n.q[2], n.q[3]);
        k.m_t = CVector(n.t[0], n.t[1], n.t[2]);
    }
    // The frame owns it from here, whatever happens to the rest.
    frame.SetAnimHierarchy(h);
    h->Attach(&frame);
    return true;
}

bool ImageReader::ReadAtomics(uint32_t clumpAt, const StoredClump& stored, ImageObjects& objects) {
    const uint32_t sentinel = clumpAt + kClumpListHead;
    uint32_t at = stored.first;
    uint32_t prev = sentinel;
    const uint32_t limit = MaxRecords(kAtomicSize);
    std::set<uint32_t> seen;
    while (at != sentinel) {
        if (at == 0) return Fail("the atomic list is cut", prev);
        if (!seen.insert(at).second || seen.size() > limit) return Fail("the atomic list loops", at);
        StoredAtomic a;
        if (!Read(at, kAtomicSize, kAtomicFields, a)) return false;
        if (a.type != NRTYPE_ATOMIC) return Fail("the atomic list names something that is not an atomic", at);
        if (a.prev != prev) return Fail("the atomic list's links disagree", at + 8);
        auto frame = m_frames.find(a.frame);
        if (frame == m_frames.end()) return Fail("an atomic's frame is not in the clump's frame tree", at + 12);
        CAtomic* atomic = new (std::nothrow) CAtomic;
        if (!atomic) return Fail("out of memory", at);
        objects.atomics.push_back(atomic);
        atomic->SetFrame(frame->second);
        if (a.geometry) {
            atomic->m_pGeometry = ReadGeometry(a.geometry, objects);
            if (!atomic->m_pGeometry) return false;
        }
        atomic->m_nFlags = a.flags;
        atomic->m_nUser = a.user;
        atomic->m_bsphere = CVector(a.sphere[0], a.sphere[1], a.sphere[2], a.sphere[3]);
        atomic->m_worldBsphere = atomic->m_bsphere;
        atomic->m_nRefCount = 1;
        objects.clump->AddAtomic(atomic);
        prev = at;
        at = a.next;
    }
    if (stored.last != prev) return Fail("the clump's last atomic link is wrong", clumpAt + 28);
    return true;
}

CGeometry* ImageReader::ReadGeometry(uint32_t at, ImageObjects& objects) {
    auto known = m_geometries.find(at);
    if (known != m_geometries.end()) return known->second;  // shared by several atomics
    StoredGeometry stored;
    if (!Read(at, kGeometryHeaderSize, kGeometryFields, stored)) return nullptr;
    if (stored.type != NRTYPE_GEOMETRY) {
        Fail("an atomic's geometry is not a geometry", at);
        return nullptr;
    }
    CGeometry* geometry = new (std::nothrow) CGeometry;
    if (!geometry) {
        Fail("out of memory", at);
        return nullptr;
    }
    objects.geometries.push_back(geometry);
    m_geometries[at] = geometry;
    geometry->SetFlags(stored.flags);
    if (!ReadMaterials(stored, *geometry)) return nullptr;
    if (stored.skin && !ReadSkin(stored.skin, *geometry)) return nullptr;
    NativeGeometry* native = nullptr;
    if (!ReadImageNative(m_chunk, at + kGeometryHeaderSize, m_name, native)) return nullptr;
    if (native) {
        objects.natives.push_back(native);
        geometry->SetNative(native);
    }
    return geometry;
}

bool ImageReader::ReadMaterials(const StoredGeometry& stored, CGeometry& geometry) {
    if (stored.count == 0) return true;
    if (stored.materials == 0 || stored.count > MaxRecords(kMaterialSize)) {
        return Fail("the material count does not fit the image", stored.materials);
    }
    if (!geometry.GetMaterialList().SetNumMaterials(stored.count)) return Fail("out of memory", stored.materials);
    for (uint32_t i = 0; i < stored.count; ++i) {
        const uint32_t at = stored.materials + kMaterialSize * i;
        StoredMaterial m;
        if (!Read(at, kMaterialSize, kMaterialFields, m)) return false;
        CMaterial* material = geometry.GetMaterial(i);
        material->m_colour = RGBA{m.rgba[0], m.rgba[1], m.rgba[2], m.rgba[3]};
        if (m.name == 0) continue;
        // Bounded: the name need not end inside the image or within the
        // first characters.
        char name[kMaterialNameSize] = {};
        const uint32_t room = m_chunk.GetTotalSize() - m.name;
        ByteReader r = m_chunk.Reader(m.name, room < kMaterialNameSize - 1 ? room : kMaterialNameSize - 1);
        for (uint32_t k = 0; k < r.Size(); ++k) {
            const char c = char(r.U8());
            if (c == '\0') break;
            name[k] = c;
        }
        if (!material->SetTextureName(name, true)) return Fail("out of memory", at);
    }
    return true;
}

bool ImageReader::ReadSkin(uint32_t at, CGeometry& geometry) {
    StoredSkin stored;
    if (!Read(at, 8, kSkinFields, stored)) return false;
    if (stored.count > MaxRecords(64) || (stored.count && !stored.matrices)) {
        return Fail("the skin's matrix count does not fit the image", at);
    }
    ByteReader r = m_chunk.Reader(stored.matrices, stored.count * 64);
    if (stored.count && !r.Ok()) return Fail("the skin's matrices lie outside the image", at + 4);
    CSkin* skin = CSkin::Create(int(stored.count));
    if (!skin) return Fail("out of memory", at);
    for (uint32_t i = 0; i < stored.count; ++i) {
        CMatrix* m = skin->GetMatrix(int(i));
        for (int row = 0; row < 4; ++row) {
            CVector& v = m->Row(row);
            v.x = r.F32();
            v.y = r.F32();
            v.z = r.F32();
            v.w = r.F32();
        }
    }
    geometry.SetSkin(skin);
    return true;
}

}  // namespace

CClump* CloneFirstClumpOfImage(const base::cRelocatableChunk& chunk, const char* name, ModelImageResult* result) {
    ModelImageResult dummy;
    ModelImageResult& res = result ? *result : dummy;
    res = ModelImageResult::Rejected;
    if (!chunk.IsValid()) return nullptr;
    ImageReader reader(chunk, name);
    uint32_t first = 0;
    sgimage::ReadError error;
    if (!sgimage::ReadField(chunk, base::kChunkHeaderSize, sgimage::FieldKind::Pointer, 0, 0, &first, error)) {
        reader.Fail(error.what, error.at);
        return nullptr;
    }
    if (first == base::kChunkHeaderSize) {
        res = ModelImageResult::EmptyList;
        return nullptr;
    }
    StoredNode node;
    if (!reader.Read(first, 12, kNodeFields, node)) return nullptr;
    if (node.clump == 0) {
        reader.Fail("the clump list's node names no clump", first + 8);
        return nullptr;
    }
    ImageObjects objects;
    if (!reader.ReadClump(node.clump, objects)) return nullptr;
    // Materials resolve against the current dictionary; then the clone takes
    // copies of everything while the image objects still exist.
    objects.clump->FixUp();
    g_bCloneGeometry = true;
    CClump* clone = objects.clump->Clone();
    g_bCloneGeometry = false;
    if (!clone) {
        std::fprintf(stderr, "%s: out of memory for the model\n", name);
        return nullptr;
    }
    res = ModelImageResult::Cloned;
    return clone;
}
