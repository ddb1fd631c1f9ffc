// The race's set-up, roster and node lists, how markers step and nodes are
// passed, ranking, split times, finishing, the queries and the frame.
#include "game/minigames/race/Race.h"

#include <algorithm>
#include <cmath>

#include "base/Rect.h"
#include "base/Timer.h"
#include "base/Trace.h"
#include "game/ai/PathManager.h"
#include "game/audio/SfxAudioManager.h"
#include "game/camera/CameraManager.h"
#include "game/collision/ColModel.h"
#include "game/hud/Font.h"
#include "game/hud/HUDRacing.h"
#include "game/hud/Hud.h"
#include "game/hud/radar/HUDRadar.h"
#include "game/minigames/race/RaceHelpers.h"
#include "game/peds/Ped.h"
#include "game/peds/PedFlags.h"
#include "game/progress/PlayerInfo.h"
#include "game/vehicles/Vehicle.h"
#include "game/world/World.h"

namespace {

constexpr float kProgressPassBound = 306.25f;  // 17.5 units, squared
constexpr int kProgressCheckpointSound = 28;     // "Generic_Pickup"
constexpr uint32_t kProgressWrongWayMs = 2000;

// Height is left out, so a racer in the air above a node counts as near it. The result is squared
// and has to be compared with squared bounds, such as 36 for 6 units.
float ProgressFlat2(const CVector& a, const CVector& b) {
    const float dx = a.x - b.x, dy = a.y - b.y;
    return dx * dx + dy * dy;
}

// Null when the slot is empty or holds another component, so each caller tests it before use.
HUDRacing* ProgressHud() { return dynamic_cast<HUDRacing*>(CHud::m_HUDComponentPtrArray[HUDComponentEnum::RACING_HUD]); }

}  // namespace

// ---- Markers ----

bool CRacerNodeInfo::operator<(const CRacerNodeInfo& o) const {
    // The lap decides first, then the node. Node numbers of different paths do not compare, so a
    // marker on a route counts as the node where the route rejoins: on a route that rejoins at 9
    // it ranks after a marker at path node 7 of the same lap.
    if (m_nLap != o.m_nLap) return m_nLap < o.m_nLap;
    if (m_pRoute == o.m_pRoute) return m_nNode < o.m_nNode;
    const int mine = m_pRoute != nullptr ? m_pRoute->m_nToNode : m_nNode;
    const int theirs = o.m_pRoute != nullptr ? o.m_pRoute->m_nToNode : o.m_nNode;
    return mine < theirs;
}

// A marker's node number is an index into this path: the route's while it is on one, otherwise the
// race's own.
int CRacerNodeInfo::GetPathId(const CRace& race) const {
    return m_pRoute != nullptr ? m_pRoute->m_nPathId : race.m_nPathId;
}

// True at the last node of every lap, not just the final one. A marker on a route is never at the
// finish, whatever its node number.
bool CRacerNodeInfo::IsNextNodeFinishLine(const CRace& race) const {
    return m_pRoute == nullptr && m_nNode >= race.NumNodes() - 1;
}

bool CRacerInfo::IsPlayer() const {
    const CPed* ped = m_pPed.Get();
    // The null test matters: without it an emptied handle would match when there is no player ped.
    return ped != nullptr && ped == FindPlayerPed();
}

// Moves the given marker one node on, in place; it may be a copy rather than the racer's own. On a
// path of 10 nodes, node 9 of lap 0 becomes node 0 of lap 1. On a route of 4 nodes that rejoins at
// 7, route node 3 becomes path node 7 of the same lap.
void CRacerInfo::IncRaceNode(CRacerNodeInfo* m, bool probe) {
    if (m_pRace == nullptr || m == nullptr) return;
    // A racer out of sight does not advance onto ground that is not loaded.
    if (probe && !IsPlayer() && !racehelp::GroundBelow(GetNextNodePos(), 20.0f, 120.0f)) return;
    ++m->m_nNode;
    if (m->m_nNode < m_pRace->NodesOfPath(m->GetPathId(*m_pRace))) return;
    if (m->m_pRoute != nullptr) {
        // The rejoin node is read through the route pointer, so this has to come before the
        // pointer is cleared. Leaving a route does not raise the lap.
        m->m_nNode = m->m_pRoute->m_nToNode;
        m->m_pRoute = nullptr;
    } else {
        m->m_nNode = 0;
        ++m->m_nLap;
    }
}

void CRacerInfo::IncRaceNode(bool takeRoutes, bool probe) {
    if (m_pRace == nullptr) return;
    if (IsPlayer()) {
        // The player never follows a route and only heads for checkpoints.
        IncRaceNode(&m_Node, probe);
        IncRaceNodeUntilHighlighted(&m_Node);
        return;
    }
    // For the other racers a route that is taken replaces the step: when TakeShortCut answers
    // true, the marker is not moved on again here.
    JumpIfRequired();
    if (takeRoutes && TakeShortCut()) return;
    IncRaceNode(&m_Node, probe);
}

// Leaves the marker alone when it already stands on a highlighted node. A caller that wants the
// following checkpoint therefore steps once first, as IncRaceNode does for the player.
void CRacerInfo::IncRaceNodeUntilHighlighted(CRacerNodeInfo* m) {
    if (m_pRace == nullptr || m_pRace->NumNodes() == 0) return;
    // Every lap ends at the highlighted finish node, so this is bounded;
    // the cap only guards a route whose rejoin node is not on the path.
    for (int guard = 0; guard < 4 * m_pRace->NumNodes() + 4096; ++guard) {
        if (m->m_pRoute == nullptr) {
            // On the race path the finish is always a checkpoint, so the
            // next one comes before the lap ends.
            if (const int next = m_pRace->NextHighlighted(m->m_nNode); next >= 0) {
                m->m_nNode = next;
                return;
            }
        }
        // Reached while the marker is on a route, whose nodes are stepped one at a time until it
        // rejoins the race path and the lookup above can answer.
        IncRaceNode(m, false);
    }
}

void CRacerInfo::InitRaceNode() {
    // The player's marker has to stand on a checkpoint before the first pass test. Node 0 is kept
    // if it is highlighted, otherwise the marker moves to the next one that is.
    if (IsPlayer()) IncRaceNodeUntilHighlighted(&m_Node);
}

CVector CRacerInfo::GetPrevNodePos() const {
    return m_pRace != nullptr ? m_pRace->PrevNodePosition(m_Node) : CVector(0.0f, 0.0f, 0.0f);
}

CVector CRacerInfo::GetNextNodePos() const {
    return m_pRace != nullptr ? m_pRace->NextNodePosition(m_Node) : CVector(0.0f, 0.0f, 0.0f);
}

// ---- Life ----

CRace::CRace() {
    m_Category = kOther;
    m_Name = RACE;
    m_bTransitionScreenActive = false;
}

CRace::~CRace() {
    DestroySplashScreen();
    if (m_bFontLoaded) CFont::UnloadFont(kArcadeFont);
    if (m_aBlips[0] != -1) HUDRadar::ClearBlip(m_aBlips[0]);
    KillCheckpointEffects();
    for (EffectProxySetLocation& e : m_aBarrierEffects) e.KillEffect();
    for (EffectProxySetLocation& e : m_aBoostEffects) e.KillEffect();
    for (CRacerInfo& r : m_Racers) {
        // Undoes what AddRacer set; without it the peds would go on ignoring attacks after the
        // race is gone.
        if (CPed* ped = r.m_pPed.Get()) ped->m_PedFlags.Set(kPedFlagIgnoreAttacks, false);
        r.m_pPed = nullptr;
    }
    m_Racers.clear();
    m_Timing.clear();
}

void CRace::SetArcade() {
    m_bArcade = true;
    // Loaded once however often this is called, to match the single unload in the destructor.
    if (!m_bFontLoaded) CFont::LoadFont(kArcadeFont);
    m_bFontLoaded = true;
}

// Builds the course in an order that later steps depend on: the node list, then the frames worked
// out from it, then the checkpoint masks sized to it, then the finish as first checkpoint, then
// the split times, and last the player as a racer. A path that is not found leaves a race with no
// nodes, which the progress code tests for.
void CRace::Create(int pathId, int numLaps, int numOpponents, bool arcade) {
    MARROWFEN_TRACE("CRace::Create", pathId, numLaps, numOpponents);
    if (arcade) SetArcade();
    m_nPathId = pathId;
    m_nNumLaps = numLaps;
    m_bArcade = arcade || m_bArcade;
    m_aBlips[0] = -1;
    // The number of racers planned, player included, not the number added so far; a negative count
    // of opponents gives 1. StartRace lowers it to the roster's size if fewer were added.
    m_nNumRacers = std::max(0, numOpponents) + 1;
    m_Racers.reserve(static_cast<size_t>(m_nNumRacers));
    m_nLastSortTime = CTimer::m_snTimeInMilliseconds;

    // The path's points are kept as they stand now, so a race keeps its
    // course whatever happens to the path's owner later.
    m_PathNodes.clear();
    m_PathPointIds.clear();
    if (const Path* path = PathManager::GetPath(pathId)) {
        const int n = path->Size();
        for (int i = 0; i < n; ++i) {
            const WorldPathPoint* p = path->GetPoint(i);
            // A missing point still takes a place, at the origin and with id -1, so node numbers
            // stay equal to the path's point indexes.
            m_PathNodes.push_back(p != nullptr ? p->m_vecPosition : CVector(0.0f, 0.0f, 0.0f));
            m_PathPointIds.push_back(p != nullptr ? p->m_nId : -1);
        }
    }
    const int n = NumNodes();
    m_NodeFrames.assign(static_cast<size_t>(n), NodeFrame{});
    for (int i = 0; i < n; ++i) {
        NodeFrame& f = m_NodeFrames[static_cast<size_t>(i)];
        // With no route the neighbours wrap around the circuit: node 0 has the last node before
        // it, and the last node has node 0 after it. UpdateRacerNode reads these directions
        // instead of working them out for each test.
        const CRacerNodeInfo at{i, 0, nullptr};
        f.pos = NodePosition(at);
        f.prev = PrevNodePosition(at);
        f.next = NextNodePosition(at);
        f.fromPrev = racehelp::Unit(f.pos - f.prev);
        f.toPrev = racehelp::Unit(f.prev - f.pos);
        f.toNext = racehelp::Unit(f.next - f.pos);
        f.segment = (f.pos - f.prev).Magnitude();
    }
    m_HighlightNodes.clear();
    m_BottleneckNodes.clear();
    // The masks have to be sized before the first InsertSorted, which leaves a node outside them
    // unmarked.
    m_HighlightMask.assign(static_cast<size_t>(n), 0);
    m_BottleneckMask.assign(static_cast<size_t>(n), 0);
    m_HighlightNodes.reserve(static_cast<size_t>(n));
    m_BottleneckNodes.reserve(static_cast<size_t>(n));
    // The last node is a checkpoint in every race with nodes. That is what lets NextHighlighted
    // find an answer from any node of the path, and what bounds the stepping to the next
    // checkpoint.
    if (n > 0) InsertSorted(m_HighlightNodes, n - 1);
    m_Timing.assign(static_cast<size_t>(n), TimingInfo{});
    AddRacer(FindPlayerPed());
}

// Appends a record for the ped and points it back at this race. The planned number of racers is
// not changed here, and a null ped is ignored.
void CRace::AddRacer(CPed* ped) {
    if (ped == nullptr) return;
    ped->m_PedFlags.Set(kPedFlagIgnoreAttacks, true);
    ped->m_flags.Set(EF_ALWAYS_ANIMATE, true);
    CRacerInfo record;
    record.m_pPed = ped;
    record.m_pRace = this;
    m_Racers.push_back(record);
}

void CRace::RemoveRacer(CPed* ped) {
    const int id = GetRacerId(ped);
    if (id < 0) return;
    // The index is also the place in the race, so erasing a record moves everyone behind it up by
    // one.
    CRacerInfo& record = m_Racers[static_cast<size_t>(id)];
    if (CPed* held = record.m_pPed.Get()) held->m_PedFlags.Set(kPedFlagIgnoreAttacks, false);
    record.m_pPed = nullptr;
    m_Racers.erase(m_Racers.begin() + id);
    // A racer dropped from a running race is no longer waited for, so the
    // race can still finish.
    if (m_bStarted) {
        // Finishers fill the front of the list, so an index below the count means this racer had
        // finished. With 6 racers and 2 finished, removing index 1 leaves 5 racers and 1 finished.
        if (id < m_nNumFinished) --m_nNumFinished;
        m_nNumRacers = std::max(0, m_nNumRacers - 1);
    }
}

// Copies a route's points as Create does for the race path, once for each path id. The race path
// itself is skipped because PositionsOf answers it from m_PathNodes. A path that is not found is
// stored empty, so it counts no nodes and the first step along it rejoins the race.
void CRace::CacheRoutePath(int pathId) {
    if (pathId == m_nPathId) return;
    for (const PathNodes& cached : m_RoutePaths)
        if (cached.pathId == pathId) return;
    PathNodes cached;
    cached.pathId = pathId;
    if (const Path* path = PathManager::GetPath(pathId)) {
        for (int i = 0; i < path->Size(); ++i) {
            const WorldPathPoint* p = path->GetPoint(i);
            cached.positions.push_back(p != nullptr ? p->m_vecPosition : CVector(0.0f, 0.0f, 0.0f));
        }
    }
    m_RoutePaths.push_back(std::move(cached));
}

// The from and to nodes are numbers on the race path, while the route's own points belong to
// pathId. Routes are kept in a deque, so pointers already given out stay good when another is
// added at the end.
void CRace::AddShortcut(int pathId, int fromNode, int toNode) {
    CacheRoutePath(pathId);
    m_Shortcuts.push_back(CAlternativeRoute{pathId, fromNode, toNode});
}

void CRace::AddJump(int pathId, int fromNode, int toNode) {
    CacheRoutePath(pathId);
    m_Jumps.push_back(CAlternativeRoute{pathId, fromNode, toNode});
}

const CAlternativeRoute* CRace::GetShortcutRoute(unsigned i) const {
    return i < m_Shortcuts.size() ? &m_Shortcuts[i] : nullptr;
}

const CAlternativeRoute* CRace::GetJumpRoute(unsigned i) const { return i < m_Jumps.size() ? &m_Jumps[i] : nullptr; }

void CRace::AddJumpNode(int pathId, int node) {
    const CJumpNode jump{pathId, node};
    // The same node of the same path is kept once, however often it is added.
    if (std::find(m_JumpNodes.begin(), m_JumpNodes.end(), jump) == m_JumpNodes.end()) m_JumpNodes.push_back(jump);
}

// Keeps the list ascending and free of duplicates, and sets the matching mask so that membership
// is a single lookup. The mask is chosen by the list's address: pass only m_HighlightNodes or
// m_BottleneckNodes, since any other list would mark bottlenecks.
void CRace::InsertSorted(std::vector<int>& list, int node) const {
    const auto at = std::lower_bound(list.begin(), list.end(), node);
    if (at != list.end() && *at == node) return;
    list.insert(at, node);
    std::vector<uint8_t>& mask = &list == &m_HighlightNodes ? const_cast<std::vector<uint8_t>&>(m_HighlightMask)
                                                             : const_cast<std::vector<uint8_t>&>(m_BottleneckMask);
    if (node >= 0 && node < static_cast<int>(mask.size())) mask[static_cast<size_t>(node)] = 1;
    // The checkpoint tables are out of date from here and are rebuilt at the next query. A
    // duplicate returns earlier and leaves them standing.
    m_bCheckpointsIndexed = false;
}

// Rebuilds on demand the three tables behind NextHighlighted and CheckpointDistance: the next
// checkpoint from each node, each checkpoint's place in the list, and the flat distance run up to
// each checkpoint.
void CRace::IndexCheckpoints() const {
    if (m_bCheckpointsIndexed) return;
    m_bCheckpointsIndexed = true;
    const int n = NumNodes();
    m_NextHighlight.assign(static_cast<size_t>(n), -1);
    m_HighlightPlace.assign(static_cast<size_t>(n), -1);
    // Walking backwards carries the nearest checkpoint at or after each node. With 6 nodes and
    // checkpoints 2 and 5 the table reads 2, 2, 2, 5, 5, 5.
    for (int i = n - 1, next = -1; i >= 0; --i) {
        if (IsHighlighted(i)) next = i;
        m_NextHighlight[static_cast<size_t>(i)] = next;
    }
    const size_t m = m_HighlightNodes.size();
    m_HighlightRun.assign(m + 1, 0.0f);
    for (size_t j = 0; j < m; ++j) {
        const int node = m_HighlightNodes[j];
        if (node >= 0 && node < n) m_HighlightPlace[static_cast<size_t>(node)] = static_cast<int>(j);
        // The modulo joins the last checkpoint to the first, so the extra entry at the end of the
        // run is the length of a whole lap.
        const CVector a = NodeAt(m_nPathId, node), b = NodeAt(m_nPathId, m_HighlightNodes[(j + 1) % m]);
        m_HighlightRun[j + 1] = m_HighlightRun[j] + std::sqrt(ProgressFlat2(a, b));
    }
}

int CRace::NextHighlighted(int node) const {
    IndexCheckpoints();
    return node >= 0 && node < NumNodes() ? m_NextHighlight[static_cast<size_t>(node)] : -1;
}

// Distance along the checkpoints from one marker to another, negative when the target is behind.
// If checkpoints 2 and 5 lie 100 apart and the way back from 5 to 2 is 60, the run is 0, 100, 160;
// from node 5 of lap 0 to node 2 of lap 1 it gives 160 + 0 - 100 = 60. A marker that is not on a
// checkpoint gives 0.
float CRace::CheckpointDistance(const CRacerNodeInfo& from, const CRacerNodeInfo& to) const {
    IndexCheckpoints();
    const auto place = [&](const CRacerNodeInfo& m) {
        return m.m_nNode >= 0 && m.m_nNode < NumNodes() ? m_HighlightPlace[static_cast<size_t>(m.m_nNode)] : -1;
    };
    const int a = place(from), b = place(to);
    if (a < 0 || b < 0) return 0.0f;
    const float lap = m_HighlightRun.back();
    return static_cast<float>(to.m_nLap - from.m_nLap) * lap + m_HighlightRun[static_cast<size_t>(b)] -
           m_HighlightRun[static_cast<size_t>(a)];
}

// The number is matched against the ids of the path's points, not against node indexes. Each node
// whose point has that id is added, so one call may add several or none.
void CRace::AddNodeIds(std::vector<int>& list, int pointNumber) const {
    for (int i = 0; i < NumNodes(); ++i)
        if (m_PathPointIds[static_cast<size_t>(i)] == pointNumber) InsertSorted(list, i);
}

void CRace::AddHightlightNodeId(int pointNumber) {
    const int n = NumNodes();
    if (pointNumber >= n) return;
    // Two special numbers: -1 makes every node a checkpoint and hides them all, -2 just hides
    // them. Hiding also silences the checkpoint sound and turns on the wrong-way check, which does
    // nothing while checkpoints are shown.
    if (pointNumber == -1 || pointNumber == -2) {
        m_bShowCheckpoints = false;
        KillCheckpointEffects();
        if (pointNumber == -1)
            for (int i = 0; i < n; ++i) InsertSorted(m_HighlightNodes, i);
        return;
    }
    AddNodeIds(m_HighlightNodes, pointNumber);
}

void CRace::AddBottleneckNodeId(int pointNumber) {
    if (pointNumber >= NumNodes()) return;
    AddNodeIds(m_BottleneckNodes, pointNumber);
}

bool CRace::IsHighlighted(int node) const {
    return node >= 0 && node < static_cast<int>(m_HighlightMask.size()) && m_HighlightMask[static_cast<size_t>(node)];
}

bool CRace::IsBottleneck(int node) const {
    return node >= 0 && node < static_cast<int>(m_BottleneckMask.size()) &&
           m_BottleneckMask[static_cast<size_t>(node)];
}

// Finds the first route that spans the node, shortcuts before jumps. For a route from 4 to 8 the
// exclusive test covers 5 to 7 and the inclusive one 4 to 8. The first and last nodes of the path
// never count, so the finish cannot be skipped this way.
const CAlternativeRoute* CRace::RaceNodeIsBypassable(int node, bool inclusive) const {
    if (node <= 0 || node >= NumNodes() - 1) return nullptr;
    const auto covers = [&](const CAlternativeRoute& r) {
        return inclusive ? r.m_nFromNode <= node && node <= r.m_nToNode : r.m_nFromNode < node && node < r.m_nToNode;
    };
    for (const CAlternativeRoute& r : m_Shortcuts)
        if (covers(r)) return &r;
    for (const CAlternativeRoute& r : m_Jumps)
        if (covers(r)) return &r;
    return nullptr;
}

int CRace::GetRacerId(const CPed* ped) const {
    // An emptied record holds a null ped, so a null argument would otherwise match it.
    if (ped == nullptr) return -1;
    for (int i = static_cast<int>(m_Racers.size()) - 1; i >= 0; --i)
        if (m_Racers[static_cast<size_t>(i)].m_pPed.Get() == ped) return i;
    return -1;
}

// The pointer is to a slot of m_Racers. After SortRacers, AddFinisher or RemoveRacer the same slot
// may hold another racer, so look the record up again.
const CRacerInfo* CRace::FindRacer(const CPed* ped) const {
    const int id = GetRacerId(ped);
    return id < 0 ? nullptr : &m_Racers[static_cast<size_t>(id)];
}

CRacerInfo* CRace::GetRacerInfo(CPed* ped) { return const_cast<CRacerInfo*>(FindRacer(ped)); }

CRacerInfo* CRace::PlayerRecord() { return GetRacerInfo(FindPlayerPed()); }

bool CRace::RacerInsideRect(const CRect& rect) const {
    for (const CRacerInfo& r : m_Racers) {
        const CPed* ped = r.m_pPed.Get();
        if (ped == nullptr) continue;
        const CVector p = ped->GetPosition();
        // Top and bottom may come in either order, but left must not exceed right. The edges count
        // as inside and height is ignored.
        if (p.x >= rect.left && p.x <= rect.right && p.y >= std::min(rect.top, rect.bottom) &&
            p.y <= std::max(rect.top, rect.bottom))
            return true;
    }
    return false;
}

void CRace::StartRace() {
    MARROWFEN_TRACE("CRace::StartRace", static_cast<int>(m_Racers.size()), m_nNumRacers);
    const uint32_t now = CTimer::m_snTimeInMilliseconds;
    m_bStarted = true;
    m_nStartTime = m_nLapStartTime = now;
    m_nWrongWaySegment = 0;
    m_nWrongWayTime = 0;
    // The race runs with the racers it has: one never added would never
    // finish.
    m_nNumRacers = std::min(m_nNumRacers, static_cast<int>(m_Racers.size()));

    CPed* player = FindPlayerPed();
    // The player's marker moves to its first checkpoint before the way point markers are drawn
    // from it. The grid sort below moves records, so this pointer is not kept past here.
    if (CRacerInfo* mine = PlayerRecord()) mine->InitRaceNode();
    if (player != nullptr) UpdateWayPointMarkers(player);
    for (TimingInfo& t : m_Timing) t = TimingInfo{};

    // The grid: nearest first to a point 30 units left of the player.
    if (player != nullptr) {
        const CVector r = player->GetPosition() - 30.0f * player->GetRightVector();
        const auto d2 = [&](const CRacerInfo& rec) {
            const CPed* ped = rec.m_pPed.Get();
            // A record without a ped counts as immensely far away and so goes to the back of the
            // grid.
            return ped != nullptr ? (ped->GetPosition() - r).MagnitudeSqr() : 1.0e30f;
        };
        for (int i = m_nNumFinished; i < m_nNumRacers - 1; ++i)
            for (int j = m_nNumRacers - 1; j > i; --j)
                if (d2(m_Racers[static_cast<size_t>(j)]) < d2(m_Racers[static_cast<size_t>(i)]))
                    std::swap(m_Racers[static_cast<size_t>(i)], m_Racers[static_cast<size_t>(j)]);
    }
    int lane = -1;
    for (int i = 0; i < m_nNumRacers; ++i) {
        CRacerInfo& rec = m_Racers[static_cast<size_t>(i)];
        if (rec.IsPlayer()) continue;
        // Lanes follow the grid order with the player left out: three opponents get -1, 0 and 1.
        // This has to come before SortRacers, which replaces the grid order with the ranking.
        rec.m_nHomeLane = rec.m_nLane = lane++;
    }
    SortRacers();
    if (m_bArcade && player != nullptr && player->m_pMyVehicle.Get() != nullptr)
        player->m_pMyVehicle->m_timeBlownUp = 0;
}

void CRace::Terminate() {
    if (m_aBlips[0] != -1) HUDRadar::ClearBlip(m_aBlips[0]);
    // Marks the blip as gone, so the destructor does not clear it a second time.
    m_aBlips[0] = -1;
    KillCheckpointEffects();
}

// ---- Node geometry ----

const std::vector<CVector>* CRace::PositionsOf(int pathId) const {
    if (pathId == m_nPathId) return &m_PathNodes;
    for (const PathNodes& cached : m_RoutePaths)
        if (cached.pathId == pathId) return &cached.positions;
    // Null means the path was never cached; NodesOfPath turns that into 0 and NodeAt into the
    // origin.
    return nullptr;
}

int CRace::NodesOfPath(int pathId) const {
    const std::vector<CVector>* nodes = PositionsOf(pathId);
    return nodes != nullptr ? static_cast<int>(nodes->size()) : 0;
}

CVector CRace::NodeAt(int pathId, int node) const {
    const std::vector<CVector>* nodes = PositionsOf(pathId);
    if (nodes == nullptr || nodes->empty()) return CVector(0.0f, 0.0f, 0.0f);
    // As a path answers: past the end the last point.
    node = std::clamp(node, 0, static_cast<int>(nodes->size()) - 1);
    return (*nodes)[static_cast<size_t>(node)];
}

CVector CRace::NodePosition(const CRacerNodeInfo& m) const { return NodeAt(m.GetPathId(*this), m.m_nNode); }

// At the first node of a route the previous point is the race node where the route leaves; at node
// 0 of the race path it is the last node, as on a closed circuit. NextNodePosition mirrors this at
// the other end, with the rejoin node or node 0.
CVector CRace::PrevNodePosition(const CRacerNodeInfo& m) const {
    if (m.m_nNode > 0) return NodeAt(m.GetPathId(*this), m.m_nNode - 1);
    if (m.m_pRoute != nullptr) return NodeAt(m_nPathId, m.m_pRoute->m_nFromNode);
    return NodeAt(m_nPathId, NumNodes() - 1);
}

CVector CRace::NextNodePosition(const CRacerNodeInfo& m) const {
    const int path = m.GetPathId(*this);
    if (m.m_nNode + 1 < NodesOfPath(path)) return NodeAt(path, m.m_nNode + 1);
    if (m.m_pRoute != nullptr) return NodeAt(m_nPathId, m.m_pRoute->m_nToNode);
    return NodeAt(m_nPathId, 0);
}

// ---- Progress ----

bool CRace::UpdateRacerNode(CRacerInfo* racer) {
    CPed* ped = racer != nullptr ? racer->m_pPed.Get() : nullptr;
    if (ped == nullptr || NumNodes() == 0) return false;
    const uint32_t now = CTimer::m_snTimeInMilliseconds;
    const CVector p = ped->GetPosition();
    const NodeFrame* frame = FrameOf(racer->m_Node);
    const CVector t = frame != nullptr ? frame->pos : NodePosition(racer->m_Node);
    const float d2 = ProgressFlat2(p, t);
    const bool player = racer->IsPlayer();
    // Compares the direction from the node to the racer with the directions to the next and the
    // previous node; he is past once he lies at least as close to the next one. With the previous
    // node due west and the next due north, a racer to the south-west fails (-0.71 against 0.71),
    // while one to the north-west ties and passes.
    const auto planeTest = [&] {
        const CVector u = frame != nullptr ? frame->toPrev : racehelp::Unit(racer->GetPrevNodePos() - t);
        const CVector v = frame != nullptr ? frame->toNext : racehelp::Unit(racer->GetNextNodePos() - t);
        const CVector w = racehelp::Unit(p - t);
        return DotProduct(v, w) >= DotProduct(u, w);
    };

    const bool finishNode = racer->m_Node.IsNextNodeFinishLine(*this);
    if (finishNode) {
        // The finish counts once its line is crossed, however far aside.
        const CVector along = frame != nullptr ? frame->fromPrev : racehelp::Unit(t - racer->GetPrevNodePos());
        // A negative product means he is still on the near side of the line. No distance bound
        // follows, unlike at the other nodes.
        if (DotProduct(along, racehelp::Unit(p - t)) < 0.0f) return false;
        if (m_bArcade && player) {
            if (HUDRacing* hud = ProgressHud()) hud->UpdateTimingLapTime(now - m_nLapStartTime);
            m_nLapStartTime = now;
        }
    } else if (!player) {
        // Within 6 units an opponent passes outright, from 6 to 17.5 he must also be beyond the
        // node's plane, and farther off he does not pass. The player's outright bound, further
        // down, is 1 unit.
        if (d2 > kProgressPassBound || (d2 > 36.0f && !planeTest())) return false;
    } else if (d2 > kProgressPassBound) {
        // A player who took a shortcut skips the nodes it bypasses.
        const CAlternativeRoute* route = RaceNodeIsBypassable(racer->m_Node.m_nNode, false);
        // For a route from 4 to 8 and a target at 6, a player within 17.5 units of node 8 passes 6
        // from wherever that is. Each call moves the marker on by one checkpoint, so several
        // bypassed ones take several calls.
        if (route == nullptr || ProgressFlat2(p, NodeAt(m_nPathId, route->m_nToNode)) > kProgressPassBound) return false;
    } else if (d2 > 1.0f && !planeTest()) {
        return false;
    }

    // Split times.
    const int node = racer->m_Node.m_nNode;
    // No split is kept for nodes on a route, nor for those that a route can bypass.
    if (racer->m_Node.m_pRoute == nullptr && RaceNodeIsBypassable(node, false) == nullptr && node >= 0 &&
        node < static_cast<int>(m_Timing.size())) {
        TimingInfo& s = m_Timing[static_cast<size_t>(node)];
        const int lap = racer->m_Node.m_nLap;
        HUDRacing* hud = ProgressHud();
        if (player) {
            if (s.m_pLeader.Get() != nullptr && s.m_nLap >= lap) {
                // Positive means behind: if the leader passed at 60000 and the player at 62500,
                // the display gets 2500.
                if (hud != nullptr) hud->UpdateTimingAheadBehind(static_cast<int>(now - s.m_nTime));
            } else if (s.m_nLap <= lap) {
                s.m_pLeader = ped;
                s.m_nTime = now;
                s.m_nLap = lap;
            }
        } else {
            const int id = GetRacerId(ped), playerId = GetRacerId(FindPlayerPed());
            CPed* leader = s.m_pLeader.Get();
            if (leader != nullptr && leader == FindPlayerPed() && id == playerId + 1) {
                // The player set this split and the racer placed right behind him now reaches it.
                // The unsigned difference becomes negative in the cast: 60000 - 61500 gives -1500,
                // the player's lead.
                if (hud != nullptr) hud->UpdateTimingAheadBehind(static_cast<int>(s.m_nTime - now));
            } else if (id < playerId) {
                // Each opponent ahead of the player overwrites the split, so the player is
                // measured against the last of them to pass before him.
                s.m_pLeader = ped;
                s.m_nTime = now;
                s.m_nLap = lap;
            }
        }
    }

    // No ground probe at the finish: a refused step there would keep the racer from completing the
    // lap.
    racer->IncRaceNode(true, !finishNode);
    SortRacers();
    // Sorting moves records: find this racer's again.
    if (const CRacerInfo* moved = FindRacer(ped); moved != nullptr && moved->m_Node.m_nLap >= m_nNumLaps)
        AddFinisher(ped);
    return true;
}

CRacerNodeInfo CRace::CheckpointMarker(const CRacerNodeInfo& m) const {
    // On the race path the next checkpoint is a lookup; a route is stepped.
    if (m.m_pRoute == nullptr) {
        if (const int next = NextHighlighted(m.m_nNode); next >= 0) {
            CRacerNodeInfo c;
            c.m_nNode = next;
            c.m_nLap = m.m_nLap;
            return c;
        }
    }
    CRacerNodeInfo c = m;
    // A bare record with no ped serves to step the copy; the real racer's marker is untouched. The
    // stepping goes without a ground probe and so needs no ped.
    CRacerInfo stepper;
    stepper.m_pRace = const_cast<CRace*>(this);
    stepper.IncRaceNodeUntilHighlighted(&c);
    return c;
}

// Ranks two racers by the checkpoints they are heading for: higher lap, then higher node, then the
// shorter flat distance to the shared checkpoint. Both markers must come from CheckpointMarker;
// they are passed in so that a sort finds each one once. A racer without a ped ranks behind one
// who has a ped, and an exact tie puts neither in front.
bool CRace::MarkerInFront(const CRacerInfo* a, const CRacerNodeInfo& ca, const CRacerInfo* b,
                          const CRacerNodeInfo& cb) const {
    if (a == nullptr || a->m_pPed.Get() == nullptr) return false;
    if (b == nullptr || b->m_pPed.Get() == nullptr) return true;
    if (ca.m_nLap != cb.m_nLap) return ca.m_nLap > cb.m_nLap;
    if (ca.m_nNode != cb.m_nNode) return ca.m_nNode > cb.m_nNode;
    const CVector at = NodePosition(ca);
    return ProgressFlat2(a->m_pPed->GetPosition(), at) < ProgressFlat2(b->m_pPed->GetPosition(), at);
}

bool CRace::RacerInFrontOfOther(const CRacerInfo* a, const CRacerInfo* b) const {
    if (a == nullptr || a->m_pPed.Get() == nullptr) return false;
    if (b == nullptr || b->m_pPed.Get() == nullptr) return true;
    return MarkerInFront(a, CheckpointMarker(a->m_Node), b, CheckpointMarker(b->m_Node));
}

void CRace::SortRacers() {
    // Before the start the planned number may be larger than the roster, so the smaller bounds the
    // indexes. Finishers at the front keep their order, since the work below starts at
    // m_nNumFinished.
    const int count = std::min(m_nNumRacers, static_cast<int>(m_Racers.size()));
    m_nLastSortTime = CTimer::m_snTimeInMilliseconds;
    if (count - m_nNumFinished < 2) return;
    // Each racer's next checkpoint is found once and moves with its record.
    m_SortMarkers.resize(static_cast<size_t>(count));
    for (int k = m_nNumFinished; k < count; ++k)
        m_SortMarkers[static_cast<size_t>(k)] = CheckpointMarker(m_Racers[static_cast<size_t>(k)].m_Node);
    const auto ahead = [&](int j, int i) {
        return MarkerInFront(&m_Racers[static_cast<size_t>(j)], m_SortMarkers[static_cast<size_t>(j)],
                             &m_Racers[static_cast<size_t>(i)], m_SortMarkers[static_cast<size_t>(i)]);
    };
    // Places change seldom: the order is a strict weak one, so when no racer
    // is ahead of the one before him the swaps below would make none.
    bool ordered = true;
    for (int k = m_nNumFinished; ordered && k < count - 1; ++k) ordered = !ahead(k + 1, k);
    if (ordered) return;
    for (int i = m_nNumFinished; i < count - 1; ++i)
        for (int j = count - 1; j > i; --j)
            if (ahead(j, i)) {
                std::swap(m_Racers[static_cast<size_t>(i)], m_Racers[static_cast<size_t>(j)]);
                std::swap(m_SortMarkers[static_cast<size_t>(i)], m_SortMarkers[static_cast<size_t>(j)]);
            }
}

// Positive when a is behind b, negative when a is ahead. Nearby racers are measured along the
// checkpoints: with the same checkpoint 40 units from a and 10 from b, the answer is 30.
float CRace::GetDistanceOfRacerBehindRacer(const CRacerInfo* a, const CRacerInfo* b) const {
    const CPed* pa = a != nullptr ? a->m_pPed.Get() : nullptr;
    const CPed* pb = b != nullptr ? b->m_pPed.Get() : nullptr;
    if (pa == nullptr || pb == nullptr || NumNodes() == 0) return 0.0f;
    const float straight2 = (pa->GetPosition() - pb->GetPosition()).MagnitudeSqr();
    const CRacerNodeInfo ca = CheckpointMarker(a->m_Node), cb = CheckpointMarker(b->m_Node);
    // Beyond 200 units the straight distance stands in, and the ranking gives just its sign.
    if (straight2 > 40000.0f) {
        const float d = std::sqrt(straight2);
        return MarkerInFront(a, ca, b, cb) ? -d : d;
    }
    // From the one behind's checkpoint along the checkpoints to the other's.
    const auto along = [&](const CPed* from, const CRacerNodeInfo& cf, const CPed* to, const CRacerNodeInfo& ct) {
        const float sum = std::sqrt(ProgressFlat2(from->GetPosition(), NodePosition(cf))) + CheckpointDistance(cf, ct);
        return sum - std::sqrt(ProgressFlat2(to->GetPosition(), NodePosition(ct)));
    };
    // The lower marker has to come first for the walk along the checkpoints to run forwards, so
    // the pair is swapped and the sign turned.
    if (cb < ca) return -along(pb, cb, pa, ca);
    return along(pa, ca, pb, cb);
}

float CRace::GetDistanceOfPedBehindPlayer(CPed* ped) {
    const CRacerInfo* mine = FindRacer(ped);
    const CRacerInfo* player = FindRacer(FindPlayerPed());
    if (mine == nullptr || player == nullptr) return 0.0f;
    return GetDistanceOfRacerBehindRacer(mine, player);
}

void CRace::AddFinisher(CPed* ped) {
    const int k = GetRacerId(ped);
    // Turns away both a racer who has already finished and a ped not in the race, whose index is
    // -1.
    if (k < m_nNumFinished) return;
    if (k != m_nNumFinished)
        std::rotate(m_Racers.begin() + m_nNumFinished, m_Racers.begin() + k, m_Racers.begin() + k + 1);
    m_Racers[static_cast<size_t>(m_nNumFinished)].m_nFinishTime = CTimer::m_snTimeInMilliseconds;
    ++m_nNumFinished;
    // The place taken, and whether it is the player's.
    MARROWFEN_TRACE("CRace::AddFinisher", m_nNumFinished, ped != nullptr && ped == FindPlayerPed() ? 1 : 0);
}

bool CRace::RacerFinished(const CPed* ped) const {
    const int id = GetRacerId(ped);
    return id >= 0 && id < m_nNumFinished;
}

// First place is 1, and a ped not in the race gets 0.
int CRace::GetRacerPositionInRace(CPed* ped) { return GetRacerId(ped) + 1; }

CPed* CRace::GetRacerInPositionInRace(int i) const {
    return i >= 0 && i < static_cast<int>(m_Racers.size()) ? m_Racers[static_cast<size_t>(i)].m_pPed.Get() : nullptr;
}

int CRace::GetRacerFinishTime(const CPed* ped) const {
    return RacerFinished(ped) ? static_cast<int>(FindRacer(ped)->m_nFinishTime) : -1;
}

float CRace::GetRacerRaceTimeInSecs(const CPed* ped) const {
    // A racer still on the course gets the race's running time.
    if (!RacerFinished(ped)) return GetRaceDurationInSecs();
    return static_cast<float>(static_cast<int32_t>(FindRacer(ped)->m_nFinishTime - m_nStartTime)) / 1000.0f;
}

float CRace::GetRaceDurationInSecs() const {
    if (!m_bStarted) return 0.0f;
    // When everyone is in, the duration stops at the last finisher's time, which sits at the end
    // of the finished group.
    if (m_nNumFinished > 0 && m_nNumFinished == m_nNumRacers)
        return static_cast<float>(m_Racers[static_cast<size_t>(m_nNumFinished - 1)].m_nFinishTime - m_nStartTime) /
               1000.0f;
    return static_cast<float>(CTimer::m_snTimeInMilliseconds - m_nStartTime) / 1000.0f;
}

// Looks n nodes ahead on a copy of the marker, so the racer himself does not move; n = 0 gives his
// present target. It answers false, with out left as it was, for a finished or unknown racer, for
// refused ground and for a target past the last lap.
bool CRace::GetNthTargetNodePosition(CVector& out, CPed* ped, int n, bool highlightedOnly) {
    CRacerInfo* racer = GetRacerInfo(ped);
    if (racer == nullptr || RacerFinished(ped)) return false;
    CRacerNodeInfo copy = racer->m_Node;
    // A step the ground refuses leaves the copy where it is: no target then.
    const auto step = [&] {
        const CRacerNodeInfo before = copy;
        racer->IncRaceNode(&copy, true);
        return !(copy == before);
    };
    for (int i = 0; i < n; ++i) {
        if (!step()) return false;
        // Nodes on a route do not count as targets: the copy runs on to where the route rejoins.
        for (int guard = 0; copy.m_pRoute != nullptr && guard < 4096; ++guard)
            if (!step()) return false;
        if (highlightedOnly)
            for (int guard = 0; !IsHighlighted(copy.m_nNode) && guard < 4 * NumNodes() + 4096; ++guard)
                if (!step()) return false;
        if (copy.m_nLap >= m_nNumLaps) return false;
    }
    out = NodePosition(copy);
    return true;
}

// ---- The frame ----

void CRace::Update() {
    const uint32_t now = CTimer::m_snTimeInMilliseconds;
    if (m_Dialog.IsOpen() && m_Dialog.DialogId() == 1) {
        if (m_Dialog.GetDialogResponse() == 2) {
            DestroySplashScreen();
            m_bRunning = false;
        }
        return;
    }
    if (DialogBoxType::NumActiveBoxes != 0) return;
    if (ExitInput()) return;

    CPed* player = FindPlayerPed();
    CVehicle* vehicle = player != nullptr && player->IsInVehicle() ? player->m_pMyVehicle.Get() : nullptr;
    if (!m_bStarted) {
        if (vehicle != nullptr) {
            vehicle->m_vecMoveSpeed = CVector(0.0f, 0.0f, 0.0f);
            vehicle->m_vecTurnSpeed = CVector(0.0f, 0.0f, 0.0f);
            if (m_bArcade && g_CameraManager.m_CurrentCameraType == CAMERA_ARCADE)
                vehicle->m_timeBlownUp = now - 2501;
        }
        return;
    }
    if (m_nNumRacers == static_cast<int>(m_Racers.size())) SortRacers();

    // The barriers' clock: off, warning, live.
    static constexpr uint32_t kPhaseMs[3] = {1000, 1800, 1000};
    // At most one phase change is made in a frame, and the clock restarts from now, so a full
    // round takes at least 3.8 seconds and a little longer with each frame's overshoot.
    if (now - m_nBarrierPhaseTime > kPhaseMs[m_nBarrierPhase]) {
        m_nBarrierPhase = (m_nBarrierPhase + 1) % 3;
        m_nBarrierPhaseTime = now;
    }
    BarrierEffects();
    BoostPointEffects();
    if (player != nullptr) {
        ProcessBarriers(player);
        ProcessWreck(player);
        ProcessBoostPoints(player);
    }

    CRacerInfo* mine = PlayerRecord();
    // With the player finished or out of the race, the camera offset and the checkpoint effects
    // are put away and nothing below runs.
    if (mine == nullptr || RacerFinished(player)) {
        g_CameraManager.m_CameraOffset.SetEnabled(false);
        KillCheckpointEffects();
        return;
    }
    if (UpdateRacerNode(mine)) {
        if (m_bShowCheckpoints && gpScreamer != nullptr) gpScreamer->PlayFrontEndSound(kProgressCheckpointSound, 0);
        UpdateWayPointMarkers(player);
    }
    // Passing a node sorts the records and may move the player's, so it is looked up again before
    // the shake reads it.
    mine = PlayerRecord();
    if (m_bArcade && mine != nullptr)
        BoostShake(*mine);
    else
        g_CameraManager.m_CameraOffset.SetEnabled(false);
    UpdateWrongWay(player);
}

// Looks once in each second for the circuit segment the player's vehicle is on and compares its
// direction with the vehicle's heading. The second is stored before the early return, so a check
// that is skipped is not made up later in the same second.
void CRace::UpdateWrongWay(CPed* player) {
    const uint32_t now = CTimer::m_snTimeInMilliseconds;
    const uint32_t second = now / 1000;
    const bool newSecond = second != m_nWrongWaySecond;
    m_nWrongWaySecond = second;
    const CRacerInfo* mine = FindRacer(player);
    CVehicle* vehicle = player != nullptr && player->IsInVehicle() ? player->m_pMyVehicle.Get() : nullptr;
    if (m_bShowCheckpoints || vehicle == nullptr || mine == nullptr || mine->m_Node.m_pRoute != nullptr || !newSecond)
        return;
    const int n = NumNodes();
    if (n < 2) return;
    const CVector at = vehicle->GetPosition();
    int found = -1;
    float best = 1.0e10f;
    for (int k = 0; k < n; ++k) {
        // The search starts at the segment found last time and wraps around the circuit.
        const int i = (m_nWrongWaySegment + k) % n;
        const CVector start = m_PathNodes[static_cast<size_t>(i)];
        const CVector end = m_PathNodes[static_cast<size_t>((i + 1) % n)];
        const float d2 = (at - start).MagnitudeSqr();
        // Keeps segments whose start lies behind the vehicle as seen along the segment, and takes
        // the nearest start. These cheap tests come before the line of sight, which is asked just
        // for a segment that would beat the best so far.
        if (d2 >= best || DotProduct(end - start, at - start) <= 0.0f) continue;
        if (!CWorld::GetIsLineOfSightClear(at, end + CVector(0.0f, 0.0f, 1.0f), CWorld::QUERY_BUILDINGS)) continue;
        best = d2;
        found = i;
    }
    bool wrongWay = false;
    if (found >= 0) {
        m_nWrongWaySegment = found;
        const int next = (found + 1) % n;
        const CVector segment = m_PathNodes[static_cast<size_t>(next)] - m_PathNodes[static_cast<size_t>(found)];
        // A negative product is a heading more than 90 degrees off the segment. Segments touching
        // a route's span, its end nodes included, are never called wrong.
        wrongWay = DotProduct(segment, vehicle->GetForwardVector()) < 0.0f &&
                   RaceNodeIsBypassable(found, true) == nullptr && RaceNodeIsBypassable(next, true) == nullptr;
        // Near a shortcut's or a jump's points the player may well face
        // against the circuit.
        const auto nearRoute = [&](const std::deque<CAlternativeRoute>& routes) {
            for (const CAlternativeRoute& r : routes)
                if (const std::vector<CVector>* points = PositionsOf(r.m_nPathId))
                    for (const CVector& q : *points)
                        if ((at - q).MagnitudeSqr() < best) return true;
            return false;
        };
        if (wrongWay && (nearRoute(m_Shortcuts) || nearRoute(m_Jumps))) wrongWay = false;
    }
    if (!wrongWay) {
        m_nWrongWayTime = 0;
    } else if (m_nWrongWayTime == 0) {
        // Zero means no wrong-way time is running. With checks falling exactly at 10, 11, 12 and
        // 13 seconds, a wrong heading first seen at 10 is announced at 13, since 2000 ms is not
        // yet more than the limit.
        m_nWrongWayTime = now;
    } else if (now - m_nWrongWayTime > kProgressWrongWayMs) {
        CHud::SetBigTextMessage("RACE_WRONG_WAY", 1.0f);
    }
}

// ---- What the rest of the game reads ----

CRace* CRace::GetRunning() {
    Minigame* game = ms_pCurMinigame;
    // The minigame's number is checked before the cast, and a race that is current but not running
    // gives null.
    if (game == nullptr || !game->m_bRunning || game->GetName() != kMinigameNumber) return nullptr;
    return dynamic_cast<CRace*>(game);
}

// Fills out only when a race is running. A player who is not in it gets lap 0 and position 0;
// otherwise laps count from 0 and positions from 1.
bool CRace::GetStanding(RaceStanding& out) {
    CRace* race = GetRunning();
    if (race == nullptr) return false;
    out.laps = race->m_nNumLaps;
    out.racers = race->m_nNumRacers;
    CPed* player = FindPlayerPed();
    const CRacerInfo* mine = race->FindRacer(player);
    out.playerLap = mine != nullptr ? mine->m_Node.m_nLap : 0;
    out.position = race->GetRacerPositionInRace(player);
    out.playerFinished = race->RacerFinished(player);
    out.arcadeFinished = race->m_bArcade && race->m_nNumFinished > 0;
    return true;
}

bool CRace::RacerBoostTime(const CEntity* racer, uint32_t& out) {
    CRace* race = GetRunning();
    if (race == nullptr || racer == nullptr) return false;
    for (const CRacerInfo& r : race->m_Racers) {
        // A boost time of 0 means none is recorded. The null racer was turned away above, since an
        // emptied handle could match it.
        if (r.m_pPed.GetEntity() != racer || r.m_nBoostPadTime == 0) continue;
        out = r.m_nBoostPadTime;
        return true;
    }
    return false;
}

bool CRace::PlayerPosOverride(CVector& out) {
    // Asks the current minigame directly instead of GetRunning, so the override also holds while
    // the race is not running.
    const CRace* race = dynamic_cast<const CRace*>(ms_pCurMinigame);
    if (race == nullptr || !race->m_bOverridePlayerPos) return false;
    out = race->m_vecOverridePlayerPos;
    return true;
}

bool CRace::RacerInsideRunningRect(const CRect& rect) {
    const CRace* race = GetRunning();
    return race != nullptr && race->RacerInsideRect(rect);
}

bool CRace::InRunningRace(const CPed* ped) {
    const CRace* race = GetRunning();
    return race != nullptr && race->InRace(ped);
}
