#pragma once
// The animation track of a hit victim ("HitAnimation"): the reaction is
// timed so that its impact frame meets the attacker's blow, the victim faces
// along the hit and is pushed back as far as the blow asks, less the ground
// the animation covers by itself.
#include <cstdint>

#include "game/actiontree/tracks/AnimationTrack.h"

class CEntity;
class HitRecord;

class HitAnimationTrack : public AnimationTrack {
    AT_CLASS_ID(HitAnimationTrack, AnimationTrack)
public:
    void Reset();
    bool Begin(ActionContext* context) override;
    bool Update(float dt) override;

    // The node's play rate, or the impact-timed rate once the animation has
    // reached its impact frame with a known time to impact.
    virtual float GetPlayRate();

    float m_fImpactFrame = 0.0f;           // 92
    int32_t m_bTimeImpact = 1;             // 96
    int32_t m_bWriteHitRecord = 0;         // 100
    float m_fRecordTimeToImpact = -1.0f;   // 104
    float m_fRecordPushTime = -1.0f;       // 108
    float m_fRecordPushDistance = -1.0f;   // 112
    float m_fTimeToImpact = -1.0f;         // 116, run time
    float m_fImpactRate = 1.0f;            // 120
    float m_fPushSpeed = 0.0f;             // 124
    float m_fPushTime = 0.0f;              // 128
    float m_fPushRemaining = 0.0f;         // 132

    static constexpr uint32_t kStoredSize = 136;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;

private:
    CEntity* HitEntity() const;
    HitRecord* Record() const;
    // The animation's own length, 0 when none plays.
    float AnimLength() const;
    // How far the root joint travels over the animation, in 2D.
    float RootTravel() const;
    void SetUpPush(float length);
    void FaceAlongHit(CEntity* entity) const;
    // Whether the hit direction points against the entity's forward.
    bool HitAgainstForward(const CEntity* entity) const;
};
