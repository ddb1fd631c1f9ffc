#pragma once
// The objectives that follow an authored path, with the path state the
// following tracks keep in them so they can stop and pick up where they
// left off, and the queue side of sending a ped along a path.
#include <cstdint>

#include "base/Vector.h"
#include "game/ai/Objective.h"
#include "game/core/ScriptFunction.h"
#include "game/world/References.h"

struct PedPathInfo {
    int32_t m_nPathIndex = -1;
    int32_t m_nPointIndex = 0;
    CVector m_vecSavedPosition;
    int32_t m_nFollowMode = 1;
    int32_t m_nDirection = 1;
    // Called with the ped's unique id, the path index and the node index.
    ScriptFunction m_NodeReachedCallback;
    ScriptFunction m_NodeLeftCallback;
    // Called with the ped's unique id, the path index, the point index and
    // the action number.
    ScriptFunction m_PointActionCallback;
    int32_t m_nSavedCounter = 0;

    // The path is one the path manager has and the point one of its points.
    bool IsValid() const;
};

class FollowPathObjective : public Objective {
public:
    static constexpr ObjectiveEnum kKind = kObjectiveFollowPath;
    explicit FollowPathObjective(CPed* owner) : Objective(owner, kKind) {}

    PedPathInfo m_PathInfo;
    float m_fSpeed = 0.3f;
};

class FleeOnPathOnBikeObjective : public Objective {
    AT_CLASS_ID(FleeOnPathOnBikeObjective, Objective)
public:
    static constexpr ObjectiveEnum kKind = kObjectiveFleeOnPathOnBike;
    FleeOnPathOnBikeObjective(CPed* owner, CPed* threat) : Objective(owner, kKind), m_pThreat(threat) {}

    PedPathInfo m_PathInfo;
    CPedPtr m_pThreat;
};

// The follow-path mode that accepts a path of a single point.
constexpr int32_t kFollowPathSinglePoint = 3;

// Sends ped along path from startPoint (negative: not given), following it
// with mode at the intention speed; false for a path of no points, or of
// one point unless mode is kFollowPathSinglePoint. Without a start point a
// follow-path objective already on the path is kept with its point;
// otherwise the queue is cleared for a new one. Either way the objective
// ends up at the head with the mode, speed and callbacks given.
bool PedFollowPath(CPed* ped, int path, int32_t mode, float speed, ScriptFunction nodeReached, int startPoint,
                   ScriptFunction nodeLeft, ScriptFunction pointAction);
