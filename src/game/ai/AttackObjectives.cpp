/*
 * Decides when attack, prop and vehicle objectives are finished, and sets up the cover and
 * prop-use ones. The IsCompleted tests read the state of the target or prop, and ask
 * ObjectivePeds() for what the peds themselves don't hold, such as scenario membership and
 * ammunition. Some tests also change state as they answer, so they are not pure queries.
 */
#include "game/ai/AttackObjectives.h"

#include "game/ai/ObjectivePedLinks.h"
#include "game/peds/Ped.h"
#include "game/streaming/AnimatedPropModelInfo.h"
#include "game/streaming/ModelInfo.h"

namespace {
// Ped flag words the attack test reads.
constexpr int kAttackFlagOffLimits = 108;
constexpr int kAttackFlagAuthorityMay = 117;
constexpr int kAttackFlagEngaged = 118;
constexpr uint8_t kAttackTargetByScript = 2;

bool ObjectivePropGone(const CEntity* entity) { return entity == nullptr || entity->IsDestroyed(); }
}  // namespace

bool AttackPedObjective::IsCompleted() {
    // Without this, an objective that has not yet had a target would count as finished by the null
    // test below.
    if (!m_bHadTarget) return false;
    CPed* target = m_pTarget;
    if (target == nullptr || target->m_bIsDead) return true;
    if (target->m_PedFlags.Get(kAttackFlagOffLimits)) return true;
    if (ObjectivePeds().IsScenarioPed(*target)) return true;
    CPed* attacker = GetPed();
    if (attacker == nullptr) return false;
    // An authority ped keeps attacking just while the target carries this flag.
    if (attacker->IsAuthority() && !target->m_PedFlags.Get(kAttackFlagAuthorityMay)) return true;
    if (ObjectivePeds().IsNISRunning() && attacker->CanBeDeleted() && target->m_nCreatedBy == kAttackTargetByScript) {
        return true;
    }
    // Reached when the attack goes on: the flag is consumed here, so a completed objective leaves
    // it set.
    if (attacker->m_PedFlags.Get(kAttackFlagEngaged)) attacker->m_PedFlags.Set(kAttackFlagEngaged, false);
    return false;
}

CoverObjective::CoverObjective(CPed* owner, CPed* target, TargetRuleEnum rule, PointList* points)
    : AttackPedObjective(owner, target, rule), m_pPointList(points) {
    SetKind(kKind);
}

bool BreakPropObjective::IsCompleted() {
    if (ObjectivePropGone(m_pProp)) return true;
    CPed* ped = GetPed();
    // Ammunition counts only with m_bOutOfAmmo set; the ped's prop targets are cleared before
    // completion is reported.
    if (m_bOutOfAmmo && ped != nullptr && ObjectivePeds().GetWeaponAmmo(*ped) <= 0) {
        ObjectivePeds().ClearPropTargets(*ped);
        return true;
    }
    return false;
}

// A null vehicle leaves this unfinished, whereas a null prop finishes the prop objectives.
bool AttackVehicleObjective::IsCompleted() { return m_pVehicle != nullptr && m_pVehicle->IsDestroyed(); }

UsePropObjective::UsePropObjective(CPed* owner, CEntity* prop) : Objective(owner, kKind), m_pProp(prop) {
    // With a null prop nothing is chosen, and IsCompleted is true from the start.
    if (owner == nullptr || prop == nullptr) return;
    const uint32_t sync =
        CModelInfo::GetModelInfo(prop->m_nModelIndex) != nullptr ? CPAnimModelInfo::GetSyncHashName(0) : 0u;
    ObjectivePeds().SetChosenProp(*owner, prop, sync);
}

bool UsePropObjective::IsCompleted() { return ObjectivePropGone(m_pProp); }
