#pragma once
// Combat coordination, kept on the ped being fought: three zones of
// attackers by distance, fight tokens of four kinds handed to the attackers
// around it, one attacker at a time with the attack rights, one ped at a
// time with the target semaphore, and a temporary token for the attacker in
// its attack cone. On the attacker's side: whether a target is out of reach
// (cached for a few frames), its ranged weapons, whether its line of fire is
// clear and whether a projectile or grenade threatens it.
//
// Every ped pointer held here is registered, so a deleted attacker leaves
// its zone slot, token and rights empty instead of dangling.
#include <cstdint>

#include "base/TimeTracker.h"
#include "base/Vector.h"
#include "game/world/References.h"

class CEntity;
class CPed;

enum CombatZoneEnum : int32_t { kCombatZone0 = 0, kCombatZone1 = 1, kCombatZone2 = 2, kCombatZoneNone = 4 };

// Fight token kinds: close melee, distance weapon, authority, on a vehicle.
enum eTokens : int32_t { kTokenMelee = 0, kTokenDistance = 1, kTokenAuthority = 2, kTokenVehicle = 3 };

struct FightToken {
    void Register(CPed* ped);
    void DeRegister();
    // Everything but the kind.
    void Clear();
    bool IsFree() const { return m_pHolder.Get() == nullptr; }

    RefPtr<CPed> m_pHolder;
    // Skipped once by the next distribution.
    RefPtr<CPed> m_pLastHolder;
    // Not 0: only attackers of this combat class may receive the token.
    int32_t m_nReservedClass = 0;
    bool m_bDisabled = false;
    eTokens m_eKind = kTokenMelee;
    uint32_t m_nTimeRegistered = 0;  // ms
};

class PedCombat {
public:
    static constexpr int kNumZones = 3;
    static constexpr int kMaxZoneMembers = 10;
    static constexpr int kNumTokenKinds = 4;
    static constexpr int kMaxTokens = 6;
    static constexpr int kReachCacheSize = 8;
    static constexpr uint32_t kAttackRightsMs = 15000;

    struct OutOfReachCacheKey {
        const CPed* ped = nullptr;  // identity only, never read through
        float a = 0.0f;
        float maxHeight = 0.0f;
        bool operator==(const OutOfReachCacheKey&) const = default;
    };

    explicit PedCombat(CPed* owner);
    ~PedCombat();
    PedCombat(const PedCombat&) = delete;
    PedCombat& operator=(const PedCombat&) = delete;

    // Clear, then no zone, capacities from the tuning, every zone allowed.
    void Init();
    // Token counts from the tuning, temporary token cleared, rights released.
    void Clear();
    void Update();

    // Attack rights, held on the victim.
    void AcquireAttackRights(CPed* attacker);
    void ReleaseAttackRights();
    void ReleaseAttackRights(CPed* attacker);
    // A holder that is gone holds nothing.
    bool IsAttackRightsTaken() const { return m_bAttackRightsTaken && m_pAttackRightsHolder.Get() != nullptr; }
    CPed* GetAttackRightsHolder() const { return m_pAttackRightsHolder.Get(); }
    // On the attacker: gives back the rights it holds on its target.
    void ReleaseAttackRightsForTarget();
    void PedReleaseHelper();

    // Fight tokens, held on the victim.
    void SetNumTokens(eTokens kind, int n);
    int GetNumTokens(eTokens kind) const;
    FightToken* GetToken(CPed* ped);
    bool CarryingToken(CPed* ped) { return GetToken(ped) != nullptr; }
    bool HaveValidToken(CPed* ped);
    FightToken* GetEmptyToken(eTokens kind);
    void ClearTokens(CPed* ped);
    void ReleaseToken(CPed* ped) { ClearTokens(ped); }
    // 0 ms: the tuning's idle limit.
    void DisableAllTokens(unsigned int ms);
    void EnableAllTokens();
    // On the attacker: whether it holds its target's temporary token.
    bool HaveTempToken();
    void DistributeFightTokens();
    FightToken& GetTempToken() { return m_TempToken; }

    // On the attacker.
    bool InAttackCone(CPed* victim);

    void SetTargetSemaphore(const CPed* ped, float seconds);
    void ClearTargetSemaphore(const CPed* ped);
    bool CheckTargetSemaphore(const CPed* ped) const;
    void UpdateTargetSemaphore();

    // Combat zones: the attacker's calls name the victim.
    bool DetermineCombatZone();
    // Flag bit 0: only report whether the join would succeed.
    bool JoinCombatZone(CPed* victim, CombatZoneEnum zone, unsigned int flags);
    bool CanJoinCombatZone(CPed* victim, CombatZoneEnum zone) const;
    bool CanBumpCombatZone(CPed* victim, CombatZoneEnum zone, CPed* member);
    void CleanupCombatZone();
    void CleanupCombatZone(CPed* victim, CombatZoneEnum keep);
    void SetCombatZoneMask(int zone, bool allowed);
    bool IsInFight() const;
    CombatZoneEnum GetMyZone() const { return m_eMyZone; }
    bool IsZoneMember(int zone, const CPed* ped) const;
    int CountZoneMembers(int zone) const;
    void SetZoneCapacity(int zone, int n);

    // Reach, cached for 8 to 15 frames by {target, a, maxHeight}.
    bool IsOutOfReach(CPed* target, float a, float maxHeight);
    bool IsOutOfReachTest(CPed* target, float a, float maxHeight);

    // Ranged weapons.
    int GetWeaponAmmo(int model);
    bool HasRangedWeaponEquipped();
    bool HasRangedWeapon();
    bool EquipRangedWeapon();

    // Line of fire and threats (flag bits: 0 skip moving peds, 1 test
    // reserved spots, 2 check the blast of an explosive weapon).
    static constexpr unsigned int kLofIgnoreMoving = 1u;
    static constexpr unsigned int kLofReservedSpots = 2u;
    static constexpr unsigned int kLofBlast = 4u;
    bool CheckLineOfFire(const CVector& from, CEntity* target, unsigned int flags);
    bool CheckLineOfFire(CEntity* target, unsigned int flags);
    static bool ExplosionCheck(const CVector& centre, float radius, CPed* ped);
    bool DetectProjectile(CVector& position, CVector& direction, CVector& closestPoint);
    bool DetectGrenade(CVector& position, float& radius);

    CPed* m_pOwner;
    CombatZoneEnum m_eMyZone = kCombatZoneNone;
    int32_t m_anZoneCapacity[kNumZones] = {2, 2, 3};
    RefPtr<CPed> m_aZoneMembers[kNumZones][kMaxZoneMembers];
    int32_t m_anZoneMembers[kNumZones] = {};
    bool m_abZoneMask[kNumZones] = {true, true, true};
    RefPtr<CPed> m_pSemaphoreHolder;
    TimeTracker m_SemaphoreTimer;
    bool m_bAllTokensDisabled = false;
    uint32_t m_nTokensDisabledUntil = 0;  // ms
    int32_t m_anTokens[kNumTokenKinds] = {};
    FightToken m_aTokens[kNumTokenKinds][kMaxTokens];
    FightToken m_TempToken;
    RefPtr<CPed> m_pAttackRightsHolder;
    bool m_bAttackRightsTaken = false;
    uint32_t m_nAttackRightsExpiry = 0;  // ms
    RefPtr<CPed> m_pHelping;
    RefPtr<CPed> m_pHelper;
    RefPtr<CPed> m_pOutOfReachTarget;
    bool m_bOutOfReachSticky = false;
    struct ReachEntry {
        int32_t frames = 0;
        OutOfReachCacheKey key;
        bool answer = false;
    };
    ReachEntry m_aReachCache[kReachCacheSize];

private:
    void LeaveZone(int zone, const CPed* ped);
    void AgeReachCache();
    void TakeTokenIdleness();
    void OfferTemporaryToken();
    void OfferToken(eTokens kind);
    bool IsDistanceWeaponCarrier(const CPed& ped) const;
};
