#pragma once
// The targeting system of a ped: what it aims at. It keeps the current
// target (set from outside or chosen under the player's lock), how long it
// has been locked (the aim accuracy), and judges candidates through its
// cones: a score for how good a target is from where the ped aims.
#include <cstdint>

#include "base/Vector.h"
#include "game/world/References.h"

class CEntity;

enum ETargetType : int32_t {
    TARGET_NONE = 0,
    TARGET_ATTACKER = 1,
    TARGET_PED = 2,
    TARGET_PROTECTED_ATTACKER = 3,
    TARGET_HELD_PED = 4,
    TARGET_PROTECTED_PED = 5,
    TARGET_MAILBOX = 6,
    TARGET_OBJECT = 7,
    TARGET_DEAD_PED = 8,
};

enum ETargetingState : int32_t {
    TARGETING_IDLE = 0,
    TARGETING_ACTIVE = 1,
    TARGETING_SET = 2,
    TARGETING_LOST = 3,
};

class TargetingSystem {
public:
    // The none score: the float nearest to -10^11.
    static constexpr float kNoneScore = -1e11f;

    TargetingSystem() { Clear(); }
    void Clear();
    // The ten values and the dead-targets flag; the three widths (radians)
    // are halved.
    void SetParams(float coneWidth, float pitchRatio, float firstPersonConeWidth, float distWeight, float angleWeight,
                   float range, float peripheralConeWidth, float peripheralPitchRatio, float peripheralRange,
                   float extra, bool allowDeadTargets);

    CEntity* GetTarget() const { return m_pCurrentTarget.Get(); }
    ETargetingState GetState() const { return m_state; }
    // With an entity it becomes the set target; null clears it.
    void SetTarget(CEntity* target);
    // The current target changed: the lock restarts. True for the same
    // entity and for null.
    bool SetCurrentTarget(CEntity* target);

    // The aim this frame: where angles and distances are measured from, the
    // eye and the direction.
    void SetAim(const CVector& origin, const CVector& eye, const CVector& direction);
    // One frame of the lock: with the lock held and a target, 20 ms a time
    // step of 1 more.
    void AdvanceLock(float timeStep);
    // 0 to 1: how long the target has been locked against the tuning's
    // full-accuracy time (full at once when that time is 0 or less).
    float GetAccuracyPercentage() const;

    // The score of a box-like target of a type at a position, or the none
    // score.
    float CalcTargetScore(ETargetType type, const CVector& position, float width, float height) const;
    float TargetingConeScore(float range, float halfYaw, float halfPitch, float distance, float yaw,
                             float pitch) const;
    // interim(game/weapons): the camera's zoom does not reach the targeting
    // yet; both factors are 1 (with the one weapon's range multiplier).
    float CalcRangeFactor() const;
    float CalcFovFactor() const { return 1.0f; }
    // interim(game/weapons): the first-person camera is not asked; the flag
    // says whether the ped aims in first person.
    bool IsInFirstPersonMode() const { return m_bFirstPerson; }
    bool m_bFirstPerson = false;

    CEntity* GetBestTarget() const { return m_pInterimBestTarget; }
    // interim(game/weapons): the manual lock has no button of its own yet:
    // it is active while set, and updating it keeps it as it is.
    bool UpdateManualLockTargetingActive() { return m_bInterimManualLock; }
    bool IsManualLockTargetingActive() const { return m_bInterimManualLock; }
    bool m_bInterimManualLock = false;
    // The direction the targeting takes in place of the ped's own while
    // set (the stick's, in cone mode).
    void SetTargetDirOverride(const CVector& dir, bool coneMode) {
        m_vecTargetDirOverride = dir;
        m_bTargetDirOverride = coneMode;
    }
    CVector m_vecTargetDirOverride;
    bool m_bTargetDirOverride = false;
    // interim(game/weapons): the target list, its refreshes and the best
    // target's search are not built; the best and direct-toss targets are
    // settable pointers and an update keeps the targets as they are.
    CEntity* m_pInterimBestTarget = nullptr;
    CEntity* GetDirTossTarget() const { return m_pInterimDirTossTarget; }
    void Update(bool) {}
    CEntity* m_pInterimDirTossTarget = nullptr;
    // The one weapon model a range multiplier applies to (-1 none) and
    // the owner's weapon now.
    float m_fRange = -1.0f;
    float m_rangeMultiplier = 1.0f;
    int32_t m_rangeMultiplierWeapon = -1;
    int32_t m_ownerWeapon = -1;

    // Parameters.
    float m_coneHalfYaw = 0.0f;
    float m_conePitchRatio = 0.0f;
    float m_firstPersonHalfYaw = 0.0f;
    float m_distWeight = 0.0f;
    float m_angleWeight = 0.0f;
    float m_range = 0.0f;
    float m_peripheralHalfYaw = 0.0f;
    float m_peripheralPitchRatio = 0.0f;
    float m_peripheralRange = 0.0f;
    float m_extraParam = 0.0f;
    bool m_allowDeadTargets = false;
    float m_overrideRange = -1.0f;

    // The aim of this frame.
    CVector m_aimOrigin;
    CVector m_eyePos;
    CVector m_aimDir;
    float m_aimYaw = 0.0f;
    float m_aimPitch = 0.0f;
    float m_halfYaw = 0.0f;
    float m_lockTime = 0.0f;  // ms

private:
    float TypeAdjusted(ETargetType type, float score, float distance) const;
    float PeripheralScore(ETargetType type, float distance, float yaw, float pitch, float widthAngle,
                          float heightAngle) const;

    ETargetingState m_state = TARGETING_IDLE;
    // Registered: the target may be deleted while the ped still holds it.
    CEntityPtr m_pCurrentTarget;
};
