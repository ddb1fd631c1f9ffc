/*
 * Answers target selection's questions about a ped by forwarding each to the ped's own components,
 * flags or weapon, or to the minigame service, and keeps no results between calls. Callers get the
 * answering object from PedTargetPeds(): the one SetPedTargetLinks() last installed, or the
 * built-in one.
 */
#include "game/ai/PedTargetLinks.h"

#include "game/core/MinigameService.h"

#include "game/peds/Ped.h"
#include "game/peds/PedFlags.h"
#include "game/peds/PlayerPed.h"
#include "game/weapons/Weapon.h"

namespace {
PedTargetLinks sBuiltInTargetLinks;
PedTargetLinks* sTargetLinks = &sBuiltInTargetLinks;
}  // namespace

bool PedTargetLinks::IsInsideTether(CPed& ped, const CVector& point, float margin) {
    return ped.m_PedTether.IsInsideTether(point, margin);
}
bool PedTargetLinks::HasRangedWeaponEquipped(CPed& ped) { return ped.m_PedCombat.HasRangedWeaponEquipped(); }
float PedTargetLinks::DistanceWeaponRange(CPed& ped) {
    const CWeapon* weapon = ped.m_pWeapon;
    // A weapon object with model index -1 gives 0, just as an empty hand does.
    if (weapon == nullptr || weapon->GetModelIndex() == -1 || weapon->GetIsDistance() == 0.0f) return 0.0f;
    // -1 until the weapon's info track has set it.
    return weapon->GetRange() > 0.0f ? weapon->GetRange() : 0.0f;
}
bool PedTargetLinks::IsPlayerJumping(CPed& player) {
    return player.IsJumping() || player.m_PedFlags.Get(kPedFlagInAir);
}
bool PedTargetLinks::IsDrivenByDodgeballAI(CPed& ped) { return MinigameService().DrivenByMinigameAI(&ped); }
CPed* PedTargetLinks::GetSocialPartner(CPed& ped) {
    const CPedSocial& social = ped.m_PedSocial;
    return social.IsInExchange() ? social.GetSocialPartner() : nullptr;
}
int PedTargetLinks::GetIgnoreAttacksMode(CPed& ped) { return ped.m_PedFlags.Get(kPedFlagIgnoreAttacks) ? 1 : 0; }
bool PedTargetLinks::PlayerMayBeTargeted(CPed& player) {
    // The cast gives null for a ped that is not a CPlayerPed, and such a ped may be targeted.
    const auto* record = dynamic_cast<const CPlayerPed*>(&player);
    return record == nullptr || record->m_bAuthoritiesMayTarget;
}

// The pointer is kept without ownership, so an installed object must stay alive until it is
// replaced.
void SetPedTargetLinks(PedTargetLinks* links) { sTargetLinks = links != nullptr ? links : &sBuiltInTargetLinks; }

PedTargetLinks& PedTargetPeds() { return *sTargetLinks; }
