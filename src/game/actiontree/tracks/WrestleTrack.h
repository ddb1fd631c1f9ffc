#pragma once
// A wrestler moving inside the wrestling area against its opponent: it
// keeps a working distance, and when cornered or too close picks the best
// of sixteen nearby spots by a score that keeps away from the opponent,
// the area's edges and its corners.
#include <cstdint>

#include "base/Vector.h"
#include "engine/actiontree/ActionTreeName.h"
#include "engine/actiontree/registry/TrackOrCondition.h"

class CPed;

class WrestleTrack : public Track {
    AT_CLASS_ID(WrestleTrack, Track)
public:
    void Reset();
    bool Begin(ActionContext* context) override;
    // Runs as long as its node.
    bool Update(float dt) override;
    bool End() override;

    // Higher is better; P is the owner's position, B its opponent (null for
    // none).
    float ScorePos(const CVector& q, const CVector& p, const CPed* opponent) const;
    CPed* Owner() const;

    // Shared tuning.
    static float EnemyToPathSizeFactor;
    static float EnemyToPathWightFactor;
    static float DirFromEnemyFactor;
    static int32_t FollowDestTime;
    static float ReachedDestDist;
    static float ScoreThreshild;

    float m_fTooClose = 1.0f;        // 24
    float m_fApproach = 2.0f;        // 28
    float m_fThrottle = 1.0f;        // 32
    float m_fClearance = 1.0f;       // 36
    float m_fOpponentWeight = 1.0f;  // 40
    float m_fEdgeMargin = 1.0f;      // 44
    float m_fEdgeWeight = 1.0f;      // 48
    float m_fCornerRadius = 2.0f;    // 52
    float m_fCornerWeight = 1.0f;    // 56
    int32_t m_nUnused = 0;           // 60
    ActionContext* m_pContext = nullptr;
    CVector m_vecDest;
    uint32_t m_nChoiceTime = 0;

    static constexpr uint32_t kStoredSize = 88;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};
