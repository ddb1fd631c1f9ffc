// Collision files: one model's collision shape per entry, read field by field
// and checked against the entry before anything reaches a model.
#include <cstdint>
#include <cstdio>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "base/ByteReader.h"
#include "base/MemoryMgr.h"
#include "formats/ColModelFile.h"
#include "game/core/GameHooks.h"
#include "game/streaming/ModelInfo.h"
#include "game/collision/AABBTree.h"
#include "game/collision/ColModel.h"
#include "game/world/ColStore.h"
#include "game/world/FileLoader.h"
#include "game/world/TempColModels.h"

namespace {

using formats::kColLinksTag;
// An unknown tag this close to the end is the padding of the last sector.
constexpr size_t kSectorPadding = 2048;
constexpr size_t kNameBlock = formats::kColNameBlock;
constexpr size_t kNameChars = formats::kColNameChars;  // NUL included
constexpr int kPreloadModels = 500;
constexpr int kMemIdCollision = 8;
constexpr int kMemIdPreload = 19;
constexpr uint32_t kNoLink = 0xFFFFFFFFu;

// A model body read on the side, applied to a model only once the whole
// file has been read.
struct Body {
    CColData data;
    CSphere sphere;
    CBox box;
    bool hasLinks = false;
    int16_t linkId = 0;
};

// Three floats and a fourth word. CVector copies carry x, y and z only, so
// the fourth is handed back on its own.
CVector ReadVector3(ByteReader& r, float* fourth = nullptr) {
    CVector v;
    v.x = r.F32();
    v.y = r.F32();
    v.z = r.F32();
    const float w = r.F32();
    if (fourth != nullptr) *fourth = w;
    return v;
}

uint32_t Peek32(const ByteReader& r) { return r.Has(4) ? ByteReader::BE32(r.Data() + r.Tell()) : 0; }

// Count words: the low bits the reader keeps, as a signed number.
int SmallCount(uint32_t word) { return static_cast<int8_t>(word & 0xFF); }
int TriangleCount(uint32_t word) { return static_cast<int16_t>(word & 0xFFFF); }

template <typename T>
T* NewArray(int count) {
    return static_cast<T*>(CColData::AllocArray(static_cast<size_t>(count), sizeof(T)));
}

size_t TriangleRecordSize(const ByteReader& r, int version, int type) {
    if (version >= 3) return version == 3 && type == COLMODEL_WIDE_TRIANGLES ? 12 : 8;
    if (version >= 1) return 20;
    // Version 0 files come in two widths; the first record's tail tells.
    if (r.Has(20)) {
        const uint8_t* p = r.Data() + r.Tell();
        if (p[18] == 0xFF && p[19] == 0xFF && p[15] != 0) return 20;
    }
    return 16;
}

const char* ReadSpheres(ByteReader& r, Body& b) {
    const int n = SmallCount(r.U32());
    if (!r.Ok()) return "sphere count cut short";
    if (n <= 0) return nullptr;
    if (!r.Has(static_cast<size_t>(n) * 20)) return "spheres run past the entry";
    b.data.m_pSpheres = NewArray<CColSphere>(n);
    if (b.data.m_pSpheres == nullptr) return "no memory for the spheres";
    for (int i = 0; i < n; ++i) {
        float radius = 0.0f;
        const CVector centre = ReadVector3(r, &radius);
        const uint8_t surface = r.U8();
        const uint8_t piece = r.U8();
        r.Skip(2);
        new (&b.data.m_pSpheres[i]) CColSphere();
        b.data.m_pSpheres[i].Set(radius, centre, surface, piece);
    }
    b.data.m_numSpheres = static_cast<int8_t>(n);
    return nullptr;
}

const char* SkipLines(ByteReader& r) {
    const int n = SmallCount(r.U32());
    if (!r.Ok()) return "line count cut short";
    if (n > 0 && !r.Skip(static_cast<size_t>(n) * 32)) return "lines run past the entry";
    return nullptr;
}

const char* ReadBoxes(ByteReader& r, Body& b) {
    const int n = SmallCount(r.U32());
    if (!r.Ok()) return "box count cut short";
    if (n <= 0) return nullptr;
    if (!r.Has(static_cast<size_t>(n) * 36)) return "boxes run past the entry";
    b.data.m_pBoxes = NewArray<CColBox>(n);
    if (b.data.m_pBoxes == nullptr) return "no memory for the boxes";
    for (int i = 0; i < n; ++i) {
        const CVector min = ReadVector3(r);
        const CVector max = ReadVector3(r);
        const uint8_t surface = r.U8();
        const uint8_t piece = r.U8();
        r.Skip(2);
        new (&b.data.m_pBoxes[i]) CColBox();
        b.data.m_pBoxes[i].Set(min, max, surface, piece);
    }
    b.data.m_numBoxes = static_cast<int8_t>(n);
    return nullptr;
}

const char* ReadVertices(ByteReader& r, Body& b, int version) {
    const int32_t n = r.S32();
    if (!r.Ok()) return "vertex count cut short";
    if (n <= 0) return nullptr;
    const uint64_t each = version <= 0 ? 16 : 6;
    uint64_t bytes = static_cast<uint64_t>(n) * each;
    if (version > 0) bytes += (4 - bytes % 4) % 4;
    if (bytes > r.Remaining()) return "vertices run past the entry";
    b.data.m_pVertices = NewArray<CompressedVector>(n);
    if (b.data.m_pVertices == nullptr) return "no memory for the vertices";
    for (int32_t i = 0; i < n; ++i) {
        CompressedVector& v = b.data.m_pVertices[i];
        if (version <= 0) {
            v = CompressTranslationVector(ReadVector3(r));
        } else {
            v.x = r.S16();
            v.y = r.S16();
            v.z = r.S16();
        }
    }
    if (version > 0) r.Skip((4 - (static_cast<size_t>(n) * 6) % 4) % 4);
    b.data.m_numVertices = n;
    return nullptr;
}

const char* ReadTriangles(ByteReader& r, Body& b, int version, int type) {
    const int n = TriangleCount(r.U32());
    if (!r.Ok()) return "triangle count cut short";
    if (n <= 0) return nullptr;
    const size_t record = TriangleRecordSize(r, version, type);
    if (!r.Has(static_cast<size_t>(n) * record)) return "triangles run past the entry";
    b.data.m_pTriangles = NewArray<CColTriangle>(n);
    if (b.data.m_pTriangles == nullptr) return "no memory for the triangles";
    // Indices name vertices of this model, and are kept in 16 bits.
    const uint32_t vertices = static_cast<uint32_t>(b.data.m_numVertices);
    for (int i = 0; i < n; ++i) {
        const size_t start = r.Tell();
        uint32_t corner[3];
        for (uint32_t& c : corner) c = record <= 12 ? r.U16() : r.U32();
        const uint8_t surface = r.U8();
        r.Seek(start + record);
        for (uint32_t c : corner) {
            if (c >= vertices || c > 0xFFFF) return "a triangle names a vertex the model lacks";
        }
        new (&b.data.m_pTriangles[i]) CColTriangle();
        b.data.m_pTriangles[i].Set(static_cast<uint16_t>(corner[0]), static_cast<uint16_t>(corner[1]),
                                   static_cast<uint16_t>(corner[2]), surface);
    }
    b.data.m_numTriangles = static_cast<int16_t>(n);
    return nullptr;
}

const char* ReadTree(ByteReader& r, Body& b) {
    r.Skip(4);
    const CVector min = ReadVector3(r);
    const CVector max = ReadVector3(r);
    const int32_t nodes = r.S32();
    if (!r.Ok()) return "tree chunk cut short";
    if (b.data.m_numTriangles <= 0) return "a tree over no triangles";
    if (nodes <= 0 || nodes > AABBTree::kMaxNodes) return "bad tree node count";
    const size_t bytes = static_cast<size_t>(nodes) * AABBTree::kFileNodeSize;
    if (!r.Has(bytes)) return "tree nodes run past the entry";
    std::unique_ptr<AABBTree> tree(new (std::nothrow) AABBTree);
    if (tree == nullptr) return "no memory for the tree";
    if (!tree->Init(b.data.m_numTriangles, min, max, nodes, r.Data() + r.Tell(), bytes)) {
        return "bad tree (a child outside the tree or its triangles, or too deep)";
    }
    r.Skip(bytes);
    b.data.m_pTree = tree.release();
    return nullptr;
}

const char* ReadLinks(ByteReader& r, Body& b) {
    r.Skip(4);
    const int16_t id = r.S16();
    r.Skip(2);
    if (!r.Ok()) return "link chunk cut short";
    const int n = b.data.m_numTriangles;
    if (!r.Has(static_cast<size_t>(n) * 12)) return "link records run past the entry";
    b.hasLinks = true;
    b.linkId = id;
    if (n <= 0) return nullptr;
    b.data.m_pTriLinks = NewArray<CColTriLinkInfo>(n);
    if (b.data.m_pTriLinks == nullptr) return "no memory for the link records";
    gMainHeap.RegisterMemPointer(b.data.m_pTriLinks);
    for (int i = 0; i < n; ++i) {
        uint32_t link[3];
        for (uint32_t& l : link) {
            l = r.U32();
            // A high half of 0 names a triangle of this same model.
            if (l != kNoLink && (l >> 16) == 0 && (l & 0xFFFF) >= static_cast<uint32_t>(n)) {
                return "a link names a triangle the model lacks";
            }
        }
        new (&b.data.m_pTriLinks[i]) CColTriLinkInfo();
        b.data.m_pTriLinks[i].SetLinks(link[0], link[1], link[2]);
        b.data.m_pTriangles[i].m_flag = 1;
    }
    return nullptr;
}

// Null when the body was read whole into b; otherwise why not.
const char* ReadBody(const uint8_t* p, size_t size, int version, int type, Body& b) {
    CMemIdScope memId(kMemIdCollision);
    ByteReader r(p, size);
    if (!r.Has(48)) return "bounding record cut short";
    float radius = 0.0f;
    const CVector centre = ReadVector3(r, &radius);
    b.sphere.Set(radius, centre);
    b.box.m_min = ReadVector3(r);
    b.box.m_max = ReadVector3(r);
    const char* why = ReadSpheres(r, b);
    if (why == nullptr) why = SkipLines(r);
    if (why == nullptr) why = ReadBoxes(r, b);
    if (why == nullptr) why = ReadVertices(r, b, version);
    if (why == nullptr) why = ReadTriangles(r, b, version, type);
    if (why == nullptr && Peek32(r) == AABBTree::kChunkTag) why = ReadTree(r, b);
    if (why == nullptr && Peek32(r) == kColLinksTag) why = ReadLinks(r, b);
    // Anything else after the triangles is not ours to read.
    return why;
}

void Apply(Body& b, CColModel& model) {
    model.m_boundingSphere.Set(b.sphere.GetRadius(), b.sphere.m_center);
    model.m_boundingBox = b.box;
    if (b.hasLinks) model.m_linkId = b.linkId;
    const int volumes = b.data.m_numSpheres + b.data.m_numBoxes + b.data.m_numTriangles;
    FillColData(model, b.data);
    model.m_hasVolumes = volumes != 0 ? 1 : 0;
}

struct Entry {
    std::string name;  // empty: the model is named by index
    int32_t index = 0;
    std::unique_ptr<Body> body;
};

std::string FileName(unsigned short slot) {
    const char* name = CColStore::GetSlotName(slot);
    if (name != nullptr && name[0] != '\0') return name;
    return "collision slot " + std::to_string(slot);
}

// Reads every entry of the file. False, with a message naming the file,
// when the file is malformed; nothing has reached a model then.
bool ReadFile(const uint8_t* data, size_t size, unsigned short slot, std::vector<Entry>& entries) {
    size_t pos = 0;
    auto refuse = [&](size_t at, const char* why) {
        std::fprintf(stderr, "%s: collision file refused: entry %zu at byte %zu: %s\n", FileName(slot).c_str(),
                     entries.size() + 1, at, why);
        return false;
    };
    if (data == nullptr && size > 0) return refuse(0, "no data");
    while (size - pos >= 9) {
        const uint8_t* h = data + pos;
        const uint32_t entrySize = ByteReader::BE32(h + 4);
        const size_t left = size - pos - 8;
        const bool coll = std::equal(h, h + 4, formats::kColTagColl);
        const bool col2 = std::equal(h, h + 4, formats::kColTagCol2);
        const bool col3 = std::equal(h, h + 4, formats::kColTagCol3);
        if (std::equal(h, h + 4, formats::kColTagPath)) {
            if (entrySize > left) return refuse(pos, "entry runs past the end of the file");
            pos += 8 + entrySize;
            continue;
        }
        if (!coll && !col2 && !col3) {
            if (left < kSectorPadding) return true;
            return refuse(pos, "unknown entry tag");
        }
        if (entrySize > left) return refuse(pos, "entry runs past the end of the file");
        ByteReader r(h + 8, entrySize);
        int version = 0;
        int type = COLMODEL_DEFAULT;
        if (col2) version = r.S32();
        if (col3) {
            version = r.S16();
            type = r.S16();
        }
        if (!r.Has(kNameBlock)) return refuse(pos, "entry too small for its header");
        const uint8_t* block = h + 8 + r.Tell();
        Entry e;
        if (block[0] != 0) {
            size_t n = 0;
            while (n < kNameChars && block[n] != 0) ++n;
            if (n == kNameChars) return refuse(pos, "model name not terminated within 20 bytes");
            e.name.assign(reinterpret_cast<const char*>(block), n);
        } else {
            e.index = static_cast<int32_t>(ByteReader::BE32(block + 20));
        }
        r.Skip(kNameBlock);
        e.body = std::make_unique<Body>();
        const char* why = ReadBody(r.Data() + r.Tell(), r.Remaining(), version, type, *e.body);
        if (why != nullptr) return refuse(pos, why);
        entries.push_back(std::move(e));
        pos += 8 + entrySize;
    }
    return true;
}

CBaseModelInfo* ByIndex(int32_t index) { return index > 0 ? CModelInfo::GetModelInfo(index) : nullptr; }

// A description's own collision model: not none and not the placeholder box.
CColModel* OwnColModel(const CBaseModelInfo& info) {
    CColModel* model = info.GetColModel();
    return model != &CTempColModels::ms_colModelBBox ? model : nullptr;
}

}  // namespace

void FillColData(CColModel& model, CColData& data) {
    model.RemoveCollisionVolumes();
    CMemIdScope memId(kMemIdCollision);
    CColData* target = new (std::nothrow) CColData;
    if (target == nullptr) {
        data.RemoveCollisionVolumes();
        return;
    }
    target->MoveFrom(data);
    model.m_pColData = target;
}

const unsigned char* CFileLoader::LoadBoundingBox(const unsigned char* body, CColModel& model) {
    ByteReader r(body, 48);
    float radius = 0.0f;
    const CVector centre = ReadVector3(r, &radius);
    model.m_boundingSphere.Set(radius, centre);
    model.m_boundingBox.m_min = ReadVector3(r);
    model.m_boundingBox.m_max = ReadVector3(r);
    return body + 48;
}

bool CFileLoader::LoadCollisionModel(unsigned char* body, CColModel& model, int size, int version,
                                     TYPE_COLMODEL type, const char** why) {
    Body b;
    const char* problem = size < 0 ? "negative size" : ReadBody(body, static_cast<size_t>(size), version, type, b);
    if (why != nullptr) *why = problem;
    if (problem != nullptr) return false;
    Apply(b, model);
    return true;
}

bool CFileLoader::LoadCollisionFileFirstTime(unsigned char* data, unsigned int size, unsigned short slot) {
    std::vector<Entry> entries;
    if (!ReadFile(data, size, slot, entries)) return false;
    for (Entry& e : entries) {
        int index = e.index;
        CBaseModelInfo* info = e.name.empty() ? ByIndex(index) : CModelInfo::GetModelInfo(e.name.c_str(), &index);
        if (info == nullptr) continue;
        CColStore::IncludeModelIndex(slot, index);
        // A model read before (the same model in two files) is refilled
        // rather than dropped from under the entities that use it.
        CColModel* model = info->m_bOwnsColModel ? OwnColModel(*info) : nullptr;
        if (model == nullptr) model = new CColModel;
        if (model == nullptr) continue;  // the pool is full
        if (index < kPreloadModels) {
            CMemIdScope memId(kMemIdPreload);
            CColStore::SetPreloadRequired(slot, true);
            model->m_colSlot = 0;
        } else {
            model->m_colSlot = static_cast<int16_t>(slot);
        }
        Apply(*e.body, *model);
        info->SetColModel(*model, true);
    }
    return true;
}

bool CFileLoader::LoadCollisionFile(unsigned char* data, unsigned int size, unsigned short slot) {
    std::vector<Entry> entries;
    if (!ReadFile(data, size, slot, entries)) return false;
    for (Entry& e : entries) {
        int index = e.index;
        CBaseModelInfo* info = e.name.empty() ? ByIndex(index)
                                              : CModelInfo::GetModelInfo(e.name.c_str(), &index, CColStore::GetFirstModel(slot),
                                                                         CColStore::GetLastModel(slot));
        if (info == nullptr) continue;
        CColModel* model = OwnColModel(*info);
        if (model != nullptr) {
            if (model->m_colSlot != static_cast<int16_t>(slot)) continue;  // another slot's
            Apply(*e.body, *model);
        } else {
            model = CModelInfo::GetColModelAsModelInfo(index);
            if (model != nullptr) {
                Apply(*e.body, *model);
            } else {
                model = new CColModel;
                if (model == nullptr) continue;
                model->m_colSlot = static_cast<int16_t>(slot);
                Apply(*e.body, *model);
                info->SetColModel(*model, true);
            }
        }
        if (model->IsWalkable()) gamehooks::AddWalkableMesh(model);
    }
    return true;
}
