/*
 * Keeps the set of walkable collision models in use and the links between them, so other code can
 * ask whether two models are joined. AddMesh explores a model's triangle edges, which yields mesh
 * links from its link words or global links where both edge ends lie on declared points, then
 * registers it; RemoveMesh undoes both kinds. GetIsLinked walks the mesh links depth first and
 * keeps recent answers in a small cache, which is emptied whenever meshes or links change. Locked
 * doors block the triangle they stand on. State is static and shared, with fixed arrays whose
 * counts mark the part in use.
 */
#include "game/ai/nav/WalkableMeshQueryService.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "base/FileMgr.h"
#include "base/Hash.h"
#include "base/Matrix.h"
#include "base/Trace.h"
#include "game/collision/ColModel.h"
#include "game/core/Pools.h"
#include "game/core/ScriptEvents.h"
#include "game/streaming/ModelInfo.h"
#include "game/weapons/PropAnim.h"
#include "game/world/ColStore.h"
#include "game/world/Entity.h"

namespace NPathFinding {

namespace {

// The connectivity walk never goes deeper than there are links.
constexpr int kMaxLinkDepth = CWalkableMeshQueryService::kMaxMeshLinks;
// A global link file larger than this is not a list of a few points.
constexpr int kMaxGlobalLinkFile = 64 * 1024;
// Counted after a trailing carriage return has been dropped; a line of exactly this length is
// still parsed.
constexpr size_t kMaxGlobalLinkLine = 256;
// The link word of an edge that leads nowhere. RemoveMesh writes it back to turn a welded edge
// into a border again.
constexpr uint32_t kColNoLinkWord = 0xFFFFFFFFu;

// Compares each axis on its own, so the tolerance is a box and not a sphere: with d = 0.1, points
// 0.1 apart on all three axes still match.
bool Near(const CVector& a, const CVector& b, float d) {
    return std::fabs(a.x - b.x) <= d && std::fabs(a.y - b.y) <= d && std::fabs(a.z - b.z) <= d;
}

// Gives a reference so callers can rewrite the link in place. The high 16 bits hold the linked
// mesh id and the low 16 bits the triangle there. Nothing is checked here, so the model, triangle
// and edge must be known good beforehand, for instance through EdgeValid.
uint32_t& LinkWord(CColModel* model, int tri, int edge) {
    return model->m_pColData->m_pTriLinks[tri].m_links[edge];
}

// Tests the pointers before the triangle count is read through them, so a null model simply gives
// false.
bool EdgeValid(const CColModel* model, int tri, int edge) {
    return model != nullptr && model->m_pColData != nullptr && model->m_pColData->m_pTriLinks != nullptr &&
           model->m_pColData->m_pTriangles != nullptr && tri >= 0 && tri < model->m_pColData->m_numTriangles &&
           edge >= 0 && edge < 3;
}

CColModel* ColModelOfIndex(int modelIndex) {
    CBaseModelInfo* info = CModelInfo::GetModelInfo(modelIndex);
    return info != nullptr ? info->GetColModel() : nullptr;
}

}  // namespace

namespace {

constexpr const char* kNoGlobalLinks = "no global links: walkable meshes of different models are not joined";

}  // namespace

CMatrix CWalkableMeshQueryService::OwnerTransform(const CEntity& owner) {
    CMatrix m;
    owner.GetTransform(&m);
    return m;
}

// The point count is cleared first, so a second call replaces the earlier points instead of adding
// to them. Each early return leaves the registry usable: links stored in the collision data are
// still found by ExploreLinks, but nothing is welded.
void CWalkableMeshQueryService::Initialize() {
    MARROWFEN_TRACE("NPathFinding::CWalkableMeshQueryService::Initialize");
    s_numGlobalLinkPoints = 0;
    const int handle = CFileMgr::OpenFile(m_sGlobalLinkFile, "r");
    // No file: no global links, said.
    if (handle == 0) {
        std::fprintf(stderr, "%s: %s; %s\n", m_sGlobalLinkFile, CFileMgr::OpenFailure(m_sGlobalLinkFile).c_str(),
                     kNoGlobalLinks);
        return;
    }
    const int size = CFileMgr::GetFileSize(handle);
    // The size is checked before the buffer is allocated, and a negative size is turned away here
    // too, since the cast to size_t below would make it huge.
    if (size < 0 || size > kMaxGlobalLinkFile) {
        std::fprintf(stderr, "%s: %d bytes, more than a list of link points may hold; no global links\n",
                     m_sGlobalLinkFile, size);
        CFileMgr::CloseFile(handle);
        return;
    }
    std::string text(static_cast<size_t>(size), '\0');
    const int got = size > 0 ? CFileMgr::Read(handle, text.data(), size) : 0;
    CFileMgr::CloseFile(handle);
    // Cuts the text to what was really read, so a short read leaves no zero padding to parse and a
    // failed one counts as an empty file.
    text.resize(static_cast<size_t>(got > 0 ? got : 0));
    ReadGlobalLinks(text.data(), text.size(), m_sGlobalLinkFile);
    if (s_numGlobalLinkPoints == 0) {
        std::fprintf(stderr, "%s: %s; %s\n", m_sGlobalLinkFile, text.empty() ? "empty" : "no link point in it",
                     kNoGlobalLinks);
        return;
    }
    // Meshes placed before the points were read (the start's own streets)
    // are welded now; those that come later weld as they are added.
    for (int i = 0; i < s_numMeshes; ++i) ExploreLinks(s_meshModels[i]);
}

// Takes one point per line and keeps going past bad lines, so one typo costs one point. Skipped
// lines are still counted, which keeps the line numbers in messages true to the file.
void CWalkableMeshQueryService::ReadGlobalLinks(const char* text, size_t size, const char* fileName) {
    size_t pos = 0;
    int lineNumber = 0;
    while (pos < size) {
        size_t end = pos;
        while (end < size && text[end] != '\n') ++end;
        ++lineNumber;
        std::string line(text + pos, end - pos);
        // Steps over the newline. A last line without one puts pos at size + 1, which ends the
        // loop as well.
        pos = end + 1;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        if (line.size() > kMaxGlobalLinkLine) {
            std::fprintf(stderr, "%s:%d: a line longer than %zu characters; skipped\n", fileName, lineNumber,
                         kMaxGlobalLinkLine);
            continue;
        }
        const size_t first = line.find_first_not_of(" \t");
        if (first == std::string::npos || line[first] == '#') continue;
        float x = 0.0f, y = 0.0f, z = 0.0f;
        char rest = 0;
        // The trailing " %c" catches leftovers: "1 2 3" gives 3 and passes, "1 2 3 4" gives 4 and
        // "1 2" gives 2, so both are refused. Spaces after the third number are allowed, but a
        // remark there is not. The finite test is needed because %f also accepts "nan" and "inf".
        if (std::sscanf(line.c_str(), "%f %f %f %c", &x, &y, &z, &rest) != 3 || !std::isfinite(x) ||
            !std::isfinite(y) || !std::isfinite(z)) {
            std::fprintf(stderr, "%s:%d: not three numbers; skipped\n", fileName, lineNumber);
            continue;
        }
        if (!AddGlobalLinkPoint(CVector(x, y, z))) {
            std::fprintf(stderr, "%s:%d: more than %d link points; the rest are skipped\n", fileName, lineNumber,
                         kMaxGlobalLinkPoints);
            return;
        }
    }
}

bool CWalkableMeshQueryService::AddGlobalLinkPoint(const CVector& point) {
    if (s_numGlobalLinkPoints >= kMaxGlobalLinkPoints) return false;
    s_globalLinkPoints[s_numGlobalLinkPoints++] = point;
    return true;
}

// Setting the counts to zero is enough to forget the arrays, because the searches here stop at the
// counts; old entries are overwritten as new ones come in.
void CWalkableMeshQueryService::Reset() {
    s_numMeshLinks = 0;
    s_numLinkCache = 0;
    s_numMeshes = 0;
    s_numGlobalLinks = 0;
    s_numGlobalLinkPoints = 0;
    s_sharedCache.Reset();
}

// Matches by the owner's address and returns the model stored in the same slot of the parallel
// array, so both arrays must be changed together.
CColModel* CWalkableMeshQueryService::MeshModel(const CEntity* entity) {
    if (entity == nullptr) return nullptr;
    for (int i = 0; i < s_numMeshes; ++i) {
        if (s_meshes[i] == entity) return s_meshModels[i];
    }
    return nullptr;
}

void CWalkableMeshQueryService::AddMesh(CColModel* model) {
    if (model == nullptr || model->m_pOwner == nullptr) return;
    // The start-up pass loads every collision file before any is placed.
    if (Loading::DuringCollisionLoading) return;
    // Registration is per owner: a second model brought by an owner already in the list is
    // ignored.
    if (!model->IsWalkable() || IsRegistered(GetOwnerEntity(model->m_pOwner))) return;
    // Turned away before ExploreLinks runs, so a mesh that gets no slot leaves no links behind.
    if (s_numMeshes >= kMaxMeshes) {
        std::fprintf(stderr, "walkable mesh: %d meshes registered already; model %d is not walkable\n", kMaxMeshes,
                     GetOwnerEntity(model->m_pOwner)->m_nModelIndex);
        return;
    }
    ExploreLinks(model);
    s_meshes[s_numMeshes] = GetOwnerEntity(model->m_pOwner);
    s_meshModels[s_numMeshes] = model;
    ++s_numMeshes;
    // A cached "not linked" may have been given while this model was absent. AddMeshLink clears
    // the cache too, but just when it stores a new link.
    s_numLinkCache = 0;
    ScriptEvents().WalkableMeshLoaded(GetOwnerEntity(model->m_pOwner)->m_nModelIndex);
    // Comes after the mesh is in the list, because blocking a door looks its triangle up through
    // the mesh point query.
    HandleLockedDoors(GetOwnerEntity(model->m_pOwner), model);
}

// Looks the mesh up by its owner, so the owner must still be set on the model when this is called;
// without it nothing is unregistered.
void CWalkableMeshQueryService::RemoveMesh(CColModel* model) {
    if (model == nullptr || model->m_pOwner == nullptr) return;
    int at = -1;
    for (int i = 0; i < s_numMeshes; ++i) {
        if (s_meshes[i] == GetOwnerEntity(model->m_pOwner)) at = i;
    }
    if (at < 0) return;
    // Closes the gap by shifting both arrays alike, which keeps owner and model in the same slot
    // and the remaining meshes in order.
    for (int i = at + 1; i < s_numMeshes; ++i) {
        s_meshes[i - 1] = s_meshes[i];
        s_meshModels[i - 1] = s_meshModels[i];
    }
    --s_numMeshes;
    const int16_t id = model->m_linkId;
    int kept = 0;
    for (int i = 0; i < s_numMeshLinks; ++i) {
        // Compacts in place, dropping links that name the mesh on either side. Removing mesh 5
        // from 3-5, 5-7, 3-7 leaves 3-7 in slot 0.
        if (s_meshLinks[i].m_meshA != id && s_meshLinks[i].m_meshB != id) s_meshLinks[kept++] = s_meshLinks[i];
    }
    s_numMeshLinks = kept;
    kept = 0;
    for (int i = 0; i < s_numGlobalLinks; ++i) {
        GlobalLink& g = s_globalLinks[i];
        if (g.m_pModelA == model) {
            // The surviving partner's edge becomes a border again; otherwise it would go on naming
            // a mesh that has left. Since the record is dropped as well, HasGlobalLink no longer
            // reports the edge and it can be welded anew.
            if (EdgeValid(g.m_pModelB, g.m_triB, g.m_edgeB)) LinkWord(g.m_pModelB, g.m_triB, g.m_edgeB) = kColNoLinkWord;
        } else if (g.m_pModelB == model) {
            if (EdgeValid(g.m_pModelA, g.m_triA, g.m_edgeA)) LinkWord(g.m_pModelA, g.m_triA, g.m_edgeA) = kColNoLinkWord;
        } else {
            s_globalLinks[kept++] = g;
        }
    }
    s_numGlobalLinks = kept;
    s_numLinkCache = 0;
}

CColModel* CWalkableMeshQueryService::GetLinkedColModel(int meshId) {
    for (int i = 0; i < s_numMeshes; ++i) {
        CColModel* model = s_meshModels[i];
        if (model != nullptr && model->m_linkId == meshId) return model;
    }
    return nullptr;
}

// A link is the same seen from either side: {3, 5, 10, 20} and {5, 3, 20, 10} count as one, which
// matters because exploring both meshes can report it twice. Edges are not compared. False means
// either a duplicate or a full list.
bool CWalkableMeshQueryService::AddMeshLink(const MeshLink& link) {
    for (int i = 0; i < s_numMeshLinks; ++i) {
        const MeshLink& m = s_meshLinks[i];
        if (m.m_meshA == link.m_meshA && m.m_meshB == link.m_meshB && m.m_triA == link.m_triA &&
            m.m_triB == link.m_triB) {
            return false;
        }
        if (m.m_meshA == link.m_meshB && m.m_meshB == link.m_meshA && m.m_triA == link.m_triB &&
            m.m_triB == link.m_triA) {
            return false;
        }
    }
    if (s_numMeshLinks >= kMaxMeshLinks) return false;
    s_meshLinks[s_numMeshLinks] = link;
    s_meshLinks[s_numMeshLinks].m_visited = 0;
    ++s_numMeshLinks;
    s_numLinkCache = 0;
    return true;
}

bool CWalkableMeshQueryService::IsGlobalLink(const CVector& point) {
    for (int i = 0; i < s_numGlobalLinkPoints; ++i) {
        if (Near(point, s_globalLinkPoints[i], kGlobalLinkMatch)) return true;
    }
    return false;
}

// Searches the other registered meshes for an edge to weld to side A of the link. The first match
// fills in side B and ends the search; on false, side B is left as it was.
bool CWalkableMeshQueryService::FindGlobalLink(const CVector& point, GlobalLink& link) {
    // The edge being welded: along a border of several link points the
    // triangles round one point have two edges whose ends are both link
    // points, and only the one lying on this edge may be taken.
    CVector from, to;
    const bool haveEdge = link.m_pModelA != nullptr && EdgeValid(link.m_pModelA, link.m_triA, link.m_edgeA) &&
                          link.m_pModelA->GetTriLinkPoints(from, to, link.m_triA, link.m_edgeA);
    for (int i = 0; i < s_numMeshes; ++i) {
        CColModel* model = s_meshModels[i];
        if (model == nullptr || model == link.m_pModelA || !model->IsWalkable()) continue;
        // The point is in world space while FindTrisInRadius works in the model's own space, so it
        // is converted for each mesh in turn.
        const CVector local = Multiply4x3(Invert(OwnerTransform(*s_meshes[i])), point);
        TriData tris[kMaxTrisPerModel];
        int count = kMaxTrisPerModel;
        if (!FindTrisInRadius(local, kGlobalLinkMatch, *model, tris, count)) continue;
        for (int t = 0; t < count; ++t) {
            for (int k = 0; k < 3; ++k) {
                CVector a, b;
                if (!model->GetTriLinkPoints(a, b, tris[t].m_iTriIdx, k)) continue;
                // The ends may match in either direction, since two neighbouring triangles of like
                // winding run along their shared edge in opposite ways. If side A gives no usable
                // edge, lying between two link points is enough.
                const bool same = !haveEdge || (Near(a, to, kGlobalLinkMatch) && Near(b, from, kGlobalLinkMatch)) ||
                                  (Near(a, from, kGlobalLinkMatch) && Near(b, to, kGlobalLinkMatch));
                if (same && IsGlobalLink(a) && IsGlobalLink(b)) {
                    link.m_pModelB = model;
                    link.m_triB = static_cast<uint16_t>(tris[t].m_iTriIdx);
                    link.m_edgeB = static_cast<uint16_t>(k);
                    return true;
                }
            }
        }
    }
    return false;
}

bool CWalkableMeshQueryService::HasGlobalLink(const CColModel* model, int tri, int edge) {
    for (int i = 0; i < s_numGlobalLinks; ++i) {
        const GlobalLink& g = s_globalLinks[i];
        if ((g.m_pModelA == model && g.m_triA == tri && g.m_edgeA == edge) ||
            (g.m_pModelB == model && g.m_triB == tri && g.m_edgeB == edge)) {
            return true;
        }
    }
    return false;
}

bool CWalkableMeshQueryService::SetupGlobalLink(GlobalLink& link) {
    CColModel* a = link.m_pModelA;
    CColModel* b = link.m_pModelB;
    if (!EdgeValid(a, link.m_triA, link.m_edgeA) || !EdgeValid(b, link.m_triB, link.m_edgeB)) return false;
    // Full: the link is not made at all, so no triangle points at a partner
    // that the registry would never unlink.
    if (s_numGlobalLinks >= kMaxGlobalLinks) {
        std::fprintf(stderr, "walkable mesh: %d global links made already; an edge stays a border\n",
                     kMaxGlobalLinks);
        return false;
    }
    // Each side's word names the other: mesh 5, triangle 12 is stored as (5 << 16) + 12 = 327692,
    // or 0x0005000C.
    LinkWord(b, link.m_triB, link.m_edgeB) =
        (static_cast<uint32_t>(static_cast<uint16_t>(a->m_linkId)) << 16) + link.m_triA;
    LinkWord(a, link.m_triA, link.m_edgeA) =
        (static_cast<uint32_t>(static_cast<uint16_t>(b->m_linkId)) << 16) + link.m_triB;
    CVector p0, p1;
    a->GetTriLinkPoints(p0, p1, link.m_triA, link.m_edgeA);
    const CColTriangle& tb = b->m_pColData->m_pTriangles[link.m_triB];
    // Moves B's edge onto A's so no gap is left within the match tolerance. Edge e runs from
    // vertex e to (e + 1) % 3, so edge 2 goes from vertex 2 back to 0. B's start takes A's end and
    // the reverse.
    b->SetWorldPoint(tb.Vertex(link.m_edgeB), p1);
    b->SetWorldPoint(tb.Vertex((link.m_edgeB + 1) % 3), p0);
    s_globalLinks[s_numGlobalLinks++] = link;
    // The weld is also entered as a mesh link, because GetIsLinked follows those and does not look
    // at the global links.
    AddMeshLink({a->m_linkId, b->m_linkId, static_cast<int16_t>(link.m_triA), static_cast<int16_t>(link.m_triB), 0});
    return true;
}

// Can be run again on the same model without doubling anything: HasGlobalLink stops a second weld
// and AddMeshLink refuses a known link. Initialize relies on this for meshes that were explored
// before the points were read.
void CWalkableMeshQueryService::ExploreLinks(CColModel* model) {
    if (model == nullptr || !model->IsWalkable()) return;
    const int n = model->m_pColData->m_numTriangles;
    for (int t = 0; t < n; ++t) {
        for (int k = 0; k < 3; ++k) {
            CVector a, b;
            if (s_numGlobalLinkPoints > 0 && model->GetTriLinkPoints(a, b, t, k) && IsGlobalLink(a) &&
                IsGlobalLink(b)) {
                // An edge is welded once, however often its mesh is looked at.
                if (HasGlobalLink(model, t, k)) continue;
                GlobalLink link;
                link.m_pModelA = model;
                link.m_triA = static_cast<uint16_t>(t);
                link.m_edgeA = static_cast<uint16_t>(k);
                // The partner edge is tested too, because one already welded to another edge would
                // have its link word overwritten.
                if (FindGlobalLink(a, link) && !HasGlobalLink(link.m_pModelB, link.m_triB, link.m_edgeB)) {
                    SetupGlobalLink(link);
                }
                // An edge between two link points is settled here even when no partner was found;
                // its link word is not read as a mesh link. The partner may arrive later and make
                // the weld from its side.
                continue;
            }
            const uint32_t word = LinkWord(model, t, k);
            // A high half of zero names no other mesh, so such a word adds no link. For 0x0005000C
            // on triangle 7 of mesh 3, the link is mesh 3 to mesh 5, triangles 7 and 12.
            if (word != kColNoLinkWord && (word >> 16) != 0) {
                AddMeshLink({model->m_linkId, static_cast<int16_t>(word >> 16), static_cast<int16_t>(t),
                             static_cast<int16_t>(word & 0xFFFF), 0});
            }
        }
    }
}

// Marks links, not meshes, as visited, so each is followed once and loops end. The caller must
// clear the marks first. With links 1-2 and 2-3, going from 1 to 3 marks 1-2, continues from 2,
// skips the marked link and finds 3 through 2-3.
bool CWalkableMeshQueryService::GetIsLinkedRecursive(int fromMeshId, int toMeshId, int depth) {
    if (depth > kMaxLinkDepth) return false;
    for (int i = 0; i < s_numMeshLinks; ++i) {
        MeshLink& m = s_meshLinks[i];
        if (m.m_visited != 0) continue;
        int other;
        if (m.m_meshA == fromMeshId) {
            other = m.m_meshB;
        } else if (m.m_meshB == fromMeshId) {
            other = m.m_meshA;
        } else {
            continue;
        }
        if (other == toMeshId) return true;
        m.m_visited = 1;
        if (GetIsLinkedRecursive(other, toMeshId, depth + 1)) return true;
    }
    return false;
}

// Puts the newest answer in slot 0 and shifts the rest up. With 3 entries all are kept and the
// count becomes 4; with 16, keep is 15, so the oldest falls off and the count stays 16.
void CWalkableMeshQueryService::CacheLinkResult(int a, int b, bool result) {
    const int keep = s_numLinkCache < kMaxLinkCache ? s_numLinkCache : kMaxLinkCache - 1;
    for (int i = keep; i > 0; --i) s_linkCache[i] = s_linkCache[i - 1];
    s_linkCache[0] = {static_cast<uint16_t>(a), static_cast<uint16_t>(b), static_cast<uint8_t>(result ? 1 : 0)};
    s_numLinkCache = keep + 1;
}

// Takes model indices, while the walk uses the mesh ids of their collision models. Equal indices
// give true at once, without checking that such a model exists.
bool CWalkableMeshQueryService::GetIsLinked(int a, int b) {
    if (a == b) return true;
    for (int i = 0; i < s_numLinkCache; ++i) {
        const LinkCache& c = s_linkCache[i];
        if ((c.m_a == a && c.m_b == b) || (c.m_a == b && c.m_b == a)) return c.m_result != 0;
    }
    const CColModel* ma = ColModelOfIndex(a);
    const CColModel* mb = ColModelOfIndex(b);
    bool result = false;
    if (ma != nullptr && mb != nullptr) {
        // Marks left by the previous walk would hide links from this one.
        for (int i = 0; i < s_numMeshLinks; ++i) s_meshLinks[i].m_visited = 0;
        result = ma->m_linkId == mb->m_linkId || GetIsLinkedRecursive(ma->m_linkId, mb->m_linkId);
    }
    // A false caused by a missing model is cached as well, and stands until the cache is next
    // emptied or the entry is pushed out.
    CacheLinkResult(a, b, result);
    return result;
}

// Changes the blocked bit of the single triangle found under the door and leaves its other flag
// bits alone. The "Walkable" socket, where the door has one, replaces the door's own position.
// Nothing happens when no mesh triangle is found there.
void CWalkableMeshQueryService::OnDoorPathableChanged(CEntity* door, bool pathable) {
    if (door == nullptr) return;
    CVector at = door->GetPosition();
    CMatrix socket;
    if (G_GetSocketMat(door, HashUCstring("Walkable"), &socket, false)) at = socket.pos;
    CMeshNode node;
    if (!GetMeshNodeFromPoint(at, node)) return;
    CColTriangle* tri = node.GetTriangle();
    if (tri == nullptr) return;
    if (pathable) {
        tri->m_flag = static_cast<uint8_t>(tri->m_flag & ~kTriBlocked);
    } else {
        tri->m_flag = static_cast<uint8_t>(tri->m_flag | kTriBlocked);
    }
}

// Only ever blocks; opening a triangle again takes a call to OnDoorPathableChanged with pathable
// true.
void CWalkableMeshQueryService::HandleLockedDoors(CEntity* owner, CColModel* model) {
    if (owner == nullptr || model == nullptr || CPools::ms_pPropAnimPool == nullptr) return;
    const CMatrix toModel = Invert(OwnerTransform(*owner));
    for (int i = 0; i < CPools::ms_pPropAnimPool->GetSize(); ++i) {
        CPropAnim* prop = CPools::ms_pPropAnimPool->GetSlot(i);
        if (prop == nullptr || !prop->GetPropFlag(PropFlag::kLockedToPeds)) continue;
        const CVector local = Multiply4x3(toModel, prop->GetPosition());
        // The box is in model space, hence the converted position, and the margin lets in doors
        // standing just outside it. This is a coarse filter: the triangle that gets blocked is the
        // one the point query finds.
        if (model->m_boundingBox.PointInBox(local, kLockedDoorMargin)) OnDoorPathableChanged(prop, false);
    }
}

}  // namespace NPathFinding
