#pragma once
// A ped's ranged fight from cover: it walks to a cover spot, waits there
// (crouched when it fires from the same spot), steps out to its fire spot
// when the line of fire is clear, aims, fires by posting an action request
// and goes back. The spots come from its cover objective's point list, from
// a cover point the cover manager picks, or (in place) from where it stands.
// A target inside the profile's break distance, or no ranged weapon, hands
// the fight to a plain attack objective.
#include <cstdint>

#include "base/TimeTracker.h"
#include "base/Vector.h"
#include "engine/actiontree/ActionIntention.h"
#include "engine/actiontree/registry/TrackOrCondition.h"
#include "game/world/References.h"

class CEntity;
class CPed;
class CoverObjective;
struct CoverPoint;
struct CoverProfile;

class ProjectileCoverTrack : public Track {
    AT_CLASS_ID(ProjectileCoverTrack, Track)
public:
    enum STATE : int32_t {
        kGoingToCover = 0,
        kInCover = 1,
        kGoingToFireSpot = 2,
        kAtFireSpot = 3,
        kAiming = 4,
        kFiring = 5,
    };
    // Cover kinds: firing from the cover spot itself (crouch cover), or
    // from a separate fire spot.
    static constexpr int32_t kCrouchCover = 0;
    static constexpr int32_t kSeparateFireSpot = 1;

    void Reset();
    bool Begin(ActionContext* context) override;
    bool Update(float dt) override;
    bool End() override;

    // The objective in-place mode borrows its profile from: no ped, no
    // target, rule 0, no point list; made once.
    static CoverObjective* DefaultCoverObjective();

    ActionIntention::ActionRequest m_Request = ActionIntention::LIGHT_PUNCH;  // 24
    int32_t m_bInPlace = 0;                                                   // 28
    ActionContext* m_pContext = nullptr;                                      // 32, run time
    CPed* m_pOwner = nullptr;                                                 // 36, run time
    CoverObjective* m_pObjective = nullptr;                                   // 40
    const CoverProfile* m_pProfile = nullptr;                                 // 44
    CoverPoint* m_pCoverPoint = nullptr;                                      // 48
    TimeTracker m_ReselectTimer;                                              // 52
    CEntity* m_pTarget = nullptr;                                             // 64
    int32_t m_nCoverKind = kCrouchCover;                                      // 68
    CVector m_vecCoverSpot;                                                   // 72
    CVector m_vecFireSpot;                                                    // 88
    bool m_bLeaveNow = false;                                                 // 104
    RefPtr<CPed> m_pCountedPed;                                               // 108
    STATE m_eState = kGoingToCover;                                           // 112
    TimeTracker m_StateTimer;                                                 // 116
    bool m_bSteering = false;                                                 // 128
    bool m_bDistanceWeapon = false;                                           // 129

    static constexpr uint32_t kStoredSize = 132;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;

private:
    bool UpdateStatus();
    bool UpdateCoverSelection();
    bool CheckForBreak();
    void UpdateState();
    void SetState(STATE state);

    // The target the owner fights; a ped's cover-attacker count follows it.
    void CountTarget(CEntity* target);
    void ReleaseCountedPed();
    void PostFire(ActionIntention::ActionRequestState::ActivationState activation);
    // A weapon request still pressed or charging is let go.
    void ReleaseHeldWeaponRequest();
    void SetStrafeAndCrouch(bool strafe, bool crouch);
    bool NoWait() const;
};
