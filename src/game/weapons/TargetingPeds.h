#pragma once
// What a targeting system asks of peds. The weapons sit below the peds and
// know them only as entities, so these questions go through one interface:
// game/flow installs the answer at start-up, tests install a double. Until
// then there are no peds to list, no ped is dead, attacks, is protected or
// holds anything, every entity may be selected and no lock-on input is read.
#include "base/Vector.h"

class CEntity;

class ITargetingPeds {
public:
    virtual ~ITargetingPeds() = default;

    // The ped pool's slots and the ped in one (null when free).
    virtual int PedSlots() const { return 0; }
    virtual CEntity* PedInSlot(int) const { return nullptr; }

    virtual bool IsPlayer(const CEntity*) const { return false; }
    // The pad whose ped this is: 0, 1, or -1 for neither.
    virtual int PadOf(const CEntity*) const { return -1; }
    virtual bool IsDead(const CEntity*) const { return false; }
    // In combat with the owner as its target.
    virtual bool IsAttacking(const CEntity* /*ped*/, const CEntity* /*owner*/) const { return false; }
    virtual bool IsAuthority(const CEntity*) const { return false; }
    // Friendly, an ally of the owner, a special model, a small school kid, a
    // townsperson or a shopkeeper.
    virtual bool IsProtected(const CEntity* /*ped*/, const CEntity* /*owner*/) const { return false; }
    // The owner's own target rules allow the entity (rule 0, no range test,
    // the dead not excluded).
    virtual bool CanSelect(const CEntity* /*owner*/, const CEntity*) const { return true; }
    // The model of the weapon the ped holds; -1 none.
    virtual int WeaponModel(const CEntity*) const { return -1; }
    // Sits on a bike.
    virtual bool RidesBike(const CEntity*) const { return false; }
    // The ped it holds in a grapple; null none.
    virtual CEntity* GrappleTarget(const CEntity*) const { return nullptr; }
    // The prop the ped's own prop targeting has picked; null none.
    virtual CEntity* PropTarget(const CEntity*) const { return nullptr; }
    virtual void ClearFaceTargetFlag(CEntity*) const {}
    // The player fires with auto-targeting.
    virtual bool AutoTargetFire(const CEntity*) const { return false; }
    // The lock-on input of the ped's pad is held (user input enabled and the
    // button not locked by script, for pad 0).
    virtual bool LockOnInput(const CEntity*, int /*pad*/) const { return false; }
    // The lock may not be taken now (the player hides in a stealth prop).
    virtual bool LockBarred(const CEntity*) const { return false; }
    // The player's own bonus to aim accuracy.
    virtual float AimBonus(const CEntity*) const { return 0.0f; }
    // The centre of one of the ped's six attack spheres; false when it has
    // none.
    virtual bool AttackSphere(const CEntity*, int, CVector*) const { return false; }
};

// Null puts the resting answer back.
void SetTargetingPeds(ITargetingPeds* peds);
const ITargetingPeds& TargetingPeds();
