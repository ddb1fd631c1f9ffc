#pragma once
// An onlooker joining the ring of spectators round a fight: it picks a free
// spot in the band round the fight's centre, walks there sideways while
// facing the fight, and stands cheering until the fight moves away, it
// stands too close for too long, or its spot is taken.
#include <cstdint>

#include "base/TimeTracker.h"
#include "base/Vector.h"
#include "engine/actiontree/ActionTreeName.h"
#include "engine/actiontree/registry/TrackOrCondition.h"

class CPed;

class CheerFightTrack : public Track {
    AT_CLASS_ID(CheerFightTrack, Track)
public:
    enum STATE : int32_t { kStandAndCheer = 0, kMoveToSpot = 1 };

    // Two spots closer than this (squared, metres) clash.
    static constexpr float kSpotSpacingSq = 0.49f;
    static constexpr int kSpotTries = 8;
    static constexpr int kTooCloseMs = 5000;
    static constexpr uint32_t kSteerFlags = 0x214;

    void Reset();
    bool Begin(ActionContext* context) override;
    // Follows the fight; ends once no fight centre can be found.
    bool Update(float dt) override;
    bool End() override;

    void SetState(int32_t state);
    // Finds the fight's centre; false when there is none.
    bool UpdateTarget();
    bool IsValidPosition(const CVector& spot) const;
    // Up to eight tries for a spot in the band; true with one held.
    bool UpdatePosition();
    void UpdateState();
    CPed* Owner() const;

    float m_fRadius = 8.0f;         // 24
    float m_fHalfWidth = 2.0f;      // 28
    float m_fMinSpeed = 0.5f;       // 32
    float m_fMaxSpeed = 1.0f;       // 36
    ActionContext* m_pContext = nullptr;
    CVector m_vecCentre;
    int32_t m_nState = kMoveToSpot;
    bool m_bMayMove = false;
    float m_fCurRadius = 0.0f;
    float m_fCurHalfWidth = 0.0f;
    float m_fSpeed = 1.0f;
    CVector m_vecToCentre;
    float m_fDistToCentre = 0.0f;
    bool m_bMoving = false;
    bool m_bHasSpot = false;
    CVector m_vecSpot;
    TimeTracker m_TooClose;

    static constexpr uint32_t kStoredSize = 132;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};
