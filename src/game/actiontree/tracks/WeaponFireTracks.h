#pragma once
// Throwing and firing. The fire track releases one projectile from the ped
// playing its node: it works out the charge, solves a ballistic launch from
// the weapon to an aim point (on the target, or ahead of the thrower), leads
// a moving target, adds stat-driven inaccuracy, launches the projectile,
// books the throw, takes the item from the inventory and puts a thrown
// weapon away once its last item has gone.
//
// The modifier tracks shape the ped's next shot: each writes one pending
// value of its ped, which that ped's next fire consumes and clears. They
// run until their node ends and clear their ped's pending values there, so
// a modifier never reaches another ped's shot or a shot of a later node.
#include <cstdint>

#include "base/Vector.h"
#include "engine/actiontree/registry/TrackOrCondition.h"

class CEntity;
class CPed;
class ProjectileButes;

// What the modifier tracks leave for the next fire of one ped.
struct PendingShot {
    CVector m_StartOffset;   // in the owner's frame
    CVector m_EndOffset;     // sideways, forward, height factor
    CVector m_RotSpeed;      // radians
    CVector m_Rot;           // radians
    CVector m_FrisbeeVel;    // sideways, forward, up; read while frisbee is set
    bool m_bFrisbee = false;
    int32_t m_Ammo = -1;     // weapon model, -1 none
};

namespace pendingshot {
// The ped's pending values, or the cleared ones when it has none.
PendingShot Peek(const CPed* ped);
// The ped's record, made on first use.
PendingShot& Edit(const CPed* ped);
// Forgets the ped's values.
void Clear(const CPed* ped);
// How many peds hold pending values.
int Count();
}  // namespace pendingshot

class WeaponFireTrack : public Track {
    AT_CLASS_ID(WeaponFireTrack, Track)
public:
    void Reset();
    bool Begin(ActionContext* context) override;
    bool Update(float) override { return false; }
    bool End() override { return true; }
    virtual void DoFire();

    int GetAmmoType() const;
    void SetupProjButes();
    CVector CalcStartPos() const;
    CVector CalcEndPos(const CVector& start);
    // The ballistic solver, shared with the impulse tracks: the launch
    // velocity (distance per time step) from start to end; a null record
    // flies at 0.4 under plain gravity with no limits or spread.
    static CVector CalcVelocity(const CVector& start, const CVector& end, float charge, const ProjectileButes* butes,
                                const CPed* ped);
    static float GetHorVel(float charge, const ProjectileButes* butes);
    void TweakEndPos(const CVector& start, CVector& end, CEntity* target) const;
    void AdjustEndPosToPredictTarget(const CVector& start, CVector& end, CEntity* target) const;
    CVector GetEndPosAccuracyModifier(const CVector& end) const;
    CVector CalcEndPosTarget(CEntity* target, uint32_t socket) const;
    static CVector CalcEndPosTargetCar(CEntity* target);
    CVector CalcEndPosTargetPed(CEntity* target) const;
    CVector CalcEndPosNoTarget(const CVector& start, float distance) const;
    CVector CalcEndPosNoTargetFP(float distance) const;
    void TrackStats() const;

    float m_fAimTweakX = 0.0f;              // 24
    float m_fAimTweakY = 0.0f;              // 28
    float m_fAimTweakZ = 0.0f;              // 32
    float m_fTargetFacingLead = 0.0f;       // 36
    float m_fPredictionScale = 1.0f;        // 40
    float m_fFixedPower = -1.0f;            // 44; -1 the record's range
    int32_t m_bRestoreOpeningRoot = 1;      // 48
    int32_t m_bAimAtStoredTarget = 0;       // 52
    int32_t m_bShutdownWhenEmpty = 1;       // 56
    float m_fChargeMultiplier = -1.0f;      // 60; used above 0
    ActionTreeName m_ProjectileName;        // 64; none: the ammunition's own
    ActionContext* m_pContext = nullptr;    // 68, run time
    CPed* m_pOwner = nullptr;               // 72, run time
    float m_fCharge = 0.0f;                 // 76, run time
    const ProjectileButes* m_pButes = nullptr;  // 80, run time

    static constexpr uint32_t kStoredSize = 84;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;

protected:
    // The ped's pending values, taken at Begin; the fire clears the ped's.
    PendingShot m_Shot;
    // Launches with the pending values and clears them.
    void Launch(const CVector& start, const CVector& velocity, float power, CEntity* target);
    float Power(bool fixedPowerApplies) const;
};

// Launches in a fixed direction relative to the thrower instead of aiming.
class WeaponFireSpecificOrientationTrack : public WeaponFireTrack {
    AT_CLASS_ID(WeaponFireSpecificOrientationTrack, WeaponFireTrack)
public:
    void Reset();
    void DoFire() override;

    float m_fHeadingOffset = 180.0f;  // 84, degrees from the owner's heading
    float m_fElevation = 30.0f;       // 88, degrees, clamped to -90..90
    float m_fSpeed = 0.2f;            // 92, distance per time step

    static constexpr uint32_t kStoredSize = 96;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;
};

// The modifiers' common life: the value is written at Begin and the ped's
// pending values are cleared when the node ends (or the track goes).
class WeaponFireModifierTrack : public Track {
    AT_CLASS_ID(WeaponFireModifierTrack, Track)
public:
    WeaponFireModifierTrack() = default;
    WeaponFireModifierTrack(const WeaponFireModifierTrack&) = delete;
    WeaponFireModifierTrack& operator=(const WeaponFireModifierTrack&) = delete;
    ~WeaponFireModifierTrack() override;
    bool Begin(ActionContext* context) override;
    bool Update(float) override { return true; }
    bool End() override;

protected:
    virtual void Apply(PendingShot& shot) = 0;

private:
    const CPed* m_pShooter = nullptr;
};

class WeaponFireStartOffsetTrack : public WeaponFireModifierTrack {
public:
    void Reset() { m_Offset = CVector(0.0f, 0.0f, 0.0f); }
    CVector m_Offset;                      // 24
    ActionContext* m_pContext = nullptr;   // 36, run time
    static constexpr uint32_t kStoredSize = 40;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;

protected:
    void Apply(PendingShot& shot) override { shot.m_StartOffset = m_Offset; }
};

class WeaponFireOffsetTrack : public WeaponFireModifierTrack {
public:
    void Reset() { m_Offset = CVector(0.0f, 0.0f, 0.0f); }
    CVector m_Offset;                      // 24
    ActionContext* m_pContext = nullptr;   // 36, run time
    static constexpr uint32_t kStoredSize = 40;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;

protected:
    void Apply(PendingShot& shot) override { shot.m_EndOffset = m_Offset; }
};

class WeaponFireRotationTrack : public WeaponFireModifierTrack {
public:
    void Reset() { m_Degrees = CVector(0.0f, 0.0f, 0.0f); }
    CVector m_Degrees;                     // 24, spin rates
    ActionContext* m_pContext = nullptr;   // 36, run time
    static constexpr uint32_t kStoredSize = 40;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;

protected:
    void Apply(PendingShot& shot) override;
};

class WeaponFireAmmoTrack : public WeaponFireModifierTrack {
public:
    void Reset() {}
    ActionTreeString m_AmmoName;  // 24, weapon model name
    static constexpr uint32_t kStoredSize = 32;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;

protected:
    void Apply(PendingShot& shot) override;
};

class WeaponFireFrisbeeTrack : public WeaponFireModifierTrack {
public:
    void Reset();
    float m_fForward = 15.0f;    // 24
    float m_fSideways = -2.0f;   // 28
    float m_fVertical = -1.0f;   // 32
    float m_fRotX = 0.1f;        // 36, degrees
    float m_fRotY = 0.2f;        // 40, degrees
    ActionContext* m_pContext = nullptr;  // 44, run time
    static constexpr uint32_t kStoredSize = 48;
    static ActionTreeName m_MembersClassName;
    static const StoredLayout s_StoredLayout;

protected:
    void Apply(PendingShot& shot) override;
};
