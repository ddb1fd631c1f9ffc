#pragma once
// The move of one thrown projectile through one frame: a sphere swept along
// its path, and at each contact (at most five) a bounce, a slide or a roll,
// the hit recorded on what it touched and the sounds played. Every moving
// projectile object moves this way, in a match or not; while a match is
// active its rules join in (catches, team mates spared, ducking players
// missed, hits marked for the game).
#include "base/Vector.h"

class CColPoint;
class CEntity;
class CPhysical;
class CProjectile;
class DodgeballPhysicsButes;
class ProjectileButes;

namespace NLuaFuncReferences {
class CLuaFuncRef;
}

class CDodgeballPhysics {
public:
    static constexpr int kMaxContacts = 5;
    static constexpr int kMaxDamaged = 10;
    static constexpr int kRestContacts = 5;           // slow contacts before the ball lies still
    static constexpr unsigned kRubberBallRestMs = 5000;  // a resting rubber ball's remaining life
    static constexpr unsigned kCatchWindowMs = 150;
    static constexpr int kSweepFlags = 0x9f;
    static constexpr int kLeadHitStat = 209, kOtherHitStat = 211;
    static constexpr int kBasketballHoopSurface = 19, kBasketballFloorSurface = 34;

    CDodgeballPhysics();

    // One frame of sweep and response; always true (the object skips its
    // own integration).
    bool ProcessCollision(CPhysical* physical);
    // The projectile record's own physics record when it names one that
    // exists, else the default.
    void SetButes(const ProjectileButes* butes);
    const DodgeballPhysicsButes* Butes() const { return m_pButes; }

    // The response at one contact; the share of the step used up to it.
    float HandleCollisionMovement(float radius, const CColPoint& contact, float t, CVector& position, CVector& v,
                                  const CVector& step, bool& onSurface, CVector& spin, bool first,
                                  CVector& previousNormal, CProjectile* projectile);
    // The hit bookkeeping at one contact; false when the ball was caught.
    bool HandleCollisionDamage(CPhysical& projectile, CColPoint& contact, const CVector& startSpeed);
    bool AllowDamage(CPhysical& projectile, CEntity* touched) const;
    bool AlreadyDamaged(const CEntity* e) const;
    void PlayBounceSound(CProjectile* projectile, const CColPoint& contact, float speed);

    // The sweep's filter.
    static bool IsEntityIgnored(CEntity* e);
    // A participant of an active match ducked past the threshold.
    static bool IsDucking(const CEntity* e);

    static inline CEntity* s_pIgnoredEntity[3] = {};
    static inline int ignoreProjectileModelIndex = -1;
    static inline float fDuckThreshold = 0.5f;
    // The basketball's bounce callback, kept by the script commands; null
    // when none is installed.
    static inline NLuaFuncReferences::CLuaFuncRef* ms_pLuaFuncRef = nullptr;

    int m_nNumDamaged = 0;
    CEntity* m_pDamaged[kMaxDamaged] = {};

private:
    const DodgeballPhysicsButes* m_pButes;
};

// A fresh physics for the projectile: no entity damaged, the default record.
bool CDodgeballGame_ProcessCollision(CPhysical* physical);
