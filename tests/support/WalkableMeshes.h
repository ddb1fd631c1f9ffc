#pragma once
// Walkable collision models for tests, made as the writers make them (a
// model description with its triangle links and box tree) and placed in
// memory under an owner entity at a position, registered with the walkable
// mesh while they live.
#include <algorithm>
#include <array>
#include <memory>

#include "formats/ColModelFile.h"
#include "game/ai/nav/WalkableMeshQueryService.h"
#include "game/collision/AABBTree.h"
#include "game/collision/ColModel.h"
#include "game/world/Entity.h"
#include "ServiceDoubles.h"

namespace navtest {

// The navigation as installed, with walkable models joining and leaving the
// mesh as their collision loads and goes, as the game's own navigation has
// it; installed while it lives.
class WalkableMeshNavigation : public NavigationDouble {
public:
    void AddWalkableMesh(CColModel* model) override { NPathFinding::CWalkableMeshQueryService::AddMesh(model); }
    void RemoveWalkableMesh(CColModel* model) override { NPathFinding::CWalkableMeshQueryService::RemoveMesh(model); }
};

struct WalkableMesh {
    CColModel model;
    CEntity owner;

    WalkableMesh() = default;
    WalkableMesh(const WalkableMesh&) = delete;
    WalkableMesh& operator=(const WalkableMesh&) = delete;
    ~WalkableMesh() {
        NPathFinding::CWalkableMeshQueryService::RemoveMesh(&model);
        model.m_pOwner = nullptr;
    }
    CColTriangle& Triangle(int i) { return model.m_pColData->m_pTriangles[i]; }
    uint32_t* Links(int i) { return model.m_pColData->m_pTriLinks[i].m_links; }
};

template <typename T>
T* Array(size_t n) {
    return static_cast<T*>(CColData::AllocArray(n, sizeof(T)));
}

// The description's vertices, triangles, links (which it must carry, one
// record per triangle) and tree, owned by an entity at `at`; registered
// unless told not to.
inline std::unique_ptr<WalkableMesh> MakeWalkable(const formats::ColModelDesc& d, const CVector& at,
                                                  bool add = true) {
    auto mesh = std::make_unique<WalkableMesh>();
    auto* data = new CColData;
    const size_t nv = d.vertices.size(), nt = d.triangles.size();
    data->m_pVertices = Array<CompressedVector>(nv);
    CVector lo(1e30f, 1e30f, 1e30f), hi(-1e30f, -1e30f, -1e30f);
    for (size_t i = 0; i < nv; ++i) {
        const auto& v = d.vertices[i];
        data->m_pVertices[i] = {formats::CompressColCoordinate(v[0]), formats::CompressColCoordinate(v[1]),
                                formats::CompressColCoordinate(v[2])};
        const CVector p = DecompressTranslationVector(data->m_pVertices[i]);
        lo = CVector(std::min(lo.x, p.x), std::min(lo.y, p.y), std::min(lo.z, p.z));
        hi = CVector(std::max(hi.x, p.x), std::max(hi.y, p.y), std::max(hi.z, p.z));
    }
    data->m_numVertices = static_cast<int32_t>(nv);
    data->m_pTriangles = Array<CColTriangle>(nt);
    data->m_pTriLinks = Array<CColTriLinkInfo>(nt);
    for (size_t i = 0; i < nt; ++i) {
        const formats::ColTriangleDesc& t = d.triangles[i];
        data->m_pTriangles[i].Set(t.a, t.b, t.c, t.surface);
        const auto& l = d.links[i];
        data->m_pTriLinks[i].SetLinks(l[0], l[1], l[2]);
    }
    data->m_numTriangles = static_cast<int16_t>(nt);
    if (d.tree) {
        auto* tree = new AABBTree;
        const formats::ColTreeDesc& t = *d.tree;
        if (tree->Init(static_cast<int>(nt), CVector(t.min[0], t.min[1], t.min[2]), CVector(t.max[0], t.max[1], t.max[2]),
                       t.numNodes, t.nodes.data(), t.nodes.size())) {
            data->m_pTree = tree;
        } else {
            delete tree;
        }
    }
    mesh->model.m_pColData = data;
    mesh->model.m_boundingBox.Set(lo - CVector(0.1f, 0.1f, 0.5f), hi + CVector(0.1f, 0.1f, 0.5f));
    mesh->model.m_linkId = static_cast<int16_t>(d.linkId);
    mesh->model.m_hasVolumes = 1;
    mesh->owner.SetPosition(at);
    mesh->model.m_pOwner = &mesh->owner;
    if (add) NPathFinding::CWalkableMeshQueryService::AddMesh(&mesh->model);
    return mesh;
}

}  // namespace navtest
