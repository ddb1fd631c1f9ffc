#include "game/ai/PedCombatLinks.h"

#include <algorithm>

#include "base/Timer.h"
#include "engine/actiontree/ActionIntention.h"
#include "game/ai/nav/WalkableMeshQueryService.h"
#include "game/peds/Ped.h"
#include "game/physics/Projectile.h"
#include "game/streaming/ModelInfo.h"
#include "game/tuning/ObjectButes.h"
#include "game/weapons/ProjectileInfo.h"
#include "game/weapons/Weapon.h"
#include "game/weapons/WeaponInventory.h"
#include "game/weapons/WeaponInventoryItem.h"

namespace {
PedCombatLinks sBuiltInCombatLinks;
PedCombatLinks* sCombatLinks = &sBuiltInCombatLinks;
}  // namespace

void SetPedCombatLinks(PedCombatLinks* links) { sCombatLinks = links != nullptr ? links : &sBuiltInCombatLinks; }

PedCombatLinks& CombatLinks() { return *sCombatLinks; }

bool PedCombatLinks::WeaponInfo(int model, CombatWeaponInfo& info) {
    if (model < 0 || CModelInfo::GetModelInfo(model) == nullptr) return false;
    ObjectButes* butes = CModelInfo::Butes(model);
    if (butes == nullptr) return false;
    butes->InitHidden();
    info.ammoModel = butes->m_nWeaponModel;
    // Thrown weapons are the ranged ones; a distance weapon among them is
    // used as a gun rather than thrown.
    info.ranged = butes->m_nThrowable != 0;
    info.notForRanged = butes->m_nIsDistance != 0;
    info.distance = butes->m_nIsDistance != 0;
    info.blastRadius = butes->m_pProjectileButes != nullptr ? butes->m_pProjectileButes->m_fExplosionRadius : 0.0f;
    return true;
}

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

// The tree's desired weapon, which its held-prop tracks take into the hand.
void PedCombatLinks::SetWeaponToDraw(CPed& ped, int model) {
    if (ActionIntention* intention = ped.GetActionIntention()) intention->m_DesiredWeapon = model;
}

bool PedCombatLinks::Projectile(int slot, CombatProjectile& out) {
    const CProjectileInfo* info = CProjectileInfo::GetProjectileInfo(slot);
    const CProjectile* projectile = CProjectileInfo::GetProjectile(slot);
    if (info == nullptr || !info->m_bActive || projectile == nullptr) return false;
    out.active = true;
    out.thrower = info->m_pOwner.Get();
    out.position = projectile->GetPosition();
    out.velocity = projectile->GetMoveSpeed();
    const ProjectileButes& butes = info->Butes();
    out.blastRadius = butes.m_fExplosionRadius;
    // Whatever flies may be dodged; one fading out at the end of its life is
    // harmless.
    out.dodgeable = !info->IsFadingOut();
    // The fuse is what is left of its life, at whose end it goes off; one
    // of unlimited life has none.
    if (info->m_nLifeTime != 0) {
        const auto left = static_cast<int32_t>(info->m_nLaunchTime + info->m_nLifeTime - CTimer::m_snTimeInMilliseconds);
        out.fuse = static_cast<float>(std::max(left, 0)) / 1000.0f;
    }
    // A grenade waits for its fuse: striking the ground or anything else
    // does not set it off.
    out.grenade = butes.m_bExplodeOnImpact == 0 && butes.m_bExplodeOnGround == 0;
    return true;
}

bool PedCombatLinks::IgnoresAttackCones(const CPed& ped) { return ped.m_PedFlags.Get(kPedFlagIgnoreAttackCone); }
bool PedCombatLinks::IgnoresAttacks(const CPed& ped) { return ped.m_PedFlags.Get(kPedFlagIgnoreAttacks); }
bool PedCombatLinks::IsCheap(const CPed& ped) { return ped.m_bCheap; }
// A ped keeps no flag that excludes it from attack cones as a victim (no
// command sets one), so no ped is excluded.
bool PedCombatLinks::ExcludedFromAttackCones(const CPed&) { return false; }

// The projectile-cover track marks the ped while it runs.
bool PedCombatLinks::InProjectileCover(const CPed& ped) { return ped.m_PedCover.m_bInProjectileCover; }

float PedCombatLinks::LocomotionSpeed(const CPed& ped) { return ped.GetMotionSpeed(); }

bool PedCombatLinks::UnreachableOffMesh(const CPed&, const CPed& target, float radius) {
    using NPathFinding::CWalkableMeshQueryService;
    const CVector& at = target.GetPosition();
    return !CWalkableMeshQueryService::IsPointOnWalkableMesh(at, false) &&
           !CWalkableMeshQueryService::CanReachPointWithRadius(at, radius, nullptr);
}

bool PedCombatLinks::HighStateSet(const CPed& target) { return target.m_nHighState != 0; }
