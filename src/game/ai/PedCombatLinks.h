#pragma once
// What ped combat reads of weapons, projectiles, the walkable mesh
// and script-set modes, in one replaceable place (tests install a double).
#include <cstdint>

#include "base/Vector.h"

class CEntity;
class CPed;

// What the weapon tuning says of one weapon model.
struct CombatWeaponInfo {
    // The ammunition model it fires, -1 when it fires itself.
    int32_t ammoModel = -1;
    // Marked ranged, and marked unusable as a ranged weapon.
    bool ranged = false;
    bool notForRanged = false;
    // A distance weapon (what the zones and tokens call a gun).
    bool distance = false;
    // The blast radius of what it fires; 0 for no blast.
    float blastRadius = 0.0f;
};

// One slot of the projectile table as the threat tests read it.
struct CombatProjectile {
    bool active = false;
    const CEntity* thrower = nullptr;  // identity only
    CVector position;
    CVector velocity;
    bool dodgeable = false;
    float blastRadius = 0.0f;
    float fuse = 0.0f;
    // One of the tuning's grenade marks is set.
    bool grenade = false;
};

class PedCombatLinks {
public:
    static constexpr int kNumProjectileSlots = 32;

    virtual ~PedCombatLinks() = default;

    // False for a model without tuning.
    virtual bool WeaponInfo(int model, CombatWeaponInfo& out);
    // The model of the weapon in hand, -1 when none.
    virtual int WeaponInHand(const CPed& ped);
    // The count of a model in the ped's inventory.
    virtual int InventoryCount(const CPed& ped, int model);
    // The inventory models in order; false past the end.
    virtual bool InventoryModel(const CPed& ped, int index, int& model);
    // The weapon the ped's action tree is to draw next.
    virtual void SetWeaponToDraw(CPed& ped, int model);

    // False for an empty slot.
    virtual bool Projectile(int slot, CombatProjectile& out);

    // Script-set modes and flags.
    virtual bool IgnoresAttackCones(const CPed& ped);
    virtual bool ExcludedFromAttackCones(const CPed& ped);
    virtual bool IgnoresAttacks(const CPed& ped);
    virtual bool IsCheap(const CPed& ped);
    // Fighting from cover against projectiles (the cover track's mark).
    virtual bool InProjectileCover(const CPed& ped);

    // The ped's speed of locomotion.
    virtual float LocomotionSpeed(const CPed& ped);

    // The target is off the walkable mesh and its position cannot be
    // reached with that radius.
    virtual bool UnreachableOffMesh(const CPed& ped, const CPed& target, float radius);
    // A further state word of the target that keeps it out of reach above
    // the height limit.
    virtual bool HighStateSet(const CPed& target);
};

// Null puts the built-in links back.
void SetPedCombatLinks(PedCombatLinks* links);
PedCombatLinks& CombatLinks();
