// Collision files: one model's collision shape per entry, read field by field
// and checked against the entry before anything reaches a model.
#include <cstdint>
#include <cstdio>
#include <memory>
#include <new>
#include <string>
#include <vector>

#include "base/MemoryMgr.h"
#include "formats/ColModelFile.h"
#include "game/core/Navigation.h"
#include "game/streaming/ModelInfo.h"
#include "game/collision/AABBTree.h"
#include "game/collision/ColModel.h"
#include "game/world/ColStore.h"
#include "game/world/FileLoader.h"
#include "game/world/TempColModels.h"

namespace {

// Indices 0 to 499 take the preload path in LoadCollisionFileFirstTime; 500 is the first that does
// not.
constexpr int kPreloadModels = 500;
constexpr int kMemIdCollision = 8;
constexpr int kMemIdPreload = 19;

// A model body built on the side, applied to a model only once the whole
// file has been read.
struct Body {
    CColData data;
    CSphere sphere;
    CBox box;
    // Kept apart from linkId because 0 could be a real id. Apply writes the model's link id only
    // when this is set, so a body without links leaves the old id alone.
    bool hasLinks = false;
    int16_t linkId = 0;
};

CVector ToVector(const float v[3]) { return CVector(v[0], v[1], v[2]); }

// Returns raw storage in which no constructor has run, so the builders of class-type shapes use
// placement new on each element before calling its setter. Null means the allocation failed.
// Callers return early on an empty list and so never ask for zero elements.
template <typename T>
T* NewArray(size_t count) {
    return static_cast<T*>(CColData::AllocArray(count, sizeof(T)));
}

// Like the other builders, returns null for success and a fixed message for failure. An empty list
// counts as success and leaves the pointer and count as the fresh Body had them.
const char* BuildSpheres(const formats::ColModelDesc& m, Body& b) {
    if (m.spheres.empty()) return nullptr;
    b.data.m_pSpheres = NewArray<CColSphere>(m.spheres.size());
    if (b.data.m_pSpheres == nullptr) return "no memory for the spheres";
    for (size_t i = 0; i < m.spheres.size(); ++i) {
        const formats::ColSphereDesc& s = m.spheres[i];
        new (&b.data.m_pSpheres[i]) CColSphere();
        b.data.m_pSpheres[i].Set(s.radius, ToVector(s.centre), s.surface, s.piece);
    }
    // Set only after every element is filled. The cast to int8_t keeps counts up to 127 unchanged.
    b.data.m_numSpheres = static_cast<int8_t>(m.spheres.size());
    return nullptr;
}

const char* BuildBoxes(const formats::ColModelDesc& m, Body& b) {
    if (m.boxes.empty()) return nullptr;
    b.data.m_pBoxes = NewArray<CColBox>(m.boxes.size());
    if (b.data.m_pBoxes == nullptr) return "no memory for the boxes";
    for (size_t i = 0; i < m.boxes.size(); ++i) {
        const formats::ColBoxDesc& box = m.boxes[i];
        new (&b.data.m_pBoxes[i]) CColBox();
        b.data.m_pBoxes[i].Set(ToVector(box.min), ToVector(box.max), box.surface, box.piece);
    }
    b.data.m_numBoxes = static_cast<int8_t>(m.boxes.size());
    return nullptr;
}

const char* BuildVertices(const formats::ColModelDesc& m, Body& b) {
    if (m.vertices.empty()) return nullptr;
    b.data.m_pVertices = NewArray<CompressedVector>(m.vertices.size());
    if (b.data.m_pVertices == nullptr) return "no memory for the vertices";
    for (size_t i = 0; i < m.vertices.size(); ++i) {
        b.data.m_pVertices[i] = CompressTranslationVector(ToVector(m.vertices[i].data()));
    }
    b.data.m_numVertices = static_cast<int32_t>(m.vertices.size());
    return nullptr;
}

const char* BuildTriangles(const formats::ColModelDesc& m, Body& b) {
    if (m.triangles.empty()) return nullptr;
    b.data.m_pTriangles = NewArray<CColTriangle>(m.triangles.size());
    if (b.data.m_pTriangles == nullptr) return "no memory for the triangles";
    for (size_t i = 0; i < m.triangles.size(); ++i) {
        const formats::ColTriangleDesc& t = m.triangles[i];
        new (&b.data.m_pTriangles[i]) CColTriangle();
        b.data.m_pTriangles[i].Set(t.a, t.b, t.c, t.surface);
    }
    b.data.m_numTriangles = static_cast<int16_t>(m.triangles.size());
    return nullptr;
}

// Must run after BuildTriangles, because Init is given the triangle count stored there to check
// the tree's nodes against.
const char* BuildTree(const formats::ColModelDesc& m, Body& b) {
    if (!m.tree) return nullptr;
    const formats::ColTreeDesc& t = *m.tree;
    // Owned here until Init accepts the nodes, so a refused tree is freed on the early return;
    // release() then hands it to the body.
    std::unique_ptr<AABBTree> tree(new (std::nothrow) AABBTree);
    if (tree == nullptr) return "no memory for the tree";
    if (!tree->Init(b.data.m_numTriangles, ToVector(t.min), ToVector(t.max), t.numNodes, t.nodes.data(),
                    t.nodes.size())) {
        return "bad tree (a child outside the tree or its triangles, or too deep)";
    }
    b.data.m_pTree = tree.release();
    return nullptr;
}

// Must run after BuildTriangles: link record i belongs to triangle i, and the loop writes into the
// triangle array. The description must therefore hold no more links than triangles.
const char* BuildLinks(const formats::ColModelDesc& m, Body& b) {
    if (!m.hasLinks) return nullptr;
    // Set before the test for an empty list, so a model with a link id but no records still passes
    // its id on.
    b.hasLinks = true;
    b.linkId = static_cast<int16_t>(m.linkId);
    if (m.links.empty()) return nullptr;
    b.data.m_pTriLinks = NewArray<CColTriLinkInfo>(m.links.size());
    if (b.data.m_pTriLinks == nullptr) return "no memory for the link records";
    gMainHeap.RegisterMemPointer(b.data.m_pTriLinks);
    for (size_t i = 0; i < m.links.size(); ++i) {
        new (&b.data.m_pTriLinks[i]) CColTriLinkInfo();
        b.data.m_pTriLinks[i].SetLinks(m.links[i][0], m.links[i][1], m.links[i][2]);
        b.data.m_pTriangles[i].m_flag = 1;
    }
    return nullptr;
}

// Null when the body was built whole into b; otherwise why not.
const char* BuildBody(const formats::ColModelDesc& m, Body& b) {
    // Lives until the function returns, so the one id covers the allocations of all six builders.
    CMemIdScope memId(kMemIdCollision);
    b.sphere.Set(m.sphereRadius, ToVector(m.sphereCentre));
    b.box.m_min = ToVector(m.boxMin);
    b.box.m_max = ToVector(m.boxMax);
    // Each step runs only if those before it succeeded, so the first message is the one returned.
    // Triangles come before the tree and the links, which both depend on them.
    const char* why = BuildSpheres(m, b);
    if (why == nullptr) why = BuildBoxes(m, b);
    if (why == nullptr) why = BuildVertices(m, b);
    if (why == nullptr) why = BuildTriangles(m, b);
    if (why == nullptr) why = BuildTree(m, b);
    if (why == nullptr) why = BuildLinks(m, b);
    return why;
}

// Moves a finished body into the model. The body's volumes are given up here, so a body can be
// applied only once.
void Apply(Body& b, CColModel& model) {
    model.m_boundingSphere.Set(b.sphere.GetRadius(), b.sphere.m_center);
    model.m_boundingBox = b.box;
    if (b.hasLinks) model.m_linkId = b.linkId;
    // Counted before FillColData, which moves the volumes out of b.data. Two boxes and nothing
    // else give 2, so m_hasVolumes becomes 1; a body with bounds alone gives 0.
    const int volumes = b.data.m_numSpheres + b.data.m_numBoxes + b.data.m_numTriangles;
    FillColData(model, b.data);
    model.m_hasVolumes = volumes != 0 ? 1 : 0;
}

struct Entry {
    std::string name;  // empty: the model is named by index
    int32_t index = 0;
    // Held by pointer, so moving an Entry into the vector, or growing the vector, leaves the body
    // itself where it was built.
    std::unique_ptr<Body> body;
};

std::string FileName(unsigned short slot) {
    const char* name = CColStore::GetSlotName(slot);
    if (name != nullptr && name[0] != '\0') return name;
    return "collision slot " + std::to_string(slot);
}

// Reads every entry of the file and builds its bodies. False, with a
// message naming the file, when the file is malformed; nothing has reached
// a model then.
bool ReadFile(const uint8_t* data, size_t size, unsigned short slot, std::vector<Entry>& entries) {
    std::vector<formats::ColFileEntry> read;
    formats::ColFileError err;
    // A parse failure skips the loop through ok and meets build failures at the single message
    // below; the reader fills err in the first case, the loop in the second.
    bool ok = formats::ReadColFile(data, size, read, err);
    for (size_t i = 0; ok && i < read.size(); ++i) {
        const formats::ColModelDesc& m = read[i].model;
        Entry e;
        e.name = m.name;
        e.index = m.modelIndex;
        e.body = std::make_unique<Body>();
        const char* why = BuildBody(m, *e.body);
        if (why != nullptr) {
            // Entries are numbered from 1 in the message, so a failure at i = 0 is reported as
            // entry 1.
            err.entry = i + 1;
            err.offset = read[i].offset;
            err.why = why;
            ok = false;
            break;
        }
        // Reached only by bodies built whole. If a later entry fails, the earlier ones stay in the
        // vector, and the callers drop them unused when they see false.
        entries.push_back(std::move(e));
    }
    if (!ok) {
        std::fprintf(stderr, "%s: collision file refused: entry %zu at byte %zu: %s\n", FileName(slot).c_str(),
                     err.entry, err.offset, err.why);
    }
    return ok;
}

// Zero counts as no model, just as a negative index does.
CBaseModelInfo* ByIndex(int32_t index) { return index > 0 ? CModelInfo::GetModelInfo(index) : nullptr; }

// A description's own collision model: not none and not the placeholder box.
CColModel* OwnColModel(const CBaseModelInfo& info) {
    CColModel* model = info.GetColModel();
    return model != &CTempColModels::ms_colModelBBox ? model : nullptr;
}

}  // namespace

// Replaces the model's volumes with those in data. The old ones go first, so if the new holder
// cannot be allocated the model is left without volumes and data is emptied as well. Callers must
// not expect data to keep its contents either way.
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

// Sets only the sphere and the box; the model's volumes stay as they are. No length is passed, so
// the caller must know the bounds are all there. The result is the position 48 bytes further on.
const unsigned char* CFileLoader::LoadBoundingBox(const unsigned char* body, CColModel& model) {
    formats::ColModelDesc m;
    formats::ReadColBounds(body, m);
    model.m_boundingSphere.Set(m.sphereRadius, ToVector(m.sphereCentre));
    model.m_boundingBox.m_min = ToVector(m.boxMin);
    model.m_boundingBox.m_max = ToVector(m.boxMax);
    return body + 48;
}

bool CFileLoader::LoadCollisionModel(unsigned char* body, CColModel& model, int size, int version,
                                     TYPE_COLMODEL type, const char** why) {
    formats::ColModelDesc m;
    Body b;
    // The sign is tested before the cast, since -1 as a size_t would become the largest possible
    // length.
    const char* problem = size < 0 ? "negative size"
                                   : formats::ReadColModelBody(body, static_cast<size_t>(size), version, type, m);
    if (problem == nullptr) problem = BuildBody(m, b);
    // Written on success too, as null, so the caller need not clear it beforehand. The model is
    // still untouched at this point.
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
        // The lookup by name also receives the address of index, and the code below uses that
        // variable rather than e.index. An entry whose model is not found is skipped, and the rest
        // of the file still applies.
        CBaseModelInfo* info = e.name.empty() ? ByIndex(index) : CModelInfo::GetModelInfo(e.name.c_str(), &index);
        if (info == nullptr) continue;
        CColStore::IncludeModelIndex(slot, index);
        // A model read before (the same model in two files) is refilled
        // rather than dropped from under the entities that use it.
        CColModel* model = info->m_bOwnsColModel ? OwnColModel(*info) : nullptr;
        if (model == nullptr) model = new CColModel;
        if (model == nullptr) continue;  // the pool is full
        // A model below the limit is tagged with slot 0 instead of its file's slot.
        // LoadCollisionFile for slot 7, say, then passes it over, because 0 does not match 7.
        if (index < kPreloadModels) {
            CMemIdScope memId(kMemIdPreload);
            CColStore::SetPreloadRequired(slot, true);
            model->m_colSlot = 0;
        } else {
            model->m_colSlot = static_cast<int16_t>(slot);
        }
        Apply(*e.body, *model);
        // Attached after Apply, so the description never points at a new model that is still
        // unfilled.
        info->SetColModel(*model, true);
    }
    return true;
}

// Refills the slot's models after ReadFile has accepted the whole file. An entry goes to the
// description's own model if this slot filled it, else to the one GetColModelAsModelInfo gives,
// else to a new one.
bool CFileLoader::LoadCollisionFile(unsigned char* data, unsigned int size, unsigned short slot) {
    std::vector<Entry> entries;
    if (!ReadFile(data, size, slot, entries)) return false;
    for (Entry& e : entries) {
        int index = e.index;
        // The name search is limited to the slot's first and last model.
        CBaseModelInfo* info = e.name.empty() ? ByIndex(index)
                                              : CModelInfo::GetModelInfo(e.name.c_str(), &index, CColStore::GetFirstModel(slot),
                                                                         CColStore::GetLastModel(slot));
        if (info == nullptr) continue;
        CColModel* model = OwnColModel(*info);
        if (model != nullptr) {
            // Both sides go through int16_t, so a slot above 32767 still matches: 40000 is stored
            // and compared as -25536.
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
        // All three ways of filling a model meet here, after Apply, so the test sees the new
        // contents; skipped entries never arrive.
        if (model->IsWalkable()) Navigation().AddWalkableMesh(model);
    }
    return true;
}
