#pragma once
// Makes a follower repeat the jumps its leader makes: the leader's take-off
// is noted, and once he has landed and walked on, the follower is given a
// jump objective from the same take-off unless it can simply walk there.
#include "base/Vector.h"
#include "game/world/References.h"

class CPed;
class Objective;

class PedFollow {
public:
    // How far the leader walks on from his landing before the jump is
    // handed on, and the height and reach within which a jump is needless.
    static constexpr float kWalkOnDistance = 2.0f;
    static constexpr float kStepHeight = 0.5f;
    static constexpr float kJumpBlockDistance = 0.5f;

    explicit PedFollow(CPed* owner) : m_pOwner(owner) {}
    PedFollow(const PedFollow&) = delete;
    PedFollow& operator=(const PedFollow&) = delete;

    void Init(CPed* leader);
    void Update(CPed* leader);

    // `to` is within a step of `from` and the mesh walk between them is clear.
    static bool IsJumpRedundant(const CVector& from, const CVector& to);
    static bool IsJumpCompleted(const CVector& pos, const CVector& from, const CVector& to);
    // A close ped of `ped`'s memory stands on the line a-b.
    static bool IsJumpBlocked(CPed* ped, const CVector& a, const CVector& b);
    static bool IsJumpObjective(Objective* objective);

    CPed* m_pOwner;
    RefPtr<CPed> m_pLeader;
    bool m_bJumpPending = false;
    bool m_bLeaderWasJumping = false;
    CVector m_vecTakeOff;
    CVector m_vecLanding;
    float m_fTakeOffHeading = 0.0f;
    float m_fTakeOffSpeed = 0.0f;
};
