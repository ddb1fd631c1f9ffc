#include "game/ai/PedCombatLinks.h"

#include "game/ai/nav/WalkableMeshQueryService.h"
#include "game/peds/Ped.h"
#include "game/weapons/Weapon.h"
#include "game/weapons/WeaponInventory.h"
#include "game/weapons/WeaponInventoryItem.h"

namespace {
PedCombatLinks sBuiltInCombatLinks;
PedCombatLinks* sCombatLinks = &sBuiltInCombatLinks;
}  // namespace

void SetPedCombatLinks(PedCombatLinks* links) { sCombatLinks = links != nullptr ? links : &sBuiltInCombatLinks; }

PedCombatLinks& CombatLinks() { return *sCombatLinks; }

// interim(game/weapons): the weapon tuning (ranged marks, ammunition model,
// blast radius) is not read yet; no model has any.
bool PedCombatLinks::WeaponInfo(int, CombatWeaponInfo&) { return false; }

int PedCombatLinks::WeaponInHand(const CPed& ped) {
    return ped.m_pWeapon != nullptr ? ped.m_pWeapon->GetModelIndex() : -1;
}

int PedCombatLinks::InventoryCount(const CPed& ped, int model) {
    return ped.m_pWeaponInventory != nullptr ? ped.m_pWeaponInventory->FindGetCount(model) : 0;
}

bool PedCombatLinks::InventoryModel(const CPed& ped, int index, int& model) {
    if (ped.m_pWeaponInventory == nullptr || index < 0) return false;
    int seen = 0;
    for (int slot = 0; slot < CWeaponInventory::kPoolSize; ++slot) {
        const cWeaponInventoryItem* item = ped.m_pWeaponInventory->Get(slot);
        if (item == nullptr) continue;
        if (seen++ == index) {
            model = item->GetModel();
            return true;
        }
    }
    return false;
}

// interim(game/weapons): the action tree has no weapon to draw yet; the
// choice is dropped.
void PedCombatLinks::SetWeaponToDraw(CPed&, int) {}

// interim(game/weapons): no projectile is kept in the table yet, so every
// slot is empty.
bool PedCombatLinks::Projectile(int, CombatProjectile&) { return false; }

bool PedCombatLinks::IgnoresAttackCones(const CPed& ped) { return ped.m_PedFlags.Get(kPedFlagIgnoreAttackCone); }
bool PedCombatLinks::IgnoresAttacks(const CPed& ped) { return ped.m_PedFlags.Get(kPedFlagIgnoreAttacks); }
bool PedCombatLinks::IsCheap(const CPed& ped) { return ped.m_bCheap; }
// A ped keeps no flag that excludes it from attack cones as a victim (no
// command sets one), so no ped is excluded.
bool PedCombatLinks::ExcludedFromAttackCones(const CPed&) { return false; }

// interim(game/actiontree): the projectile-cover track does not mark the
// ped yet; it counts as crouching while crouched.
bool PedCombatLinks::InProjectileCover(const CPed& ped) { return ped.m_PedFlags.Get(kPedFlagCrouching); }

float PedCombatLinks::LocomotionSpeed(const CPed& ped) { return ped.GetMotionSpeed(); }

bool PedCombatLinks::UnreachableOffMesh(const CPed&, const CPed& target, float radius) {
    using NPathFinding::CWalkableMeshQueryService;
    const CVector& at = target.GetPosition();
    return !CWalkableMeshQueryService::IsPointOnWalkableMesh(at, false) &&
           !CWalkableMeshQueryService::CanReachPointWithRadius(at, radius, nullptr);
}

bool PedCombatLinks::HighStateSet(const CPed& target) { return target.m_nHighState != 0; }
