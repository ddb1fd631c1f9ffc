#pragma once
// Following an authored path: the walk state along it (current and previous
// node, mode, waits), a smoothed point ahead on the current segment, the
// owning script told as nodes are reached and left, path-point actions, and
// the state handed back to the ped's path objective when the track ends so
// a later play picks up where this one stopped. A ped on foot or riding
// follows the path; a rider on a bike flees along it from its focus ped.
#include <cstdint>

#include "base/Vector.h"
#include "engine/actiontree/registry/TrackOrCondition.h"

class CPed;
class Path;
struct PedPathInfo;
class WorldPathPoint;

class PathTrack : public Track {
    AT_CLASS_ID(PathTrack, Track)
public:
    // Path modes.
    enum : int32_t { kOneWay = 0, kLoop = 1, kPingPong = 2, kStay = 3 };

    void Reset() { m_bKeepNodeAlive = 1; }
    bool Begin(ActionContext* context) override;

    virtual void RemoveObjective() = 0;
    virtual bool DoMovement() = 0;

    // Advances node by the mode; false when the path is missing or empty or
    // the mode ends it there (node then unchanged). The ping-pong direction
    // turns even when node is a copy.
    bool IncNodeId(int& node);
    // The node must be reached by the ped itself: it holds actions or a
    // wait, or ends the path.
    bool ShouldReachNode(int node) const;
    void SetNotifyNode(int prev, int node);
    void IncNotifyNode(int node);
    // Tells the script of the notify node once the ped has crossed the
    // plane bisecting its corner.
    void CheckNotifyNode();
    void NotifyScript(int node);
    void NotifyScriptExitNode(int node);
    void NotifyScriptPathPointAction();
    void GetSmoothedTarget(CVector& out, CPed* ped, float speed);
    bool PastNode(CPed* ped, float distance);
    bool MoveAlong(CPed* ped);

    // The path record of the ped's path objective; null without one.
    static PedPathInfo* PathRecord(CPed* ped);
    void InitFromPed();
    void DumpToPed();
    const Path* GetPath() const;
    const WorldPathPoint* Point(int node) const;
    CPed* OwnerPed() const;
    // Horizontal distance to the current node, and whether it counts as
    // reached.
    bool NodeReached(CPed* ped, float& distance);

    ActionContext* m_pContext = nullptr;  // 24
    uint32_t m_nWaitUntil = 0;            // 28: game ms, 0 not waiting
    int32_t m_nCurrentNode = 0;           // 32
    int32_t m_nPreviousNode = -1;         // 36
    int32_t m_nPathId = -1;               // 40
    int32_t m_nActionIndex = 0;           // 44
    int32_t m_nPathMode = kLoop;          // 48
    int32_t m_nDirection = 1;             // 52
    CVector m_vecSaved;                   // 56: handed back untouched
    int32_t m_nNotifyNode = -1;           // 72
    CVector m_vecNotifyPoint;             // 76
    CVector m_vecNotifyNormal;            // 92
};

class FollowPathTrack : public PathTrack {
    AT_CLASS_ID(FollowPathTrack, PathTrack)
public:
    void Reset();
    bool Begin(ActionContext* context) override;
    bool Update(float dt) override;
    bool End() override;
    void RemoveObjective() override;
    bool DoMovement() override;

    bool PerformWaitActions();
    // Stands facing the heading of the orientation's yaw (degrees).
    void StandStill(const CVector& orientation);
    // Faces the current point's yaw: less 90 degrees on foot, plus 180 in a
    // vehicle.
    void StandStill();

    int32_t m_nData = 0;              // 108
    int32_t m_bPerformingActions = 0;  // 112

    static constexpr uint32_t kStoredSize = 116;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};

class FleeOnPathOnBikeTrack : public PathTrack {
    AT_CLASS_ID(FleeOnPathOnBikeTrack, PathTrack)
public:
    bool Begin(ActionContext* context) override;
    bool Update(float dt) override;
    bool End() override;
    void RemoveObjective() override;
    // Without a focus ped to flee from there is nothing to do: false.
    bool DoMovement() override;

    // The previous frame's path target, which the side-step and cut-across
    // tests read; none before the first frame.
    CVector m_vecLastTarget;
    bool m_bHasLastTarget = false;

    static constexpr uint32_t kStoredSize = 108;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};
