#pragma once
// The race: the player and AI opponents along one authored circuit for a
// number of laps, with shortcuts and jumps that leave the circuit and rejoin
// it, checkpoints marked in the world and on the radar, boost pads, and the
// arcade cabinet's car race with its screens, barriers and wrecks. The
// current minigame numbered 15; the racers' track asks it for each AI
// racer's target and speed, the race panel for the standing.
#include <cstdint>
#include <deque>
#include <vector>

#include "base/Matrix.h"
#include "base/Vector.h"
#include "engine/render/Sprite2d.h"
#include "game/core/MinigameService.h"
#include "game/core/RefPtr.h"
#include "game/core/SFXItem.h"
#include "game/effects/EffectProxy.h"
#include "game/minigames/Minigame.h"

class CPed;
class CRect;
class CRace;
class CVehicle;

// A route that leaves the race path at one node and rejoins it later.
struct CAlternativeRoute {
    int m_nPathId = -1;
    int m_nFromNode = -1;  // race-path node where it leaves
    int m_nToNode = -1;    // race-path node where it rejoins
};

struct CJumpNode {
    int m_nPathId = -1;
    int m_nNode = -1;
    bool operator==(const CJumpNode& o) const { return m_nPathId == o.m_nPathId && m_nNode == o.m_nNode; }
};

// The split time of one race-path node: who passed it first, when, in
// which lap.
struct TimingInfo {
    CPedPtr m_pLeader;
    uint32_t m_nTime = 0;
    int m_nLap = 0;
};

// Where a racer is heading: a node of the race path, or of a route's own
// path while it is on one.
struct CRacerNodeInfo {
    int m_nNode = 0;
    int m_nLap = 0;
    const CAlternativeRoute* m_pRoute = nullptr;

    bool operator==(const CRacerNodeInfo& o) const {
        return m_nNode == o.m_nNode && m_nLap == o.m_nLap && m_pRoute == o.m_pRoute;
    }
    // Behind: a smaller lap; on one lap, a smaller node on the same route,
    // or, across routes, a smaller node counting a route as its rejoin node.
    bool operator<(const CRacerNodeInfo& o) const;
    int GetPathId(const CRace& race) const;
    bool IsNextNodeFinishLine(const CRace& race) const;
};

// One racer.
struct CRacerInfo {
    CPedPtr m_pPed;
    CRacerNodeInfo m_Node;
    CRace* m_pRace = nullptr;
    uint32_t m_nFinishTime = 0;
    uint32_t m_nJumpTime = 0;  // when an AI jump was charged, 0 none
    float m_fBoostTimer = -1.0f;
    bool m_bBoosting = false;
    float m_fBoostSpeed = 1.3f;
    float m_fNormalSpeed = 1.0f;
    float m_fCatchUpDistance = 10.0f;
    float m_fCatchUpSpeed = 1.3f;
    float m_fSlowDownDistance = 10.0f;
    float m_fSlowSpeed = 0.7f;
    int m_nShortcutChance = 0;  // percent
    int m_nExtra1 = 0, m_nExtra2 = 0;  // stored for scripts; nothing reads them
    int m_nBoostCooldown = 0;  // s
    int m_nBoostDuration = 0;  // s
    int m_nBoostChance = 0;    // percent
    float m_fAggression = 0.5f;
    uint32_t m_nBoostPadTime = 0;
    int m_nHomeLane = 0;
    int m_nLane = 0;

    bool IsPlayer() const;
    // One step of a marker; probe keeps an AI racer off ground not loaded.
    void IncRaceNode(CRacerNodeInfo* m, bool probe);
    // The own marker: the player to the next highlighted race-path node, an
    // AI racer one node (or onto a route).
    void IncRaceNode(bool takeRoutes, bool probe);
    void IncRaceNodeUntilHighlighted(CRacerNodeInfo* m);
    void InitRaceNode();
    CVector GetPrevNodePos() const;
    CVector GetNextNodePos() const;
    bool TakeShortCut();
    void JumpIfRequired();
};

class CRace : public Minigame {
public:
    static constexpr int kMinigameNumber = 15;
    static constexpr int kMaxBarriers = 10, kMaxBoostPoints = 16;
    static constexpr int kArcadeFont = 4;

    CRace();
    ~CRace() override;

    // Set-up and roster.
    void Create(int pathId, int numLaps, int numOpponents, bool arcade);
    void SetArcade();
    void AddRacer(CPed* ped);
    void RemoveRacer(CPed* ped);
    void AddShortcut(int pathId, int fromNode, int toNode);
    void AddJump(int pathId, int fromNode, int toNode);
    const CAlternativeRoute* GetShortcutRoute(unsigned i) const;
    const CAlternativeRoute* GetJumpRoute(unsigned i) const;
    void AddJumpNode(int pathId, int node);
    void AddHightlightNodeId(int pointNumber);
    void AddBottleneckNodeId(int pointNumber);
    const CAlternativeRoute* RaceNodeIsBypassable(int node, bool inclusive) const;
    int GetRacerId(const CPed* ped) const;
    virtual CRacerInfo* GetRacerInfo(CPed* ped);
    const CRacerInfo* FindRacer(const CPed* ped) const;
    bool InRace(const CPed* ped) const { return GetRacerId(ped) != -1; }
    bool RacerInsideRect(const CRect& rect) const;
    void StartRace();
    void Terminate();

    // Progress, ranking and finishing.
    bool UpdateRacerNode(CRacerInfo* racer);
    bool RacerInFrontOfOther(const CRacerInfo* a, const CRacerInfo* b) const;
    // A marker moved on to the next checkpoint, as ranking compares them.
    CRacerNodeInfo CheckpointMarker(const CRacerNodeInfo& m) const;
    void SortRacers();
    float GetDistanceOfRacerBehindRacer(const CRacerInfo* a, const CRacerInfo* b) const;
    virtual float GetDistanceOfPedBehindPlayer(CPed* ped);
    void AddFinisher(CPed* ped);
    bool RacerFinished(const CPed* ped) const;
    virtual int GetRacerPositionInRace(CPed* ped);
    CPed* GetRacerInPositionInRace(int i) const;
    int GetRacerFinishTime(const CPed* ped) const;
    float GetRacerRaceTimeInSecs(const CPed* ped) const;
    float GetRaceDurationInSecs() const;
    bool GetNthTargetNodePosition(CVector& out, CPed* ped, int n, bool highlightedOnly);
    bool HasFinished() const { return m_nNumFinished == m_nNumRacers; }

    // AI racers, as their track asks each frame.
    virtual bool UpdateRacer(CPed* ped);
    virtual float GetRacerSpeed(CPed* ped);
    virtual CVector& GetSmoothedTarget(CVector& out, CPed* ped, float blend);

    // Checkpoint markers, boost pads and race sounds.
    void UpdateWayPointMarkers(CPed* ped);
    void PlaceWaypointEffectAtLocation(const CVector& pos, const CVector& dir, bool final);
    // False (said once) past the 16th pad.
    bool AddBoostPoint(const CVector& point);
    void ProcessBoostPoints(CPed* ped);
    void ProcessBoostPoints(CPed* ped, CRacerInfo* racer);
    void BoostPointEffects();
    void GetVolPan(const CVector& pos, int volumeTable, int& volume, int& pan) const;
    void KillCheckpointEffects();

    // The arcade race.
    int DisplayTransitionScreen(int screen, bool alt);
    CSprite2d* LoadSplash(const char* dictionary, const char* texture);
    void DestroySplashScreen();
    // False (said once) past the 10th barrier.
    bool AddBarrier(const CVector& a, const CVector& b);
    void BarrierEffects();
    void ProcessBarriers(CPed* ped);
    void ProcessWreck(CPed* ped);

    void Update() override;
    void Render2D() override;
    int GetName() const override { return kMinigameNumber; }

    // Node geometry of the race path and the routes' paths.
    int NumNodes() const { return static_cast<int>(m_PathNodes.size()); }
    CVector NodePosition(const CRacerNodeInfo& m) const;
    CVector PrevNodePosition(const CRacerNodeInfo& m) const;
    CVector NextNodePosition(const CRacerNodeInfo& m) const;
    int NodesOfPath(int pathId) const;
    // A race-path node with its neighbours and the unit vectors between
    // them, worked out once as the race is made, since every racer asks for
    // them every frame.
    struct NodeFrame {
        CVector pos, prev, next;
        CVector fromPrev;  // unit, prev to pos
        CVector toPrev;    // unit, pos to prev
        CVector toNext;    // unit, pos to next
        float segment = 0.0f;  // |pos - prev|
    };
    // The frame of a marker on the race path, null on a route.
    const NodeFrame* FrameOf(const CRacerNodeInfo& m) const {
        return m.m_pRoute == nullptr && m.m_nNode >= 0 && m.m_nNode < static_cast<int>(m_NodeFrames.size())
                   ? &m_NodeFrames[static_cast<size_t>(m.m_nNode)]
                   : nullptr;
    }
    bool IsHighlighted(int node) const;
    // The first checkpoint at or after a race-path node, -1 outside it.
    int NextHighlighted(int node) const;
    // The 2D length along the checkpoints from one checkpoint marker to a
    // later one (both on the race path at checkpoints).
    float CheckpointDistance(const CRacerNodeInfo& from, const CRacerNodeInfo& to) const;
    bool IsBottleneck(int node) const;

    // What the HUD and the lower folders read of the running race.
    static CRace* GetRunning();
    static bool GetStanding(RaceStanding& out);
    static bool RacerBoostTime(const CEntity* racer, uint32_t& out);
    // The radar's shown player position a script set, while the race is
    // the current minigame.
    static bool PlayerPosOverride(CVector& out);
    // The race's volume and pan while the player drives an arcade car.
    static bool ArcadeVolPan(const CVector& at, int volumeTable, int& volume, int& pan);
    static bool RacerInsideRunningRect(const CRect& rect);
    static bool InRunningRace(const CPed* ped);

    std::vector<CRacerInfo> m_Racers;
    std::deque<CAlternativeRoute> m_Shortcuts;
    std::deque<CAlternativeRoute> m_Jumps;
    std::vector<int> m_HighlightNodes;
    std::vector<CJumpNode> m_JumpNodes;
    std::vector<TimingInfo> m_Timing;
    std::vector<int> m_BottleneckNodes;
    int m_nPathId = -1;
    int m_nNumLaps = 0;
    int m_nNumRacers = 0;
    int m_nNumFinished = 0;
    bool m_bStarted = false;
    uint32_t m_nStartTime = 0;
    uint32_t m_nLapStartTime = 0;
    uint32_t m_nWrongWayTime = 0;
    uint32_t m_nLastSortTime = 0;
    int m_nWrongWaySegment = 0;
    uint32_t m_nWrongWaySecond = 0;
    int m_aBlips[1] = {-1};
    EffectProxySetLocation m_WaypointEffect, m_BeamEffect;
    bool m_bShowCheckpoints = true;
    bool m_bFinishPointOnly = false;
    CVector m_aBarriers[kMaxBarriers][2];
    SFXItemPtr m_aBarrierSounds[kMaxBarriers];
    EffectProxySetLocation m_aBarrierEffects[4 * kMaxBarriers];
    int m_nNumBarriers = 0;
    uint32_t m_nBarrierPhaseTime = 0;
    int m_nBarrierPhase = 0;
    CVector m_aBoostPoints[kMaxBoostPoints];
    EffectProxySetLocation m_aBoostEffects[kMaxBoostPoints];
    int m_nNumBoostPoints = 0;
    CMatrix m_aBoostMatrices[kMaxBoostPoints];
    bool m_abBoostPlaced[kMaxBoostPoints] = {};
    int m_nBoostEffectId = -1;  // the pads' effect, looked up at the first pad shown
    int m_nTransitionScreen = -1;
    CSprite2d m_Splash;
    int m_nSplashTxdSlot = -1;
    bool m_bArcade = false;
    bool m_bFontLoaded = false;
    // Where the radar draws the player while an arcade race runs.
    bool m_bOverridePlayerPos = false;
    CVector m_vecOverridePlayerPos;

    static inline bool m_bTransitionScreenActive = false;

private:
    struct PathNodes {
        int pathId = -1;
        std::vector<CVector> positions;
    };
    const std::vector<CVector>* PositionsOf(int pathId) const;
    CVector NodeAt(int pathId, int node) const;
    void CacheRoutePath(int pathId);
    CRacerInfo* PlayerRecord();
    // Ahead in the race, with both racers' checkpoint markers at hand.
    bool MarkerInFront(const CRacerInfo* a, const CRacerNodeInfo& ca, const CRacerInfo* b,
                       const CRacerNodeInfo& cb) const;
    void InsertSorted(std::vector<int>& list, int node) const;
    void AddNodeIds(std::vector<int>& list, int pointNumber) const;
    // Steps for the AI warp: forward (no route kept) and back.
    void WarpStep(CRacerNodeInfo& m, bool forward) const;
    bool CatchUpWarp(CRacerInfo& racer, CPed* ped);
    void ChooseLane(CRacerInfo& racer, CPed* ped);
    void UpdateWrongWay(CPed* player);
    bool ExitInput();
    void BoostShake(const CRacerInfo& player);
    void DrawScreenTexts() const;

    std::vector<CVector> m_PathNodes;       // the race path's node positions
    std::vector<int> m_PathPointIds;        // and their point numbers
    std::vector<NodeFrame> m_NodeFrames;    // by race-path node
    std::vector<uint8_t> m_HighlightMask;   // by race-path node
    std::vector<uint8_t> m_BottleneckMask;  // by race-path node
    std::vector<PathNodes> m_RoutePaths;
    std::vector<CRacerNodeInfo> m_SortMarkers;  // SortRacers' own, kept to reuse its room
    // Derived from the checkpoints when they change: by race-path node the
    // first checkpoint at or after it and a checkpoint's place in the list,
    // and the lap's running length through the checkpoints.
    void IndexCheckpoints() const;
    mutable bool m_bCheckpointsIndexed = false;
    mutable std::vector<int> m_NextHighlight, m_HighlightPlace;
    mutable std::vector<float> m_HighlightRun;  // size + 1 entries; the last is the lap
};
