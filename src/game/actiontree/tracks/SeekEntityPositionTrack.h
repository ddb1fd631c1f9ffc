#pragma once
// Walks the owner ped to a place on a target entity (a socket of it, a
// car's entry point, the ped's grapple anchor or point of interest),
// slowing to arrive, and optionally turning to face along the target.
#include <cstdint>

#include "base/Matrix.h"
#include "base/Vector.h"
#include "engine/actiontree/registry/TrackOrCondition.h"
#include "game/world/References.h"

class CEntity;
class CPed;

class SeekEntityPositionTrack : public Track {
    AT_CLASS_ID(SeekEntityPositionTrack, Track)
public:
    void Reset();
    bool Begin(ActionContext* context) override;
    bool Update(float dt) override;
    bool End() override;

    // The place to seek (position) and the facing (axes).
    void getTargetMatrix(CMatrix* out);

    int32_t m_bRestoreThrottle = 0;    // 24
    int32_t m_bSnap = 0;               // 28
    int32_t m_TargetType = 3;          // 32; 3 a car's entry, 11 the grapple anchor, 14 a point of interest
    float m_fSpeed = 1.0f;             // 36
    float m_fSpeed2 = 1.0f;            // 40
    float m_fCloseDistance = 0.0f;     // 44
    float m_fFacingTolerance = -3.1415927f;  // 48; below 0 no facing
    ActionTreeName m_SocketName;       // 52; "GetOnRHS" picks a car's right-hand entry
    RefPtr<CEntity> m_pTarget;         // 56, run time
    uint32_t m_SocketInUse = 0;        // 60
    ActionContext* m_pContext = nullptr;  // 64
    uint8_t m_bArrived = 0;            // 68
    uint8_t m_bCloseFlagsSet = 0;      // 69
    float m_fRememberedThrottle = -1.0f;  // 72

    static constexpr uint32_t kStoredSize = 92;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
    // Begin runs one update at once.
    static bool s_updateOnBegin;

private:
    CPed* OwnerPed() const;
    bool TargetPresent() const;
    void ApplyCloseTest(CPed* ped, float distance);
};

// The throttle that lets the ped's locomotion cover the horizontal
// distance to the target in one frame; -1 when it cannot be worked out.
float GetThrottleForLocoToTarget(CPed* ped, const CVector& target, float limit);
