#pragma once
// Chooses the ped's target and turns the ped towards it within a window of
// node time ("Target"); a player's intention may steer the aim direction.
#include <cstdint>

#include "engine/actiontree/registry/TrackOrCondition.h"
#include "game/world/References.h"

class CEntity;
class CPed;

class TargetFaceTrack : public Track {
public:
    void Reset();
    bool Begin(ActionContext* context) override;
    bool Update(float dt) override;
    bool End() override;

    void GetTarget();
    void SetTarget(CEntity* entity);
    void ControlFace(float dt);

    float m_fWindowStart = 0.0f;           // 24; negative: always
    float m_fTurnTime = 0.16666667f;       // 28
    float m_fTurnAngle = 1.5707964f;       // 32, per turn time
    float m_fWindowEnd = 0.033333335f;     // 36; negative: open
    float m_fCone = 360.0f;                // 40, degrees
    float m_fRange = -1.0f;                // 44; -1 leaves the targeting's range
    int32_t m_bSteerAfter = 1;             // 48
    int32_t m_bSteerBefore = 1;            // 52
    int32_t m_bNoSecondIntention = 0;      // 56
    int32_t m_bRaiseFacing = 0;            // 60
    int32_t m_OverrideAtEnd = 0;           // 64
    int32_t m_bResetIntentionAtEnd = 1;    // 68
    int32_t m_bDropTargetAtEnd = 1;        // 72
    int32_t m_bSpineTarget = 1;            // 76
    ActionContext* m_pContext = nullptr;   // 84, run time
    RefPtr<CEntity> m_Target;              // 88
    float m_fTurnSpeed = 0.0f;             // 92
    uint8_t m_bOverrideUsed = 0;           // 96

    static constexpr uint32_t kStoredSize = 100;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;

    // The heading turned from `heading` towards `desired` by at most
    // rate x dt (radians per second).
    static float TurnTowards(float heading, float desired, float rate, float dt);

private:
    CPed* Ped() const;
};
