#pragma once
// The targeting system of a ped: what it aims at. For the player and the
// pads' peds it keeps a list of candidates around the ped, scores them
// through its cones, chooses the current target under auto-aim or under the
// lock-on button, lets the stick switch targets while locked, remembers a
// lost and a just-released target, and measures how long the lock has been
// held (the aim accuracy). Every other ped only holds the target set on it.
#include <cstdint>
#include <vector>

#include "base/Vector.h"
#include "game/world/References.h"

class CEntity;
class CObject;
class PlayerButes;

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

// One candidate of the list with its score and its sight cache.
struct CTarget {
    static constexpr uint32_t kLineOfSight = 0x80000000u;
    static constexpr uint32_t kOnScreen = 0x40000000u;
    static constexpr uint32_t kKeep = 0x20000000u;

    CEntityPtr m_pEntity;
    uint32_t m_lastSeeUpdate = 0;
    uint32_t m_lastSeen = 0;
    uint32_t m_lastOnScreen = 0;
    ETargetType m_type = TARGET_NONE;
    float m_score = -1e11f;
    uint32_t m_flags = 0;

    bool operator==(const CTarget& o) const { return m_pEntity.GetEntity() == o.m_pEntity.GetEntity(); }
};

class TargetingSystem {
public:
    // The none score: the float nearest to -10^11.
    static constexpr float kNoneScore = -1e11f;
    // The entity flag scripts set to make a thing untargetable.
    static constexpr int kEfUntargetable = 41;
    // Time between two switches by the stick, ms.
    static uint32_t s_OverideTargetSwitchPause;
    // The target last chosen under the player's auto-target fire.
    static CEntity* s_pLastAutoTarget;

    explicit TargetingSystem(CEntity* owner = nullptr);
    virtual ~TargetingSystem();
    TargetingSystem(const TargetingSystem&) = delete;
    TargetingSystem& operator=(const TargetingSystem&) = delete;

    void Clear();
    // The ten values and the dead-targets flag; the three widths (radians)
    // are halved.
    void SetParams(float coneWidth, float pitchRatio, float firstPersonConeWidth, float distWeight, float angleWeight,
                   float range, float peripheralConeWidth, float peripheralPitchRatio, float peripheralRange,
                   float extra, bool allowDeadTargets);
    void ClearTargets();

    // One frame; force refreshes the list, the scores and the current
    // target whatever their intervals.
    void Update(bool force);
    // Reads the lock-on input; true while it is held.
    bool UpdateManualLockTargetingActive();
    bool IsManualLockTargetingActive() const { return m_manualLock; }
    void SetTargetDirOverride(const CVector& dir, bool coneMode);
    // The override stays in force without a fresh direction while held.
    void SetOverrideHeld(bool held) { m_overrideHeld = held; }
    bool IsOverrideHeld() const { return m_overrideHeld; }

    CEntity* GetTarget() const { return m_pCurrentTarget.Get(); }
    ETargetingState GetState() const { return m_state; }
    // With an entity it becomes the set target; null clears it.
    void SetTarget(CEntity* target);
    // False when the entity is not in the list (it is made current anyway).
    bool SetCurrentTarget(CEntity* target);
    // The current target, or the one searched for lately, or a new search.
    CEntity* GetBestTarget() const;
    CEntity* GetPrevBestTarget() const { return m_pPrevBestTarget.Get(); }
    CEntity* GetDirTossTarget() const { return m_pDirTossTarget.Get(); }
    void ClearDirTossTarget() { m_pDirTossTarget = nullptr; }
    void SelectBestDirTossTarget();
    CEntity* FindBestTarget() const;
    CVector GetTargetPos(CEntity* target, bool useSphere2) const;
    // 0 to 1: how long the target has been locked against the tuning's
    // full-accuracy time (full at once when that time is 0 or less).
    float GetAccuracyPercentage() const;
    bool IsInFirstPersonMode() const;
    static CObject* GetEntityAsObject(CEntity* entity);
    const std::vector<CTarget>& GetTargets() const { return m_targets; }

    // The aim of this frame as Update derives it: where angles and distances
    // are measured from, the eye and the direction.
    void SetAim(const CVector& origin, const CVector& eye, const CVector& direction);

    // Judging one candidate.
    ETargetType EvaluateTarget(const CEntity* entity) const;
    float CalcTargetScore(ETargetType type, const CEntity* entity, bool anyEntity) const;
    float CalcTargetScore(ETargetType type, const CVector& position, float width, float height) const;
    float TargetingConeScore(float range, float halfYaw, float halfPitch, float distance, float yaw,
                             float pitch) const;
    float CalcRangeFactor() const;
    float CalcFovFactor() const;
    void UpdateSee(CTarget& entry, float jitter) const;
    bool CanSee(CTarget& entry, bool onScreenToo) const;
    bool CanSee(const CEntity* entity, bool onScreenToo) const;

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
    // Replaces m_range while not -1 (set by action-tree tracks).
    float m_overrideRange = -1.0f;
    // The one weapon model a range multiplier applies to (-1 none).
    float m_rangeMultiplier = 1.0f;
    int32_t m_rangeMultiplierWeapon = -1;

private:
    // The player's tuning (its defaults while none is loaded).
    static const PlayerButes& Tuning();
    // A model named by the game's index table: one the disc did not name
    // (-1) is no model, and matches nothing, not even "no weapon".
    static bool IsModel(int index, int named) { return named >= 0 && index == named; }
    CEntity* Owner() const;
    bool IsPadDriven(CEntity* owner) const;
    CTarget* Find(const CEntity* entity) const;
    void Rescore(CTarget& entry) const;
    void UpdateTargets(bool force);
    void UpdateTargetList(bool force);
    void KeepTarget(CEntity* entity);
    void CollectObjects(CEntity* owner);
    void UpdateTargetScores(bool force) const;
    void UpdateCurrentTarget(bool force);
    bool CheckTarget() const;
    void GotoState_Active();
    void GotoState_LostTarget(CEntity* entity);
    void LoseTarget(CEntity* previous, bool firstPerson);
    void TakeBest(CEntity* best, CEntity* previous, uint32_t now);
    void RangeTest(CEntity* previous, bool firstPerson);
    float TypeAdjusted(ETargetType type, float score, float distance) const;
    float PeripheralScore(ETargetType type, float distance, float yaw, float pitch, float widthAngle,
                          float heightAngle) const;

    CEntity* m_pOwner = nullptr;
    ETargetingState m_state = TARGETING_IDLE;
    CVector m_aimOrigin;
    CVector m_eyePos;
    CVector m_aimDir;
    float m_aimYaw = 0.0f;
    float m_aimPitch = 0.0f;
    float m_halfYaw = 0.0f;
    CVector m_overrideDir;
    bool m_coneMode = false;
    bool m_overrideLastFrame = false;
    bool m_manualLock = false;
    float m_lockTime = 0.0f;  // ms
    bool m_overrideHeld = false;
    bool m_targetAlive = true;

    // The list, its order and its sight cache change under queries too.
    mutable std::vector<CTarget> m_targets;
    CEntityPtr m_pDirTossTarget;
    CEntityPtr m_pCurrentTarget;
    CEntityPtr m_pLostTarget;
    mutable CEntityPtr m_pPrevBestTarget;
    CEntityPtr m_pLastManualTarget;
    CEntityPtr m_pReleasedTarget;
    bool m_releasedPending = false;
    uint32_t m_releaseExpiry = 0;
    mutable uint32_t m_prevBestTime = 0;
    uint32_t m_lastSwitchTime = 0;
    uint32_t m_overrideTime = 0;
    uint32_t m_listTime = 0;
    mutable uint32_t m_scoreTime = 0;
    uint32_t m_currentTime = 0;
    // The ped marked as held while the direct-toss target is chosen (one at
    // a time: the choice runs start to end on the main thread).
    static const CEntity* s_pHeldPed;
};
