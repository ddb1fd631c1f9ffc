/*
 * Holds the road and pavement graphs in one node array, finds routes through them and picks points
 * on them for cars and peds. Init has to run before a search, because it allocates the list of
 * touched nodes; loading then fills the nodes, their link entries and the road segments. Road
 * nodes come first and pavement nodes after them, and the link entries follow the same order, so
 * an index alone tells the two graphs apart. A search borrows the distance and list fields of the
 * nodes and puts the distances back before it returns.
 */
#include "game/vehicles/PathFind.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <string>

#include "base/Archive.h"
#include "base/FileMgr.h"
#include "base/MemoryMgr.h"
#include "base/Random.h"
#include "base/Trace.h"
#include "formats/GridsFile.h"
#include "game/areas/Trigger.h"
#include "game/core/Navigation.h"
#include "game/vehicles/Vehicle.h"
#include "game/world/World.h"

CPathNode** CPathFind::apNodesToBeCleared = nullptr;

namespace {

constexpr int kPathMemId = 48;

// Eighths of a unit, truncated toward zero and kept within 16 bits.
int16_t PathEighths(float value) {
    // Eighths in 16 bits reach from -4096 to just under 4096 units; the clamp comes first so that
    // the narrowing cannot wrap. For example 12.3 becomes 98, which reads back as 12.25.
    const float scaled = std::clamp(value * 8.0f, -32768.0f, 32767.0f);
    return static_cast<int16_t>(static_cast<int32_t>(scaled));
}

// The 2D unit vector of (x, y); zero stays zero.
CVector PathUnit2D(float x, float y) {
    const float length = std::sqrt(x * x + y * y);
    if (length <= 0.0f) return CVector(0.0f, 0.0f, 0.0f);
    return CVector(x / length, y / length, 0.0f);
}

// Sum of the axis distances with height counted three times, so a node on another storey loses to
// one farther off on the same floor: 5 units up costs as much as 15 along an axis. Distance limits
// compared with it are in this measure, not in straight-line units.
float PathManhattan(const CVector& a, const CVector& b) {
    return std::fabs(a.x - b.x) + std::fabs(a.y - b.y) + 3.0f * std::fabs(a.z - b.z);
}

bool PathPointExcluded(CPed* ped, const CVector& point) {
    return Navigation().PointExcluded(ped, point, true);
}

bool PathPointOnWalkableMesh(const CVector& point) {
    return Navigation().PointOnWalkableMesh(point, true);
}

// What the nearest-node searches ask of a node before its distance: on
// (unless allowed), on its level (unless allowed), of the wanted kind, and
// not a lone end.
bool PathNodeSuitable(const CPathNode& node, bool allowSwitchedOff, bool allowBetweenLevels, bool water) {
    if (!allowSwitchedOff && node.GetSwitchedOff()) return false;
    if (!allowBetweenLevels && node.m_bBetweenLevels) return false;
    return (node.m_bWaterNode != 0) == water && node.m_nNumLinks >= 2;
}

// ... and after it: outside the ped's exclusion zones, nobody standing there.
bool PathNodeFreeFor(CPed* ped, const CVector& p) {
    // The exclusion test comes first, so the world is queried only for points that the ped may
    // use.
    return !PathPointExcluded(ped, p) && CWorld::IsPointClearOfVehiclesAndObjects(p, 1.0f, 2, nullptr);
}


// How far beside a link, and above or below its ends, a ped still stands on it.
constexpr float kLinkSideReach = 2.0f;
constexpr float kLinkHeightReach = 1.5f;

// Tests height, then a box around the link, then the distance to the nearest point of the link.
// The last step measures horizontally, although the position t along the link is found in three
// dimensions.
bool StandsOnLink(const CVector& p, const CVector& a, const CVector& b) {
    if (std::fabs(p.z - a.z) > kLinkHeightReach || std::fabs(p.z - b.z) > kLinkHeightReach) return false;
    CVector2D n(b.y - a.y, -(b.x - a.x));  // horizontal normal: link direction x up
    const float length = std::sqrt(n.x * n.x + n.y * n.y);
    if (length > 0.0f) {
        n.x /= length;
        n.y /= length;
    }
    // Opposite corners of an axis-aligned box, one beside each end and on opposite sides. For a
    // link from (0,0) to (10,0) the normal is (0,-1), so the corners are (0,2) and (10,-2).
    const float x0 = a.x - kLinkSideReach * n.x, y0 = a.y - kLinkSideReach * n.y;
    const float x1 = b.x + kLinkSideReach * n.x, y1 = b.y + kLinkSideReach * n.y;
    if (p.x < std::min(x0, x1) || p.x > std::max(x0, x1) || p.y < std::min(y0, y1) || p.y > std::max(y0, y1))
        return false;
    const CVector ab = b - a;
    const float lengthSqr = ab.MagnitudeSqr();
    // Two ends at one point would make the division below a division by zero; nobody stands on
    // such a link.
    if (lengthSqr <= 0.0f) return false;
    const CVector ap = p - a;
    const float t = (ap.x * ab.x + ap.y * ab.y + ap.z * ab.z) / lengthSqr;
    if (t < 0.0f || t > 1.0f) return false;
    const float dx = p.x - (a.x + t * ab.x), dy = p.y - (a.y + t * ab.y);
    return dx * dx + dy * dy <= kLinkSideReach * kLinkSideReach;
}
}  // namespace

// Counts the peds standing on the link, the player left out, and refuses as soon as the count
// reaches the mean density of the two ends. A missing end or ped pool sets no limit and gives
// true.
bool CPathFind::LinkHasRoomForPed(CPathNode* a, CPathNode* b) {
    if (a == nullptr || b == nullptr) return true;
    if (a->m_bSwitchedOff || a->m_bSwitchedOffByScript || b->m_bSwitchedOff || b->m_bSwitchedOffByScript) return false;
    // Integer mean, rounded down: densities 3 and 4 allow three peds, while 0 and 1 give 0, which
    // closes the link to new peds.
    const int density = (a->m_nDensity + b->m_nDensity) / 2;
    if (density == 0) return false;
    const CVector from = a->GetCoors(), to = b->GetCoors();
    int count = 0;
    const CBasePool* pool = CPools::ms_pPedPool;
    if (pool == nullptr) return true;
    for (int i = 0; i < pool->GetSize(); ++i) {
        if (pool->GetIsFree(i)) continue;
        const CEntity* ped = CPools::GetEntityInPool(POOL_TYPE_PED, i);
        if (ped == nullptr || ped->IsPlayerPed()) continue;
        if (StandsOnLink(ped->GetPosition(), from, to) && ++count >= density) return false;
    }
    return true;
}

// ----- Road segments

int CCarPathLink::GetNumberOfLanesTo(const CPathNode* node) const {
    // A node that is not the base is taken to be the other end; nothing checks that it belongs to
    // this segment at all.
    if (node == nullptr) return 0;
    return node->GetId() == m_nBaseNode ? m_nLanesToBase : m_nLanesFromBase;
}

int CCarPathLink::GetNumberOfLanesFrom(const CPathNode* node) const {
    if (node == nullptr) return 0;
    return node->GetId() == m_nBaseNode ? m_nLanesFromBase : m_nLanesToBase;
}

// True when no lane leaves the node along this segment. A null node has no lanes, so it also gives
// true.
bool CCarPathLink::WrongWayDownOneWayStreet(const CPathNode* node) const { return GetNumberOfLanesFrom(node) == 0; }

void CCarPathLink::GetDirections(float& dx, float& dy, float n) const {
    // The stored direction is a unit vector in hundredths pointing toward the base node. Pass n as
    // 1 for travel toward the base and -1 for travel away from it.
    dx = 0.01f * m_nDirX * n;
    dy = 0.01f * m_nDirY * n;
}

float CCarPathLink::OneWayLaneOffset() const { return 0.5f + m_nWidth / 80.0f; }

CVector CCarPathLink::GetOneWayLaneCoors(float dx, float dy, int lane, float laneWidth) const {
    // Sideways distance from the segment's midpoint to the middle of the lane; (dy, -dx) is to the
    // right of the travel direction. With lane 0, m_nWidth 40 and a lane width of 5, s is 5 * (0 +
    // 0.5 + 0.5) = 5. The height comes back as 0, since a segment stores none.
    const float s = laneWidth * (static_cast<float>(lane) + 0.5f + m_nWidth / 80.0f);
    return CVector(m_nX * 0.125f + s * dy, m_nY * 0.125f - s * dx, 0.0f);
}

// ----- Nodes

int CPathNode::GetId() const { return static_cast<int>(this - CPathFind::getInstance().m_aNodes); }

bool CPathNode::IsRoadNode() const { return GetId() < CPathFind::getInstance().m_nNumCarNodes; }

int CPathNode::GetNthAdjacentIdx(int n) const {
    // Index into the shared link entry arrays, where each node owns a consecutive run. An n
    // outside the run gives -1, which the accessors below turn into null or -1.
    return n >= 0 && n < m_nNumLinks ? m_nFirstLinkEntry + n : -1;
}

CPathNode* CPathNode::GetNthAdjacentNode(int n) const {
    const int entry = GetNthAdjacentIdx(n);
    if (entry < 0) return nullptr;
    CPathFind& pf = CPathFind::getInstance();
    return pf.GetPathNode(pf.GetAdjacentNode(entry));
}

int CPathNode::GetNthAdjacentNodeId(int n) const {
    const int entry = GetNthAdjacentIdx(n);
    return entry < 0 ? -1 : CPathFind::getInstance().GetAdjacentNode(entry);
}

int CPathNode::GetNthPathLink(int n) const {
    const int entry = GetNthAdjacentIdx(n);
    return entry < 0 ? -1 : CPathFind::getInstance().m_aLinkIds[entry];
}

CCarPathLink* CPathNode::GetNthCarPathLink(int n) const { return CPathFind::getInstance().GetCarPathLink(GetNthPathLink(n)); }

int CPathNode::GetIdOfLinkToNode(int id) const {
    for (int n = 0; n < m_nNumLinks; ++n) {
        if (GetNthAdjacentNodeId(n) == id) return GetNthPathLink(n);
    }
    return -1;
}

CCarPathLink* CPathNode::GetCarPathLinkToNode(const CPathNode* other) const {
    if (other == nullptr) return nullptr;
    return CPathFind::getInstance().GetCarPathLink(GetIdOfLinkToNode(other->GetId()));
}

void CPathNode::SetNthPathLink(int n, int id) {
    const int entry = GetNthAdjacentIdx(n);
    // Changes only this node's entry; the entry of the neighbour for the same link keeps its id.
    if (entry >= 0) CPathFind::getInstance().m_aLinkIds[entry] = static_cast<int16_t>(id);
}

// Tries the links in turn from a random one and takes the first usable neighbour that does not
// mean a sharp turn. If only sharp turns are left it takes the gentlest, and if nothing is usable
// it goes back to previous, which may be null.
CPathNode* CPathNode::GetRandomAdjacentNode(CPathNode* previous, CPed* ped) {
    const int links = m_nNumLinks;
    if (links == 0) return nullptr;
    // At a dead end the only neighbour is returned without any test, even if it is previous or
    // switched off, so that a walker can turn round.
    if (links == 1) return GetNthAdjacentNode(0);
    const int first = (base::Random() & 0xFFFF) % links;
    const bool road = IsRoadNode();
    CVector heading;
    // Only road travel has a heading to keep; on the pavement the first usable neighbour wins
    // whatever its angle.
    const bool haveHeading = previous != nullptr && road;
    if (haveHeading) {
        const CVector here = GetCoors(), from = previous->GetCoors();
        heading = PathUnit2D(here.x - from.x, here.y - from.y);
    }
    CPathNode* remembered = nullptr;
    float bestDot = -1.0e11f;
    for (int i = 0; i < links; ++i) {
        const int n = (first + i) % links;
        CPathNode* candidate = GetNthAdjacentNode(n);
        if (candidate == nullptr || candidate == previous || candidate->GetSwitchedOff()) continue;
        if (road) {
            const CCarPathLink* segment = GetNthCarPathLink(n);
            if (segment != nullptr && segment->WrongWayDownOneWayStreet(this)) continue;
        }
        if (PathPointExcluded(ped, candidate->GetCoors())) continue;
        if (!haveHeading) return candidate;
        const CVector here = GetCoors(), there = candidate->GetCoors();
        const float dot = DotProduct(PathUnit2D(there.x - here.x, there.y - here.y), heading);
        // Less than a 100-degree turn.
        if (dot > -0.173648f) return candidate;
        if (dot > bestDot) {
            bestDot = dot;
            remembered = candidate;
        }
    }
    return remembered != nullptr ? remembered : previous;
}

// Picks the neighbour whose direction points most away from the point, comparing directions and
// not distances. Switched-off nodes and one-way streets are not considered here.
CPathNode* CPathNode::GetFurthestNodeFrom(const CVector& point, CPathNode* previous) {
    const int links = m_nNumLinks;
    if (links == 0) return nullptr;
    if (links == 1) return GetNthAdjacentNode(0);
    const CVector here = GetCoors();
    const CVector toPoint = PathUnit2D(point.x - here.x, point.y - here.y);
    CPathNode* best = nullptr;
    // The comparison is strict, so a neighbour lying exactly toward the point (dot 1) is not
    // chosen, and previous is returned if there is no other.
    float bestDot = 1.0f;
    for (int n = 0; n < links; ++n) {
        CPathNode* candidate = GetNthAdjacentNode(n);
        if (candidate == nullptr || candidate == previous) continue;
        const CVector there = candidate->GetCoors();
        const float dot = DotProduct(PathUnit2D(there.x - here.x, there.y - here.y), toPoint);
        if (dot < bestDot) {
            bestDot = dot;
            best = candidate;
        }
    }
    return best != nullptr ? best : previous;
}

// ----- The store

CPathFind::CPathFind() {
    CMemIdScope id(kPathMemId);
    m_aCarPathLinks = new CCarPathLink[kMaxCarPathLinks];
    m_aNodes = new CPathNode[kMaxNodes];
    m_aAdjacentNodes = new uint16_t[kMaxLinkEntries]();
    m_aLinkDists = new uint8_t[kMaxLinkEntries]();
    m_aLinkIds = new int16_t[kMaxLinkEntries];
    // A link id of -1 means no link; zero would name the first road segment.
    std::fill_n(m_aLinkIds, kMaxLinkEntries, static_cast<int16_t>(-1));
    m_aSearchLists = new CPathNode[kNumSearchLists];
}

CPathFind& CPathFind::getInstance() {
    static CPathFind instance;
    return instance;
}

void CPathFind::Clear() {
    std::fill_n(m_aCarPathLinks, kMaxCarPathLinks, CCarPathLink());
    std::fill_n(m_aNodes, kMaxNodes, CPathNode());
    std::fill_n(m_aAdjacentNodes, kMaxLinkEntries, static_cast<uint16_t>(0));
    std::fill_n(m_aLinkDists, kMaxLinkEntries, static_cast<uint8_t>(0));
    std::fill_n(m_aLinkIds, kMaxLinkEntries, static_cast<int16_t>(-1));
    m_nNumNodes = m_nNumCarNodes = m_nNumPedNodes = 0;
    m_nNumCarLinks = m_nNumPedLinks = 0;
    m_nNumLinkEntries = 0;
}

// Empties the entry and link counts and marks every node unvisited, which a search relies on when
// it compares distances. The clear list is allocated on the first call only and kept afterwards.
void CPathFind::Init() {
    MARROWFEN_TRACE("CPathFind::Init");
    CPathFind& pf = getInstance();
    pf.m_nNumNodes = 0;
    pf.m_nNumLinkEntries = 0;
    pf.m_nNumCarLinks = 0;
    pf.m_nNumPedLinks = 0;
    if (apNodesToBeCleared == nullptr) {
        CMemIdScope id(kPathMemId);
        // One slot per node is enough, because a search lists a node only when its distance is
        // still kUnvisited.
        apNodesToBeCleared = new CPathNode*[kMaxNodes]();
    }
    for (int i = 0; i < kMaxNodes; ++i) pf.m_aNodes[i].m_nDistance = kUnvisited;
}

// Reads one area's graph file and passes it to LoadFromData. Each failure found here clears the
// store and prints a message, so the graph of the previous area does not stay in use.
void CPathFind::LoadPathsFromTool(const char* name) {
    MARROWFEN_TRACE("CPathFind::LoadPathsFromTool", name);
    CPathFind& pf = getInstance();
    std::string path = std::string(formats::kGridsFolder) + (name != nullptr ? name : "");
    if (path.size() > 33) path.resize(33);
    FileArchive* archive = FileArchive::Create(path.c_str(), FileArchive::Mode::Read, false);
    if (archive == nullptr) {
        pf.Clear();
        std::fprintf(stderr, "%s: %s; no road or pavement graph\n", path.c_str(), CFileMgr::OpenFailure(path.c_str()).c_str());
        return;
    }
    // Nothing in it: no graph either, said.
    const bool blank = archive->AtEnd();
    formats::GridsData data;
    formats::ReadGrids(*archive, data);
    const bool cut = archive->EndedInBlock();
    // A line left over means a label was not where the reader looked for
    // it (a tab after a count's label, a block out of order): whatever
    // was read of the graphs cannot be trusted.
    const bool leftOver = !cut && !archive->AtEnd();
    FileArchive::Release(archive);
    if (blank) {
        pf.Clear();
        std::fprintf(stderr, "%s: no graph in it; no road or pavement graph\n", path.c_str());
        return;
    }
    if (cut || leftOver) {
        pf.Clear();
        std::fprintf(stderr, "%s: %s; no road or pavement graph\n", path.c_str(),
                     cut ? "cut short inside a block" : "a line the graphs do not have there");
        return;
    }
    pf.LoadFromData(data, path.c_str());
}

bool CPathFind::LoadFromData(const formats::GridsData& data, const char* file) {
    // Cleared before the check, so refused data leaves an empty graph behind.
    Clear();
    const std::string fault = formats::CheckGrids(data);
    if (!fault.empty()) {
        std::fprintf(stderr, "%s: %s; no road or pavement graph\n", file, fault.c_str());
        return false;
    }
    // The counts are set before StoreGraph runs, because it uses the number of road links to
    // offset the pavement's link ids.
    m_nNumCarNodes = data.numCarNodes;
    m_nNumPedNodes = data.numPedNodes;
    m_nNumNodes = m_nNumCarNodes + m_nNumPedNodes;
    m_nNumCarLinks = data.numCarLinks;
    m_nNumPedLinks = data.numPedLinks;

    // The pavement graph is read first but its entries follow the road's.
    m_nNumLinkEntries = static_cast<int16_t>(2 * m_nNumCarLinks);
    StoreGraph(data.ped, m_nNumCarNodes, false);
    m_nNumLinkEntries = 0;
    StoreGraph(data.car, 0, true);
    m_nNumLinkEntries = static_cast<int16_t>(2 * (m_nNumCarLinks + m_nNumPedLinks));

    // Lengths wait until both graphs are stored, since they need the positions and neighbours of
    // both ends. They are cut to whole units and capped at 255: 12.9 becomes 12. Searches add up
    // these rounded values.
    for (int id = 0; id < m_nNumNodes; ++id) {
        const CPathNode& node = m_aNodes[id];
        for (int n = 0; n < node.m_nNumLinks; ++n) {
            const int entry = node.m_nFirstLinkEntry + n;
            const float d = (m_aNodes[GetAdjacentNode(entry)].GetCoors() - node.GetCoors()).Magnitude();
            m_aLinkDists[entry] = static_cast<uint8_t>(std::min(d, 255.0f));
        }
    }
    return true;
}

// Stores one graph in two passes. The nodes go first and claim their runs of entries with the link
// ids; the links then find their two entries by id and write the neighbour into each. Starts at
// m_nNumLinkEntries, which the caller sets, and leaves it just past the last entry used.
void CPathFind::StoreGraph(const formats::GridsGraph& graph, int firstNode, bool road) {
    const int entriesFrom = m_nNumLinkEntries;
    const int linkIdBase = road ? 0 : m_nNumCarLinks;
    for (size_t i = 0; i < graph.nodes.size(); ++i) {
        const formats::GridsNode& in = graph.nodes[i];
        CPathNode& node = m_aNodes[firstNode + static_cast<int>(i)];
        node.m_nX = PathEighths(in.x);
        node.m_nY = PathEighths(in.y);
        node.m_nZ = PathEighths(in.z);
        node.m_nNumLinks = static_cast<uint16_t>(in.numLinks & 15);
        // Runs are handed out in node order without gaps, so a lower node's entries come before a
        // higher node's. The link pass below depends on that.
        node.m_nFirstLinkEntry = m_nNumLinkEntries;
        m_nNumLinkEntries = static_cast<int16_t>(m_nNumLinkEntries + node.m_nNumLinks);
        for (int n = 0; n < node.m_nNumLinks; ++n) {
            m_aLinkIds[node.m_nFirstLinkEntry + n] = static_cast<int16_t>(in.links[static_cast<size_t>(n)] + linkIdBase);
        }
        node.m_nWidth = static_cast<uint8_t>(in.width);
        node.m_bOnDeadEnd = static_cast<uint16_t>(in.onDeadEnd & 1);
        node.m_bSwitchedOff = static_cast<uint16_t>(in.switchedOff & 1);
        node.m_bBetweenLevels = static_cast<uint16_t>(in.betweenLevels & 1);
        node.m_bWaterNode = static_cast<uint16_t>(in.waterNode & 1);
        node.m_bUnderBridge = static_cast<uint16_t>(in.underBridge & 1);
        node.m_nSpeed = static_cast<uint16_t>(in.speed & 3);
        node.m_nDensity = static_cast<uint16_t>(in.density & 15);
    }
    const int entriesEnd = m_nNumLinkEntries;
    for (const formats::GridsLink& in : graph.links) {
        const int id = in.id + linkIdBase;
        // For a link between nodes 4 and 9, the first entry found belongs to 4 and receives 9, the
        // second belongs to 9 and receives 4.
        const int higher = std::max(in.dest, in.src) + firstNode;
        const int lower = std::min(in.dest, in.src) + firstNode;
        // The lower node takes its entries first, so its entry names the
        // higher node and the next one the lower.
        int found = 0;
        for (int entry = entriesFrom; entry < entriesEnd && found < 2; ++entry) {
            if (m_aLinkIds[entry] != id) continue;
            m_aAdjacentNodes[entry] = static_cast<uint16_t>((found == 0 ? higher : lower) & 0x3FFF);
            ++found;
        }
        // Pavement links have only ids and entries; segments with lanes exist for the road alone.
        if (!road) continue;
        CCarPathLink& segment = m_aCarPathLinks[in.id];
        // The file counts lanes relative to SRC; the segment relative to
        // its base, the lower end.
        const bool srcIsBase = in.src < in.dest;
        // For SRC 9 and DEST 4 the base is node 4, so the two counts swap: lanesTo 2 and lanesFrom
        // 1 are stored as 1 lane to the base and 2 from it.
        segment.m_nLanesToBase = static_cast<uint8_t>((srcIsBase ? in.lanesTo : in.lanesFrom) & 7);
        segment.m_nLanesFromBase = static_cast<uint8_t>((srcIsBase ? in.lanesFrom : in.lanesTo) & 7);
        segment.m_nWidth = static_cast<uint8_t>(in.width);
        segment.m_nBaseNode = static_cast<int16_t>(lower);
        const CVector base = m_aNodes[lower].GetCoors(), other = m_aNodes[higher].GetCoors();
        // The segment is placed at the midpoint of its ends, with a direction from the higher node
        // toward the base. Hundredths of a unit vector stay within -100..100 and so fit a signed
        // byte; 0.7071 is stored as 70.
        segment.m_nX = PathEighths((base.x + other.x) * 0.5f);
        segment.m_nY = PathEighths((base.y + other.y) * 0.5f);
        const CVector dir = PathUnit2D(base.x - other.x, base.y - other.y);
        segment.m_nDirX = static_cast<int8_t>(static_cast<int>(dir.x * 100.0f));
        segment.m_nDirY = static_cast<int8_t>(static_cast<int>(dir.y * 100.0f));
    }
}

// Lifts the closures made by scripts and conversations; m_bSwitchedOff, which comes from the data,
// stays as loaded.
void CPathFind::ReInit() {
    CPathFind& pf = getInstance();
    for (int i = 0; i < kMaxNodes; ++i) {
        pf.m_aNodes[i].m_bSwitchedOffByScript = 0;
        pf.m_aNodes[i].m_bSwitchedOffForConversation = 0;
    }
}

// Gives the half-open range of node ids for a type: 0 is the road, any other value the pavement.
// The lower bounds keep the range empty rather than reversed if a count is negative.
void CPathFind::InitFirstAndLastNodeId(int& first, int& end, int type) const {
    const int car = std::max(m_nNumCarNodes, 0);
    const int all = std::max(m_nNumNodes, car);
    first = type == 0 ? 0 : car;
    end = type == 0 ? car : all;
}

CCarPathLink* CPathFind::GetCarPathLink(int id) {
    return id >= 0 && id < m_nNumCarLinks ? &m_aCarPathLinks[id] : nullptr;
}

// Bounded by the array and not by the loaded count, so an id past the last loaded node still gives
// a record.
CPathNode* CPathFind::GetPathNode(int id) { return id >= 0 && id < kMaxNodes ? &m_aNodes[id] : nullptr; }

void CPathFind::SetSwitchedOffInTriggerFromScript(const Trigger* trigger, bool on) {
    if (trigger == nullptr) return;
    for (int i = 0; i < m_nNumNodes; ++i) {
        const CVector p = m_aNodes[i].GetCoors();
        // A true value closes the nodes, false reopens them. The test ignores height, so nodes
        // above and below the trigger are affected as well.
        if (trigger->IsPointWithin2D(CVector2D(p.x, p.y))) m_aNodes[i].m_bSwitchedOffByScript = on ? 1 : 0;
    }
}

void CPathFind::DisableGridsInSphere(const CVector& centre, float radius, bool disable) {
    // Starts after the road nodes: only the pavement is closed, and cars keep their routes through
    // the sphere.
    for (int i = std::max(m_nNumCarNodes, 0); i < m_nNumNodes; ++i) {
        if ((m_aNodes[i].GetCoors() - centre).Magnitude() < radius) {
            m_aNodes[i].m_bSwitchedOffForConversation = disable ? 1 : 0;
        }
    }
}

// ----- Search lists

CPathNode* CPathFind::ListRecord(int code) {
    if (code < 0) return nullptr;
    if (code < kNumSearchLists) return &m_aSearchLists[code];
    return &m_aNodes[code - kNumSearchLists];
}

void CPathFind::AddNodeToList(CPathNode* node, int distance) {
    // The mask works as a remainder only while kNumSearchLists is a power of two. Distances that
    // differ by a multiple of it share a list.
    const int bucket = distance & (kNumSearchLists - 1);
    CPathNode& head = m_aSearchLists[bucket];
    const int code = kNumSearchLists + node->GetId();
    node->SetNext(head.GetNext());
    node->SetPrevious(bucket);
    // The old first node has to be relinked before the head is overwritten, since the head holds
    // the only code that leads to it.
    if (CPathNode* next = ListRecord(head.GetNext())) next->SetPrevious(code);
    head.SetNext(code);
    node->m_nDistance = static_cast<int16_t>(distance);
}

// As each list begins with a head record, taking out the first node needs no special case. The
// node's own links are left as they were.
void CPathFind::RemoveNodeFromList(CPathNode* node) {
    if (CPathNode* previous = ListRecord(node->GetPrevious())) previous->SetNext(node->GetNext());
    if (CPathNode* next = ListRecord(node->GetNext())) next->SetPrevious(node->GetPrevious());
}

// Spreads outward from the target until it reaches the start, so each distance is the remaining
// way to the target, and the route is then read off forward from the start. The nodes wait in
// lists sorted by distance. When there is no route, *length is 0 and the distance is kNoRoute;
// when both ends are the same node, both are 0.
void CPathFind::DoPathSearch(uint8_t type, CVector startPos, int startId, CVector targetPos, CPathNode** route,
                             int16_t* length, int16_t maxLength, CVehicle* vehicle, float* distance, float range,
                             int targetId) {
    auto none = [&](float d) {
        *length = 0;
        if (distance != nullptr) *distance = d;
    };
    CPed* driver = vehicle != nullptr ? vehicle->m_seatList.GetOccupant(0) : nullptr;
    // An id of 0 or more is used directly; otherwise the nearest suitable node is looked up. Only
    // the target is held to range, while the start may be much farther from its position.
    CPathNode* target = targetId >= 0 ? GetPathNode(targetId)
                                      : FindNodeClosestToCoors(driver, targetPos, type, range, false, false, false, false);
    CPathNode* start = startId >= 0 ? GetPathNode(startId)
                                    : FindNodeClosestToCoors(driver, startPos, type, 999999.875f, false, false, false,
                                                             false);
    if (target == nullptr || start == nullptr) return none(kNoRoute);
    if (start == target) return none(0.0f);
    const CVector gap = start->GetCoors() - target->GetCoors();
    // Compares squares: ends more than 1000 units apart horizontally are given up without a
    // search.
    if (gap.Magnitude2DSqr() > 1000000.0f) return none(kNoRoute);

    for (int b = 0; b < kNumSearchLists; ++b) {
        m_aSearchLists[b].SetPrevious(-1);
        m_aSearchLists[b].SetNext(-1);
    }
    int toClear = 0;
    AddNodeToList(target, 0);
    apNodesToBeCleared[toClear++] = target;
    auto resetDistances = [&] {
        // Every touched node goes back to kUnvisited, on success as well as on failure. A distance
        // left over would make the next search take that node for one already reached.
        for (int i = 0; i < toClear; ++i) apNodesToBeCleared[i]->m_nDistance = kUnvisited;
    };

    bool startFound = false;
    while (!startFound) {
        int added = 0;
        for (int b = 0; b < kNumSearchLists && !startFound; ++b) {
            CPathNode* node = ListRecord(m_aSearchLists[b].GetNext());
            while (node != nullptr) {
                if (node == start) startFound = true;
                for (int n = 0; n < node->m_nNumLinks; ++n) {
                    const int entry = node->m_nFirstLinkEntry + n;
                    CPathNode* other = &m_aNodes[GetAdjacentNode(entry)];
                    if (type == 0) {
                        const CCarPathLink* segment = GetCarPathLink(m_aLinkIds[entry]);
                        // The spread runs against the traffic: the car will drive from other to
                        // node, so at least one lane has to leave other.
                        if (segment != nullptr && segment->WrongWayDownOneWayStreet(other)) continue;
                    }
                    const int candidate = node->m_nDistance + m_aLinkDists[entry];
                    // Beyond what a distance holds counts as out of reach.
                    if (candidate >= other->m_nDistance || candidate >= kUnvisited) continue;
                    // A node with a distance is moved to the list of its shorter one; a new node
                    // is noted for the reset first.
                    if (other->m_nDistance != kUnvisited) {
                        RemoveNodeFromList(other);
                    } else if (toClear < kMaxNodes) {
                        apNodesToBeCleared[toClear++] = other;
                    }
                    AddNodeToList(other, candidate);
                    ++added;
                }
                // Read only after the neighbours are done, because one of them may have been the
                // next node in this list and been moved elsewhere.
                CPathNode* next = ListRecord(node->GetNext());
                RemoveNodeFromList(node);
                node = next;
            }
        }
        // A whole sweep that added nothing has emptied the lists, so the start cannot be reached.
        if (!startFound && added == 0) {
            resetDistances();
            return none(kNoRoute);
        }
    }

    *length = 0;
    // Reported for the whole way, even if maxLength cuts the route short below.
    if (distance != nullptr) *distance = static_cast<float>(start->m_nDistance);
    CPathNode* current = start;
    if (maxLength > 0) route[(*length)++] = start;
    while (*length < maxLength && current != target) {
        CPathNode* previous = nullptr;
        for (int n = 0; n < current->m_nNumLinks && previous == nullptr; ++n) {
            const int entry = current->m_nFirstLinkEntry + n;
            CPathNode* other = &m_aNodes[GetAdjacentNode(entry)];
            // A neighbour on the shortest way is nearer the target by exactly the link's length:
            // from distance 30 over a link of 12, the next node is the one at 18. This needs the
            // distances still in place, so they are reset only after the walk.
            if (other->m_nDistance == current->m_nDistance - m_aLinkDists[entry]) previous = other;
        }
        if (previous == nullptr) break;
        current = previous;
        route[(*length)++] = current;
    }
    resetDistances();
}

// Drops the first node when the position lies between the first two, so that a vehicle does not
// turn back to reach it. At (5,0) with nodes at (0,0) and (10,0) the product is -25 and the route
// begins at the second node.
void CPathFind::RemoveBadStartNode(const CVector& position, CPathNode** route, int16_t* length) {
    if (*length < 2) return;
    const CVector a = route[0]->GetCoors() - position, b = route[1]->GetCoors() - position;
    if (a.x * b.x + a.y * b.y >= 0.0f) return;
    for (int i = 1; i < *length; ++i) route[i - 1] = route[i];
    --*length;
}

// ----- Node queries

CPathNode* CPathFind::FindNodeClosestToCoors(CPed* ped, CVector position, uint8_t type, float maxDistance,
                                             bool allowSwitchedOff, bool allowBetweenLevels, bool, bool water) {
    int first = 0, end = 0;
    InitFirstAndLastNodeId(first, end, type);
    CPathNode* best = nullptr;
    // Also the upper limit of the search: a node at 10000 or more is not found even with a larger
    // maxDistance.
    float bestDistance = 10000.0f;
    for (int i = first; i < end; ++i) {
        CPathNode& node = m_aNodes[i];
        if (!PathNodeSuitable(node, allowSwitchedOff, allowBetweenLevels, water)) continue;
        const CVector p = node.GetCoors();
        const float d = PathManhattan(p, position);
        // The world is queried only for a node that would beat the best so far. On equal distance
        // the lower id stays.
        if (!(d < bestDistance) || !PathNodeFreeFor(ped, p)) continue;
        bestDistance = d;
        best = &node;
    }
    return bestDistance < maxDistance ? best : nullptr;
}

CPathNode* CPathFind::FindNodeClosestToCoors(CPed* ped, CVector position, CVector direction, float halfAngle,
                                             uint8_t type, float maxDistance, bool allowSwitchedOff,
                                             bool allowBetweenLevels, bool, bool water) {
    // Without a direction there is no cone to search in, and null is returned.
    if (direction.MagnitudeSqr() < 0.000001f) return nullptr;
    const float cosLimit = std::cos(halfAngle);
    int first = 0, end = 0;
    InitFirstAndLastNodeId(first, end, type);
    CPathNode* best = nullptr;
    float bestDistance = maxDistance;
    for (int i = first; i < end; ++i) {
        CPathNode& node = m_aNodes[i];
        if (!PathNodeSuitable(node, allowSwitchedOff, allowBetweenLevels, water)) continue;
        const CVector p = node.GetCoors();
        if (DotProduct(p - position, direction) < cosLimit) continue;
        const float d = PathManhattan(p, position);
        // Here maxDistance is the starting limit and is itself allowed, and on equal distance the
        // later node replaces the earlier, unlike in the search without a direction.
        if (d > bestDistance || !PathNodeFreeFor(ped, p)) continue;
        bestDistance = d;
        best = &node;
    }
    return best;
}

// Nearest node with a penalty for lying off the wanted direction. It looks at distance and
// direction only, so a switched-off node can be returned.
CPathNode* CPathFind::FindNodeClosestToCoorsFavourDirection(CVector position, uint8_t type, float dirX, float dirY) {
    const CVector heading = PathUnit2D(dirX, dirY);
    int first = 0, end = 0;
    InitFirstAndLastNodeId(first, end, type);
    CPathNode* best = nullptr;
    float bestScore = 10000.0f;
    for (int i = first; i < end; ++i) {
        const CVector p = m_aNodes[i].GetCoors();
        const float d = PathManhattan(p, position);
        // The penalty is never negative, so a node whose distance alone is no better can be
        // dropped early.
        if (!(d < bestScore)) continue;
        const CVector toNode = PathUnit2D(p.x - position.x, p.y - position.y);
        // A node right at the position lies in every direction.
        const float cosine = toNode.Magnitude2DSqr() > 0.0f ? DotProduct(toNode, heading) : 1.0f;
        // Adds nothing straight ahead, 20 to the side and 40 behind: a node 30 away behind scores
        // 70 and loses to one 60 away in front.
        const float score = d + 20.0f * (1.0f - cosine);
        if (score < bestScore) {
            bestScore = score;
            best = &m_aNodes[i];
        }
    }
    return best;
}

// Collects nodes in id order, not by distance, and stops when the array is full, so nearer nodes
// may be left out. Unused slots are null. With a capacity of 0 or less neither out nor count is
// written.
void CPathFind::FindNodesWithinRange(const CVector& position, float outer, float inner, float maxHeight,
                                     uint8_t type, int capacity, CPathNode** out, int& count) {
    if (capacity <= 0) return;
    std::fill_n(out, capacity, nullptr);
    count = 0;
    int first = 0, end = 0;
    InitFirstAndLastNodeId(first, end, type);
    for (int i = first; i < end && count < capacity; ++i) {
        const CVector d = m_aNodes[i].GetCoors() - position;
        const float distance = d.Magnitude2D();
        if (distance < inner || distance > outer || !(std::fabs(d.z) < maxHeight)) continue;
        out[count++] = &m_aNodes[i];
    }
}

// Adds up lane length around the point and divides it by a fixed 2500. Nodes are taken from a
// square reaching 80 units each way, and a link counts once for each end inside it. A link of 100
// with one lane each way and both ends inside gives 400 / 2500 = 0.16.
float CPathFind::CalcRoadDensity(float x, float y) {
    float sum = 0.0f;
    for (int i = 0; i < std::max(m_nNumCarNodes, 0); ++i) {
        const CPathNode& node = m_aNodes[i];
        const CVector p = node.GetCoors();
        if (!(std::fabs(p.x - x) < 80.0f && std::fabs(p.y - y) < 80.0f) || node.m_nNumLinks == 0) continue;
        for (int n = 0; n < node.m_nNumLinks; ++n) {
            const int entry = node.m_nFirstLinkEntry + n;
            const CCarPathLink* segment = GetCarPathLink(m_aLinkIds[entry]);
            if (segment == nullptr) continue;
            const float length = (m_aNodes[GetAdjacentNode(entry)].GetCoors() - p).Magnitude2D();
            sum += length * segment->m_nLanesToBase + length * segment->m_nLanesFromBase;
        }
    }
    return sum / 2500.0f;
}

// Turns a 16-bit value into a fixed point in a disc around the node, so the same value gives the
// same spot each time. The low byte is the angle and the high byte the radius; the square root
// spreads the points evenly instead of crowding the centre. For 0xFF40 and m_nWidth 20 that is a
// quarter turn at the full 2 units.
CVector CPathFind::TakeWidthIntoAccountForWandering(const CPathNode* node, uint16_t value) {
    const float angle = 2.0f * 3.14159265f * static_cast<float>(value & 0xFF) / 256.0f;
    const float radius = 0.1f * node->m_nWidth * std::sqrt(static_cast<float>(value >> 8) / 255.0f);
    const CVector p = node->GetCoors();
    return CVector(p.x + radius * std::cos(angle), p.y + radius * std::sin(angle), p.z);
}

CVector CPathFind::GetBikeLaneOffset(const CPathNode* node, const CPathNode* other) {
    if (node == nullptr || other == nullptr) return CVector(0.0f, 0.0f, 0.0f);
    const CCarPathLink* segment = other->GetCarPathLinkToNode(node);
    if (segment == nullptr) return CVector(0.0f, 0.0f, 0.0f);
    CVector along = node->GetCoors() - other->GetCoors();
    along.Normalize();
    // The cross product with up points to the right of the way from other to node.
    const CVector side = CrossProduct(along, CVector(0.0f, 0.0f, 1.0f));
    if (segment->m_nLanesToBase + segment->m_nLanesFromBase <= 1) return side * 2.25f;
    // This comes to 0.75 units per lane leaving the base, so two such lanes give 1.5.
    return side * (0.15f * 5.0f * static_cast<float>(segment->m_nLanesFromBase));
}

// Looks for a road link that crosses a circle around the centre and gives the crossing point, with
// the nodes on both sides in driving order. It starts at a random node and tries at most 500, so
// false does not prove that no such link exists.
bool CPathFind::GenerateCarCreationCoors(const CVector& centre, const CVector& forward, float radius,
                                         float dotLimit, bool ahead, CVector* position, CPathNode** nodeOut,
                                         CPathNode** nextOut, float* fraction, bool allowSwitchedOff,
                                         bool testLinkDirection) {
    const int roadNodes = std::max(m_nNumCarNodes, 0);
    if (roadNodes == 0) return false;
    // Skips nodes too far out to matter. The fixed margin of 70 decides up to a radius of 100;
    // beyond that the factor 1.7 is larger.
    const float searchRadius = std::max(radius + 70.0f, 1.7f * radius);
    const int startNode = (base::Random() & 0xFFFF) % roadNodes;
    const CVector forward2D = PathUnit2D(forward.x, forward.y);
    int id = startNode;
    for (int visited = 0; visited < 500; ++visited) {
        id = (id + 1) % roadNodes;
        if (id == startNode) return false;  // every node seen
        CPathNode& node = m_aNodes[id];
        if ((!allowSwitchedOff && node.GetSwitchedOff()) || node.m_nNumLinks < 2) continue;
        const CVector p = node.GetCoors();
        const float nodeDistance = (p - centre).Magnitude2D();
        if (nodeDistance > searchRadius) continue;
        for (int n = 0; n < node.m_nNumLinks; ++n) {
            CPathNode* other = node.GetNthAdjacentNode(n);
            if (other == nullptr || (!allowSwitchedOff && other->GetSwitchedOff()) || other->m_nNumLinks < 2) continue;
            const CCarPathLink* segment = node.GetNthCarPathLink(n);
            if (segment != nullptr && segment->WrongWayDownOneWayStreet(&node)) continue;
            const float r = node.m_bWaterNode ? 1.5f * radius : radius;
            const CVector q = other->GetCoors();
            const float a = nodeDistance - r;
            const float b = (q - centre).Magnitude2D() - r;
            // The signs differ only when one end is inside the circle and the other outside.
            if (!(a * b < 0.0f)) continue;
            // Share of the way from node to other, taken from the distances: at radius 100 with
            // ends at 90 and 130, f is 10 / 40 = 0.25. The point lies on the circle or slightly
            // inside it. *fraction may be written for a link that is rejected afterwards.
            const float f = std::fabs(a) / (std::fabs(a) + std::fabs(b));
            if (fraction != nullptr) *fraction = f;
            const CVector point = f * q + (1.0f - f) * p;
            const CVector fromCentre = PathUnit2D(point.x - centre.x, point.y - centre.y);
            float dot = 0.0f;
            if (testLinkDirection) {
                dot = DotProduct(fromCentre, PathUnit2D(q.x - p.x, q.y - p.y));
            } else {
                // Water nodes use a circle 1.5 times as large, so their point can lie beyond
                // radius; that ends the whole search, not just this link.
                if ((point - centre).Magnitude2D() > radius) return false;
                dot = DotProduct(fromCentre, forward2D);
            }
            if (ahead ? !(dot > dotLimit) : !(dot <= dotLimit)) continue;
            if (nodeOut != nullptr) *nodeOut = &node;
            if (nextOut != nullptr) *nextOut = other;
            if (position != nullptr) *position = point;
            return true;
        }
    }
    return false;
}

// Picks one candidate node at random, then a free point on one of its links. Each cause of failure
// has its own negative code in error, which is left alone on success; the centre and radius are
// not used.
bool CPathFind::GeneratePedCreationCoors(const CVector&, float, int tries, CVector* position, int& error,
                                         CPathNode** candidates, int count, PedPointFilter filter, void* user,
                                         bool requireWalkable, CPathNode** nodeOut) {
    if (m_nNumPedNodes <= 0) {
        error = -2;
        return false;
    }
    if (candidates == nullptr || count <= 0) {
        error = -3;
        return false;
    }
    // The draw is scaled to an index from 0 to count-1, in 64 bits because the product would
    // overflow an int.
    CPathNode* node = candidates[static_cast<int64_t>(base::Random()) * count / 0x80000000LL];
    if (node == nullptr) {
        error = -4;
        return false;
    }
    if (node->GetSwitchedOff()) {
        error = -5;
        return false;
    }
    const int links = node->m_nNumLinks;
    if (links == 0) {
        error = -6;
        return false;
    }
    const int first = static_cast<int>(static_cast<int64_t>(base::Random()) * links / 0x80000000LL);
    const CVector from = node->GetCoors();
    for (int i = 0; i < links; ++i) {
        const int n = (first + i) % links;
        const int entry = node->GetNthAdjacentIdx(n);
        // Links that cross a road are passed over, so no ped is created on a crossing.
        if (GetAdjacentNode_CrossesRoad(entry)) continue;
        CPathNode* other = node->GetNthAdjacentNode(n);
        if (other == nullptr || other->GetSwitchedOff() || !LinkHasRoomForPed(node, other)) continue;
        // Set to the far end before a point is accepted, so it may have changed even when the
        // result is false.
        if (nodeOut != nullptr) *nodeOut = other;
        const CVector along = other->GetCoors() - from;
        float t = base::RandomReal();
        // The tries are spread evenly over the link from a random start, wrapping at its end: 4
        // tries from 0.6 test 0.6, 0.85, 0.1 and 0.35. With 0 tries no point is tested and the
        // result is -1.
        const float step = tries > 0 ? 1.0f / static_cast<float>(tries) : 1.0f;
        for (int k = 0; k < tries; ++k) {
            if (t >= 1.0f) t -= 1.0f;
            const CVector point = from + t * along;
            t += step;
            if (requireWalkable && !PathPointOnWalkableMesh(point)) continue;
            if (!CWorld::IsPointClearOfVehiclesAndObjects(point, 1.0f, 2, nullptr)) continue;
            if (filter != nullptr && !filter(point, user)) continue;
            if (position != nullptr) *position = point;
            return true;
        }
    }
    error = -1;
    return false;
}
